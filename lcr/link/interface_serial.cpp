/*
 * Runs the transfers of three phone set interfaces, each with its own engine under the shared
 * runner: serial records, the serial link protocol, and a registry and file target. An entry
 * method makes the port object where one is needed, has the engine built and prepared in the first
 * lambda, and routes window messages to it in the second. The dialog's result is then mapped to
 * the code the caller expects, which differs between a send and the other jobs. Runner, clock and
 * texts come from the CTI part of the setup.
 */
#include "lcr/link/interface_serial.h"

#include "lcr/core/lcr_trace.h"
#include "lcr/core/tlangde_texts.h"
#include "lcr/link/comline_sio_line.h"
#include "lcr/link/portv24_transfer.h"
#include "lcr/link/regfile_transfer.h"
#include "lcr/link/v24_transfer.h"

namespace lcr {

// The fallback is chosen anew at each call, so a null pointer in the setup is a valid state and
// means the built-in table.
const platform::StringTable &InterfaceSetup::Texts() const
{
    return cti.texts ? *cti.texts : TlangdeTable();
}

namespace {
// A send here never gives 0, the value CInterfaceCti uses for a table that was read back. Every
// outcome other than OK, whatever its cause, becomes 2.
int SendResult(int dialogResult)
{
    return dialogResult == kResultOk ? 1 : 2;
}
// Reads and download requests use 0 for success, so the two mappings must not be swapped: a 1
// means done for a send but failed here.
int JobResult(int dialogResult)
{
    return dialogResult == kResultOk ? 0 : 1;
}
} // namespace

// ---- Serial records ----

CInterfaceV24::CInterfaceV24(InterfaceSetup setup) : m_setup(std::move(setup)) {}

// The second document is left unnamed because it stays untouched. The line object is local to the
// call and is held by reference, so it has to outlast the engine.
int CInterfaceV24::SendLCRData(CTarifloadDoc &doc, CTarifloadDoc &)
{
    Trace(1, "CInterfaceV24::SendLCRData");
    ComlineSioLine line(m_setup.settingsName, m_setup.comlineLoader);
    return SendResult(RunTransfer<V24Transfer>(
        m_setup.cti.runner, "CInterfaceV24",
        [&](TransferView &view, platform::Handle window) {
            auto engine = std::make_unique<V24Transfer>(view, line, window, m_setup.Clock(), m_setup.Texts());
            engine->Prepare(kJobSend, &doc);
            return engine;
        },
        [](V24Transfer &engine, const platform::Message &m) {
            // This notification has a fixed message id, so no test for an unset id is needed,
            // unlike in the port protocol's handler.
            if (m.id == platform::kMsgCommNotify)
                engine.OnCommNotify();
        }));
}

int CInterfaceV24::ReceiveLCRData(CTarifloadDoc &)
{
    Trace(1, "CInterfaceV24::ReceiveLCRData: no read over the serial records");
    return 1;
}

int CInterfaceV24::RequestLCRDownload(CTarifloadDoc &)
{
    Trace(1, "CInterfaceV24::RequestLCRDownload: no download request over the serial records");
    return 1;
}

int CInterfaceV24::TestInterface()
{
    Trace(1, "CInterfaceV24::TestInterface");
    ComlineSioLine line(m_setup.settingsName, m_setup.comlineLoader);
    // Release is called only after a successful Bind; a failed one returns 1 at once.
    if (!line.Bind())
        return 1;
    line.Release();
    return 0;
}

int CInterfaceV24::ConfigInterface()
{
    Trace(1, "CInterfaceV24::ConfigInterface");
    ComlineSioLine line(m_setup.settingsName, m_setup.comlineLoader);
    if (!line.Bind())
        return 1;
    // The main window is handed over before the dialog is called, and the library stays bound
    // until the dialog call has returned.
    line.Setup(m_setup.cti.mainWindow);
    line.ConfigDialog(0, 1);
    line.Release();
    return 0;
}

// ---- Serial link protocol ----

CInterfacePortV24::CInterfacePortV24(InterfaceSetup setup) : m_setup(std::move(setup)) {}

// All three jobs share this path and differ only in the job value and the document. The port
// object is made for one run and is captured by reference, so it must stay alive until RunTransfer
// returns.
int CInterfacePortV24::Run(TransferJob job, CTarifloadDoc &doc)
{
    CPortV24 port(m_setup.portV24Loader);
    return RunTransfer<PortV24Transfer>(
        m_setup.cti.runner, "CInterfacePortV24",
        [&](TransferView &view, platform::Handle window) {
            auto engine = std::make_unique<PortV24Transfer>(view, port, window, m_setup.Clock(), m_setup.Texts());
            engine->Prepare(job, &doc);
            return engine;
        },
        [](PortV24Transfer &engine, const platform::Message &m) {
            // The engine's message id is 0 while it has none. The first test keeps a message with
            // id 0 from reaching OnPortEvent in that state.
            if (engine.MessageId() != 0 && m.id == engine.MessageId())
                engine.OnPortEvent(std::uint32_t(m.lParam));
        });
}

int CInterfacePortV24::SendLCRData(CTarifloadDoc &doc, CTarifloadDoc &)
{
    Trace(1, "CInterfacePortV24::SendLCRData");
    return SendResult(Run(kJobSend, doc));
}

int CInterfacePortV24::ReceiveLCRData(CTarifloadDoc &target)
{
    Trace(1, "CInterfacePortV24::ReceiveLCRData");
    return JobResult(Run(kJobRead, target));
}

int CInterfacePortV24::RequestLCRDownload(CTarifloadDoc &target)
{
    Trace(1, "CInterfacePortV24::RequestLCRDownload");
    return JobResult(Run(kJobDownloadRequest, target));
}

int CInterfacePortV24::TestInterface()
{
    Trace(1, "CInterfacePortV24::TestInterface");
    CPortV24 port(m_setup.portV24Loader);
    if (!port.Bind())
        return 1;
    port.Unbind();
    return 0;
}

// No dialog is shown and no library is loaded; 0 is returned in every case.
int CInterfacePortV24::ConfigInterface()
{
    return 0;
}

// ---- Registry and file ----

CInterfaceRegFile::CInterfaceRegFile(InterfaceSetup setup) : m_setup(std::move(setup)) {}

// This target has no port, so the window handle goes unused and the message handler is empty. The
// engine gets the drivers folder instead of a line object.
int CInterfaceRegFile::Run(TransferJob job, CTarifloadDoc &doc)
{
    return RunTransfer<RegFileTransfer>(
        m_setup.cti.runner, "CInterfaceRegFile",
        [&](TransferView &view, platform::Handle) {
            auto engine =
                std::make_unique<RegFileTransfer>(view, m_setup.Clock(), m_setup.Texts(), m_setup.driversFolder);
            engine->Prepare(job, &doc);
            return engine;
        },
        [](RegFileTransfer &, const platform::Message &) {});
}

int CInterfaceRegFile::SendLCRData(CTarifloadDoc &doc, CTarifloadDoc &)
{
    Trace(1, "CInterfaceRegFile::SendLCRData");
    return SendResult(Run(kJobSend, doc));
}

int CInterfaceRegFile::ReceiveLCRData(CTarifloadDoc &target)
{
    Trace(1, "CInterfaceRegFile::ReceiveLCRData");
    return JobResult(Run(kJobRead, target));
}

int CInterfaceRegFile::RequestLCRDownload(CTarifloadDoc &target)
{
    Trace(1, "CInterfaceRegFile::RequestLCRDownload");
    return JobResult(Run(kJobDownloadRequest, target));
}

} // namespace lcr
