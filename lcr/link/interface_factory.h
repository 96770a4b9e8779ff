#pragma once
// The program's factory of phone set interface classes (CPhoneSetInterface dispatches through
// it): each interface word makes its class with the program's setup.

#include "lcr/core/phone_set_interface.h"
#include "lcr/link/interface_setup.h"

namespace lcr {

InterfaceFactory MakeInterfaceFactory(InterfaceSetup setup);

} // namespace lcr
