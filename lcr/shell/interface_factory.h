#pragma once
// The phone set interfaces this build has, made for the document by their interface word:
// the computer-telephony link (0x200). Words of interfaces this build lacks give none, so
// their requests give 1 without a dialog.

#include "lcr/core/phone_set_interface.h"
#include "lcr/link/interface_cti.h"

namespace lcr {

InterfaceFactory MakeInterfaceFactory(CtiInterfaceSetup cti);

} // namespace lcr
