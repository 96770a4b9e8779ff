#pragma once
// CInterfaceSvc: the phone set interface over the client service library. The library is the
// one the machine's "Location" value names under "Software\Dravo\Services Zelko\Preferences"
// ("Services Router" in the router variant), by default "Pabxsvc.dll" ("Relaysvc.dll"); its
// "QueryInterface"(3) gives the LCR service. Every name means libsvcclient.so of the program
// folder (platform/library.h).

#include "lcr/core/phone_set_interface.h"
#include "lcr/link/interface_setup.h"
#include "protocol/svc/svc_library.h"

namespace lcr {

class CInterfaceSvc : public PhoneSetInterfaceClass {
public:
    explicit CInterfaceSvc(InterfaceSetup setup);

    // 1 after OK, else 2: this interface never reads a table back.
    int SendLCRData(CTarifloadDoc &doc, CTarifloadDoc &readBack) override;
    int ReceiveLCRData(CTarifloadDoc &target) override;
    int RequestLCRDownload(CTarifloadDoc &target) override;
    int TestInterface() override;
    int ConfigInterface() override;

    // The library's name for the variant: the "Location" value or the default.
    static std::string LibraryName(bool router);
    bool Router() const { return m_router; }

private:
    int Run(TransferJob job, CTarifloadDoc &doc);

    InterfaceSetup m_setup;
    bool m_router;
    svc::SvcLibrary m_library;
};

} // namespace lcr
