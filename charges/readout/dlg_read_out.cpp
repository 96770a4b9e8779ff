/*
 * Runs one read-out as a modal Qt dialog and hands the resulting record list to the caller. Timer
 * ticks and layer notifications reach the callback of a message target, which forwards them to the
 * core; the core answers through the nested view, which writes to the labels, the progress bar and
 * the window's timer. The cancel button, Escape and the close box also lead to the core, which
 * asks the user and decides when the dialog finishes.
 */
#include "charges/readout/dlg_read_out.h"

#include "charges/records/charge_context.h"
#include "data/tracelog/tracelog.h"
#include "platform/message_target.h"
#include "platform/messaging.h"
#include "platform/registered_messages.h"
#include "ui/dialog_runner.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace charges::readout {

namespace {
constexpr std::uint32_t kMsgTimer = platform::kMsgTimer;
}

// Handed out by reference because the layer link receives its address. The message callback reads
// it afresh for each message, so a changed id takes effect at once.
std::uint32_t &ReadOutMessageId()
{
    static std::uint32_t id = 0;
    return id;
}

class CDlg_ReadOut::View final : public ReadOutView {
public:
    explicit View(CDlg_ReadOut &dialog) : m_dialog(dialog) {}
    void StartTimer() override { m_dialog.m_window->setTimer(kTimerId, ReadOutCore::kTickMs); }
    void StopTimer() override { m_dialog.m_window->killTimer(kTimerId); }
    void ShowExpected(int count) override { m_dialog.m_count->setText(QString::number(count)); }
    void ShowReceived(int count) override { m_dialog.m_received->setText(QString::number(count)); }
    void ShowProgress(int percent) override { m_dialog.m_progress->setValue(percent); }
    // Qt keeps override cursors on a stack, so each call with true needs exactly one with false;
    // the core puts such a pair around its Open call.
    void SetWaitCursor(bool on) override
    {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    void PostNotify() override { platform::postMessage(m_dialog.m_window->handle(), ReadOutMessageId(), 0, 0); }
    // The flag is set before done(), so that a reject() arriving from here on goes straight to
    // QDialog instead of asking the cancel question.
    void EndDialog() override
    {
        m_dialog.m_closing = true;
        m_dialog.done(Accepted);
    }

private:
    CDlg_ReadOut &m_dialog;
};

CDlg_ReadOut::CDlg_ReadOut(ReadOutSetup setup, QWidget *parent) : QDialog(parent), m_setup(std::move(setup))
{
    setWindowTitle(QStringLiteral("Auslesen"));
    setModal(true);
    // Assigned on each construction, so an id left over from an earlier read-out is replaced
    // before this dialog's layer gets the address.
    ReadOutMessageId() = platform::registerMessage("NO_MESSAGE");
    // The charge program's layers dump at most 64 bytes of each block they read or write.
    SetLogHexLimit(kHexDumpLimit);

    auto *intro = new QLabel(QStringLiteral("Die Gebührendatensätze werden ausgelesen..."), this);
    m_count = new QLabel(QStringLiteral("--"), this);
    m_count->setObjectName(QStringLiteral("1057"));
    m_received = new QLabel(QStringLiteral("0"), this);
    m_received->setObjectName(QStringLiteral("1058"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("1002"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_cancel = new QPushButton(QStringLiteral("&Datenübertragung beenden"), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    m_cancel->setAutoDefault(false);

    auto *counts = new QGridLayout;
    counts->addWidget(new QLabel(QStringLiteral("Anzahl Datensätze:"), this), 0, 0);
    counts->addWidget(m_count, 0, 1);
    counts->addWidget(new QLabel(QStringLiteral("Bisher gelesen:"), this), 1, 0);
    counts->addWidget(m_received, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(counts);
    layout->addWidget(m_progress);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);

    // The button exists before the core does, hence the check; until OnInitDialog has made the
    // core a click has no effect.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_core)
            m_core->OnCancel();
    });
}

CDlg_ReadOut::~CDlg_ReadOut()
{
    // The core goes before the layer it drives, the layer before the window it posts to.
    m_core.reset();
    m_link.reset();
    m_window.reset();
}

// The order of creation matters: the link needs the window's handle, the core needs link and view,
// and Start() sets its timer on the window.
void CDlg_ReadOut::OnInitDialog(bool sumCounters)
{
    m_window = std::make_unique<platform::CallbackTarget>(
        *m_setup.loop, "CDlg_ReadOut", "Auslesen", [this](const platform::Message &message) -> platform::LResult {
            // Messages can arrive between the creation of the window and that of the core; they
            // are answered with 0 and dropped.
            if (!m_core)
                return 0;
            if (message.id == kMsgTimer && message.wParam == kTimerId)
                m_core->OnTimer();
            else if (message.id == ReadOutMessageId())
                m_core->OnNotify(message.wParam, message.lParam);
            return 1;
        });
    m_view = std::make_unique<View>(*this);
    const ChargeContext &context = ChargeContext::Current();
    m_link = std::make_unique<LayerReadOutLink>(context.transMedium, *m_setup.registry, m_window->handle(),
                                                &ReadOutMessageId(), m_setup.loaders);
    // This is only a notice. The core is still created and started, and its own attempt to open
    // the link settles how the run ends.
    if (m_link->ServiceExportMissing())
        m_setup.prompter->Ask("GetProcAddress failed...", ui::Buttons::Ok, ui::Severity::Error, "ERROR");
    ReadOutCore::Setup setup;
    setup.serviceMedium = m_link->ServiceMedium();
    setup.sumCounters = sumCounters;
    setup.batchRead = context.batchRead;
    m_core = std::make_unique<ReadOutCore>(*m_link, *m_view, *m_setup.prompter, setup, m_setup.registry->Trace());
    m_core->Start();
}

// Start() merely arms the timer, so the link is opened on the first tick, inside the modal loop.
// TakeResult moves the list out of the core, so one dialog serves one run.
std::unique_ptr<CChargeRecList> CDlg_ReadOut::Run(bool sumCounters)
{
    OnInitDialog(sumCounters);
    if (m_setup.runner)
        m_setup.runner->Run(*this);
    else
        exec();
    return m_core->TakeResult();
}

void CDlg_ReadOut::reject()
{
    // Escape and the close box ask like the cancel button; the core ends the dialog itself.
    if (m_closing || !m_core || m_core->Ended())
        QDialog::reject();
    else
        m_core->OnCancel();
}

} // namespace charges::readout
