#pragma once
// The download programs' About box: their caption and their name with its version.

#include <QDialog>

namespace download {

class CAboutDlg final : public QDialog {
public:
    CAboutDlg(const QString &caption, const QString &text, QWidget *parent = nullptr);
};

} // namespace download
