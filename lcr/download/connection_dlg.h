#pragma once
// CConnectionDlg: the connection data of the first download (PABX connected, outside-line
// prefix, MSN). The prefix and its label are enabled only while the check is set.

#include <string>

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace lcr {

struct ConnectionData {
    bool pabxConnected = false;
    std::string prefix, msn; // Windows-1252 bytes
};

class CConnectionDlg : public QDialog {
public:
    static constexpr int kTemplate = 154;
    explicit CConnectionDlg(const ConnectionData &data, QWidget *parent = nullptr);
    // What the fields hold now (taken back on OK).
    ConnectionData Data() const;

private:
    void EnablePrefix();
    QCheckBox *m_connected;
    QLineEdit *m_prefix, *m_msn;
};

} // namespace lcr
