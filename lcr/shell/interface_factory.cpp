/*
 * Returns a factory holding its own copy of the setup; words other than kInterfaceCti yield null.
 */
#include "lcr/shell/interface_factory.h"

namespace lcr {

InterfaceFactory MakeInterfaceFactory(CtiInterfaceSetup cti) {
    return [cti](std::uint32_t word) -> std::unique_ptr<PhoneSetInterfaceClass> {
        if (word == kInterfaceCti)
            return std::make_unique<CInterfaceCti>(cti);
        return nullptr;
    };
}

} // namespace lcr
