/*
 * Runs the send, read and download jobs over the telephony link and reduces each outcome to 0 for
 * success or 1. All three go through one Run, which opens its own link object, builds and prepares
 * a CtiTransfer for the runner and passes the link's window messages on to it. Testing and
 * configuring start no transfer: one binds and releases the driver, the other calls a dialog from
 * a separate library.
 */
#include "lcr/link/interface_cti.h"

#include "lcr/core/lcr_trace.h"
#include "lcr/core/tlangde_texts.h"
#include "lcr/link/cti_transfer.h"
#include "platform/message_target.h"

#include <cstdint>

namespace lcr {

CInterfaceCti::CInterfaceCti(CtiInterfaceSetup setup) : m_setup(std::move(setup)) {}

int CInterfaceCti::Run(TransferJob job, CTarifloadDoc &doc, CTarifloadDoc *readBack, CTarifloadDoc **inWork)
{
    // The engine works on this link by reference, so it is declared outside the lambdas and must
    // live until RunTransfer returns.
    LinkDriverCtiLink link(0, m_setup.driverLoader);
    const platform::Clock &clock = m_setup.clock ? *m_setup.clock : platform::SystemClock::instance();
    const platform::StringTable &texts = m_setup.texts ? *m_setup.texts : TlangdeTable();
    return RunTransfer<CtiTransfer>(
        m_setup.runner, "CInterfaceCti",
        [&](TransferView &view, platform::Handle window) {
            // The link's notifications come to the transfer's target; the engine learns their
            // message id on open.
            link.SetWindow(window);
            auto engine = std::make_unique<CtiTransfer>(view, link, clock, texts, m_setup.userName);
            // The job and its documents are set before the runner gets the engine. The read-back
            // document is null for all jobs but the send.
            engine->Prepare(job, &doc, readBack);
            return engine;
        },
        [](CtiTransfer &transfer, const platform::Message &m) {
            // The id is 0 until the service was opened. Without the first test, a window message
            // with id 0 would be taken as a link event.
            if (transfer.MessageId() != 0 && m.id == transfer.MessageId())
                transfer.OnLinkEvent(std::uint32_t(m.lParam));
        },
        inWork);
}

int CInterfaceCti::SendLCRData(CTarifloadDoc &doc, CTarifloadDoc &readBack)
{
    Trace(1, "CInterfaceCti::SendLCRData");
    CTarifloadDoc *inWork = nullptr;
    // The runner reports the engine before its end too; what counts is the document at the end.
    const int result = Run(kJobSend, doc, &readBack, &inWork);
    // An OK result is not enough for 0: a send that ends OK with another document in work gives 1,
    // just as a failed one does.
    return result == kResultOk && inWork == &readBack ? 0 : 1;
}

int CInterfaceCti::ReceiveLCRData(CTarifloadDoc &target)
{
    Trace(1, "CInterfaceCti::ReceiveLCRData");
    return Run(kJobRead, target, nullptr, nullptr) == kResultOk ? 0 : 1;
}

int CInterfaceCti::RequestLCRDownload(CTarifloadDoc &target)
{
    Trace(1, "CInterfaceCti::RequestLCRDownload");
    return Run(kJobDownloadRequest, target, nullptr, nullptr) == kResultOk ? 0 : 1;
}

int CInterfaceCti::TestInterface()
{
    Trace(1, "CInterfaceCti::TestInterface");
    LinkDriverCtiLink link(0, m_setup.driverLoader);
    if (!link.Bind())
        return 1;
    link.Release();
    return 0;
}

int CInterfaceCti::ConfigInterface()
{
    Trace(1, "CInterfaceCti::ConfigInterface");
    platform::Library library;
    const bool loaded = m_setup.configLoader ? m_setup.configLoader(library) : library.load("LINKCFG.DLL");
    if (!loaded) {
        Trace(2, "error loading LINKCFG.DLL");
        return 0;
    }
    using ConfigDialogFn = std::int32_t (*)(std::uint32_t);
    const auto dialog = library.function<ConfigDialogFn>("_Vemu2ConfigDialog@4");
    if (!dialog) {
        Trace(2, "error retreiving function pointer");
        return 0;
    }
    // The dialog's own result is dropped; 1 says only that it was called, and 0 that the library
    // or the function was not found.
    dialog(m_setup.mainWindow);
    return 1;
}

} // namespace lcr
