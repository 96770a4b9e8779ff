#pragma once
// CInterfaceCti: the phone set interface over the computer-telephony link. Its three transfers
// run CtiTransfer under the transfer runner, with the link's notifications ("CTI_LayerII_Event")
// taken by a message target of its own; TestInterface binds the link library once, and
// ConfigInterface shows the link's settings dialog from "LINKCFG.DLL".

#include "lcr/core/phone_set_interface.h"
#include "lcr/link/link_driver_cti_link.h"
#include "lcr/link/transfer_runner.h"

#include <string>

namespace lcr {

struct CtiInterfaceSetup {
    TransferRunner *runner = nullptr;             // none: the transfers give 1
    const platform::Clock *clock = nullptr;       // none: the system clock
    const platform::StringTable *texts = nullptr; // none: "Tlangde"
    std::string userName;                         // the login name, "" when unknown
    LinkDriverCtiLink::Loader driverLoader;       // none: "LINKDRV.DLL"
    LinkDriverCtiLink::Loader configLoader;       // none: "LINKCFG.DLL"
    platform::Handle mainWindow = 0;              // the owner of the link's settings dialog
};

class CInterfaceCti : public PhoneSetInterfaceClass {
public:
    explicit CInterfaceCti(CtiInterfaceSetup setup);

    int SendLCRData(CTarifloadDoc &doc, CTarifloadDoc &readBack) override;
    int ReceiveLCRData(CTarifloadDoc &target) override;
    int RequestLCRDownload(CTarifloadDoc &target) override;
    int TestInterface() override;
    int ConfigInterface() override;

private:
    // The dialog's result, and the document in work at its end.
    int Run(TransferJob job, CTarifloadDoc &doc, CTarifloadDoc *readBack, CTarifloadDoc **inWork);

    CtiInterfaceSetup m_setup;
};

} // namespace lcr
