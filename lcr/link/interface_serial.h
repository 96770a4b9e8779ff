#pragma once
// The phone set interfaces without the PABX link protocol: CInterfaceV24 (ASCII records through
// Comline), CInterfacePortV24 (the serial link protocol library) and CInterfaceRegFile (an LCR
// on the PC). None reads a table back after a send: SendLCRData gives 1 after OK, else 2.

#include "lcr/core/phone_set_interface.h"
#include "lcr/link/interface_setup.h"

namespace lcr {

class CInterfaceV24 : public PhoneSetInterfaceClass {
public:
    explicit CInterfaceV24(InterfaceSetup setup);
    int SendLCRData(CTarifloadDoc &doc, CTarifloadDoc &readBack) override;
    // The serial records carry a send only: a read or a download request gives 1 at once and
    // leaves the port alone.
    int ReceiveLCRData(CTarifloadDoc &target) override;
    int RequestLCRDownload(CTarifloadDoc &target) override;
    int TestInterface() override;
    int ConfigInterface() override;

private:
    InterfaceSetup m_setup;
};

class CInterfacePortV24 : public PhoneSetInterfaceClass {
public:
    explicit CInterfacePortV24(InterfaceSetup setup);
    int SendLCRData(CTarifloadDoc &doc, CTarifloadDoc &readBack) override;
    int ReceiveLCRData(CTarifloadDoc &target) override;
    int RequestLCRDownload(CTarifloadDoc &target) override;
    int TestInterface() override;
    int ConfigInterface() override;

private:
    int Run(TransferJob job, CTarifloadDoc &doc);
    InterfaceSetup m_setup;
};

class CInterfaceRegFile : public PhoneSetInterfaceClass {
public:
    explicit CInterfaceRegFile(InterfaceSetup setup);
    int SendLCRData(CTarifloadDoc &doc, CTarifloadDoc &readBack) override;
    int ReceiveLCRData(CTarifloadDoc &target) override;
    int RequestLCRDownload(CTarifloadDoc &target) override;
    int TestInterface() override { return 0; }
    int ConfigInterface() override { return 0; }

private:
    int Run(TransferJob job, CTarifloadDoc &doc);
    InterfaceSetup m_setup;
};

} // namespace lcr
