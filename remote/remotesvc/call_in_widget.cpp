/*
 * Shows a CCallInDlg in Qt and passes it the user's choice and the timer's ticks. It decides
 * nothing itself: after each input Refresh reads the dialog's state back and closes the widget
 * once there is a result. The offers are copied only in the constructor, so the dialog's Open must
 * have run before, and the dialog must outlive the widget.
 */
#include "remote/remotesvc/call_in_widget.h"

#include "platform/clock.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace remotesvc {

CCallInWidget::CCallInWidget(CCallInDlg &dialog, const QString &title, const platform::Clock &clock, QWidget *parent)
    : QDialog(parent), m_dialog(dialog), m_clock(clock)
{
    setWindowTitle(title + QStringLiteral(" [#") + QString::fromStdString(dialog.Call().callingNumber) +
                   QStringLiteral("]"));
    auto *layout = new QVBoxLayout(this);
    m_blink = new QLabel(QStringLiteral("Ankommender Ruf von %1").arg(QString::fromStdString(dialog.Call().callingNumber)), this);
    layout->addWidget(m_blink);
    m_offers = new QListWidget(this);
    for (const auto &item : dialog.Offers().Items())
        m_offers->addItem(QString::fromStdString(item.text));
    // Preselects the first offer, so OK works without a click in the list.
    m_offers->setCurrentRow(0);
    layout->addWidget(m_offers);
    m_countDown = new QLabel(this);
    layout->addWidget(m_countDown);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_dialog.Choose(m_offers->currentRow());
        Refresh();
    });
    connect(m_offers, &QListWidget::itemDoubleClicked, this, [this] {
        m_dialog.Choose(m_offers->currentRow());
        Refresh();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        m_dialog.Cancel();
        Refresh();
    });
    m_timer = new QTimer(this);
    m_timer->setInterval(static_cast<int>(kCallInTickMs));
    connect(m_timer, &QTimer::timeout, this, [this] {
        // The dialog subtracts its start time from this value, so Open must have been given the
        // same monotonic clock.
        m_dialog.OnTimer(m_clock.monotonicMs());
        Refresh();
    });
    m_timer->start();
    // A further open call-in dialog is cascaded from the screen's centre.
    const int n = CCallInDlg::OpenCount();
    // The count includes this call's own dialog, so a single one is not moved. With a 24-pixel
    // title bar the step is 28, and a third dialog sits 56 pixels right of and below the centre.
    if (n > 1 && QGuiApplication::primaryScreen()) {
        // The size must be settled before rect() is used for centring.
        adjustSize();
        const int step = style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
        const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
        move(centre - rect().center() + QPoint((n - 1) * step, (n - 1) * step));
    }
    Refresh();
}

void CCallInWidget::Refresh()
{
    m_countDown->setText(QString::fromStdString(m_dialog.CountDownText()));
    m_blink->setVisible(m_dialog.BlinkVisible());
    if (m_dialog.result() != CCallInDlg::Result::Open) {
        // Stopped before closing, so no further tick reaches a settled dialog.
        m_timer->stop();
        done(m_dialog.result() == CCallInDlg::Result::Ok ? Accepted : Rejected);
    }
}

} // namespace remotesvc
