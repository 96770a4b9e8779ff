#pragma once
// The About dialog: program name, edition, version and the maker's two lines.

#include <QDialog>

class CK97nApp;

class CDlg_About : public QDialog {
public:
    CDlg_About(const CK97nApp &app, QWidget *parent = nullptr);
};
