/*
 * Gives back a function that makes a new interface object for each known word. The setup is moved
 * into that function and serves all its later calls; the CTI class gets only its own part. An
 * unknown word gives null, which the caller must expect.
 */
#include "lcr/link/interface_factory.h"

#include "lcr/link/interface_cti.h"
#include "lcr/link/interface_serial.h"
#include "lcr/link/interface_svc.h"

namespace lcr {

InterfaceFactory MakeInterfaceFactory(InterfaceSetup setup)
{
    return [setup = std::move(setup)](std::uint32_t word) -> std::unique_ptr<PhoneSetInterfaceClass> {
        switch (word) {
        case kInterfaceCti:
            return std::make_unique<CInterfaceCti>(setup.cti);
        case kInterfaceV24:
            return std::make_unique<CInterfaceV24>(setup);
        case kInterfacePortV24:
            return std::make_unique<CInterfacePortV24>(setup);
        case kInterfaceRegFile:
            return std::make_unique<CInterfaceRegFile>(setup);
        case kInterfaceSvc:
            return std::make_unique<CInterfaceSvc>(setup);
        default:
            return nullptr;
        }
    };
}

} // namespace lcr
