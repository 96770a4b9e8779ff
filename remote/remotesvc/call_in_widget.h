#pragma once
// The call-in dialog's window: the caller, the offers, the count-down. Its ticks run
// on the loop's clock, so the count-down follows the same time as the port.

#include "remote/remotesvc/call_in_dialog.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QTimer;

namespace platform {
class Clock;
}

namespace remotesvc {

class CCallInWidget final : public QDialog {
public:
    CCallInWidget(CCallInDlg &dialog, const QString &title, const platform::Clock &clock, QWidget *parent = nullptr);
    // Shows the dialog's state; ends the window once the dialog has a result.
    void Refresh();

private:
    CCallInDlg &m_dialog;
    const platform::Clock &m_clock;
    QListWidget *m_offers;
    QLabel *m_countDown;
    QLabel *m_blink;
    QTimer *m_timer;
};

} // namespace remotesvc
