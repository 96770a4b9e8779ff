#pragma once
// The program's About box.

#include <QDialog>

namespace serialflash {

class CAboutDlg final : public QDialog {
public:
    explicit CAboutDlg(QWidget *parent = nullptr);
};

} // namespace serialflash
