#pragma once
// CDlg_ReadOut, "Auslesen": reads the call-charge records or the sum counters out of the PABX.
// A thin window over ReadOutCore: its timer and the layer's notifications come through a
// message target of its own on the program's event loop, its boxes through the Prompter.

#include "charges/readout/read_out_core.h"
#include "charges/readout/read_out_layer.h"

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace platform {
class CallbackTarget;
class EventLoop;
}
namespace ui {
class DialogRunner;
}

namespace charges::readout {

// The process-wide notification variable: the id of "NO_MESSAGE" until a layer's library
// writes its own.
std::uint32_t &ReadOutMessageId();

struct ReadOutSetup {
    platform::EventLoop *loop = nullptr;
    protocol::LayerRegistry *registry = nullptr;
    ui::Prompter *prompter = nullptr;
    ui::DialogRunner *runner = nullptr; // the modal run (QDialog::exec when none)
    LayerLoaders loaders;
};

class CDlg_ReadOut : public QDialog {
public:
    static constexpr int kTimerId = 1;
    static constexpr int kHexDumpLimit = 64;

    explicit CDlg_ReadOut(ReadOutSetup setup, QWidget *parent = nullptr);
    ~CDlg_ReadOut() override;

    // Reads the records (the subscribers' sum counters when asked); none when the read-out
    // failed or was cancelled before a record arrived. Medium and batch flag are the charge
    // context's.
    std::unique_ptr<CChargeRecList> Run(bool sumCounters);

    ReadOutCore *Core() const { return m_core.get(); }
    QLabel *ReceivedLabel() const { return m_received; }
    QLabel *CountLabel() const { return m_count; }
    QProgressBar *Progress() const { return m_progress; }
    QPushButton *CancelButton() const { return m_cancel; }

    void reject() override;

private:
    class View;
    void OnInitDialog(bool sumCounters);

    ReadOutSetup m_setup;
    QLabel *m_received = nullptr;
    QLabel *m_count = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancel = nullptr;
    std::unique_ptr<platform::CallbackTarget> m_window;
    std::unique_ptr<View> m_view;
    std::unique_ptr<LayerReadOutLink> m_link;
    std::unique_ptr<ReadOutCore> m_core;
    bool m_closing = false;
};

} // namespace charges::readout
