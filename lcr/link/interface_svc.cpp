/*
 * Carries out LCR operations through the service interface of a client library that is chosen and
 * bound once, in the constructor. Sending, receiving and requesting a download differ in the job
 * they hand to Run, which builds an SvcTransfer on the bound interface and feeds it the
 * notification messages. Testing and configuring call the interface directly and answer 1 when
 * there is none.
 */
#include "lcr/link/interface_svc.h"

#include "lcr/core/lcr_trace.h"
#include "lcr/link/svc_transfer.h"
#include "platform/registry.h"

namespace lcr {

namespace {

svc::SvcLibrary::Loader LoaderOf(const InterfaceSetup &setup)
{
    return setup.svcLoader ? svc::SvcLibrary::Loader(setup.svcLoader) : svc::SvcLibrary::ProgramFolderLoader();
}

} // namespace

std::string CInterfaceSvc::LibraryName(bool router)
{
    const std::string key =
        std::string("Software\\Dravo\\") + (router ? "Services Router" : "Services Zelko") + "\\Preferences";
    const auto location = platform::registry::readString(platform::RegistryRoot::LocalMachine, key, "Location");
    // An absent or empty value selects the default name below; a longer one is cut to 255
    // characters.
    if (location && !location->empty())
        return location->substr(0, 255);
    return router ? "Relaysvc.dll" : "Pabxsvc.dll";
}

// m_router and m_library are built from m_setup, not from the moved-from parameter, so m_setup has
// to stay declared before them in the class.
CInterfaceSvc::CInterfaceSvc(InterfaceSetup setup)
    : m_setup(std::move(setup)), m_router(m_setup.features & kFeatureRouter), m_library(LoaderOf(m_setup))
{
    Trace(1, "CInterfaceSvc::Constructor");
    const std::string name = LibraryName(m_router);
    Trace(2, "loading " + name);
    // A failed bind is only traced: the object still exists, and callers learn of it from the
    // results of the later calls.
    if (m_library.Bind(name, svc::kServiceLcr) != svc::BindResult::Bound)
        Trace(2, "CInterfaceSvc: no LCR service in " + name);
}

int CInterfaceSvc::Run(TransferJob job, CTarifloadDoc &doc)
{
    svc::CSvcInterface *service = m_library.Interface();
    return RunTransfer<SvcTransfer>(
        m_setup.cti.runner, "CInterfaceSvc",
        [&](TransferView &view, platform::Handle window) {
            auto engine =
                std::make_unique<SvcTransfer>(view, service, window, m_router, m_setup.Clock(), m_setup.Texts());
            engine->Prepare(job, &doc);
            return engine;
        },
        [](SvcTransfer &engine, const platform::Message &m) {
            // An id of 0 means that no notification message is known yet, so a message with id 0
            // is not mistaken for one.
            if (engine.MessageId() != 0 && m.id == engine.MessageId())
                engine.OnSvcNotify(m.wParam, m.lParam);
        });
}

int CInterfaceSvc::SendLCRData(CTarifloadDoc &doc, CTarifloadDoc &)
{
    Trace(1, "CInterfaceSvc::SendLCRData");
    return Run(kJobSend, doc) == kResultOk ? 1 : 2;
}

int CInterfaceSvc::ReceiveLCRData(CTarifloadDoc &target)
{
    Trace(1, "CInterfaceSvc::ReceiveLCRData");
    // Success is 0 here, whereas SendLCRData reports it as 1.
    return Run(kJobRead, target) == kResultOk ? 0 : 1;
}

int CInterfaceSvc::RequestLCRDownload(CTarifloadDoc &target)
{
    Trace(1, "CInterfaceSvc::RequestLCRDownload");
    return Run(kJobDownloadRequest, target) == kResultOk ? 0 : 1;
}

int CInterfaceSvc::TestInterface()
{
    Trace(1, "CInterfaceSvc::TestInterface");
    svc::CSvcInterface *service = m_library.Interface();
    if (!service)
        return 1;
    std::uint32_t messageId = 0;
    if (service->Open(m_setup.cti.mainWindow, &messageId, 0) != 0)
        return 1;
    // Close is reached only after a successful Open; the test keeps nothing open.
    service->Close();
    return 0;
}

int CInterfaceSvc::ConfigInterface()
{
    Trace(1, "CInterfaceSvc::ConfigInterface");
    svc::CSvcInterface *service = m_library.Interface();
    return service ? service->ConfigDialog(m_setup.cti.mainWindow) : 1;
}

} // namespace lcr
