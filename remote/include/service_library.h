#pragma once
// The five exports of a service library (libpabxsvc.so), by which Remotesvc drives
// it: it binds them by name with dlsym and calls them from its window thread.
//
//   auto open = reinterpret_cast<remote::ServiceLibraryOpen>(library.symbol(remote::kServiceLibraryOpen));
//   if (open(mainWindow, port, &services, &states) != 0) ...
//
// Numbers are zero-terminated UTF-8 strings; null counts as empty.

#include "platform/message.h"
#include "remote/include/capi_notification.h"

#include <cstdint>

namespace remote {

class CIsdnportWnd;
class OfferList;
class ServiceList;
class StateList;

inline constexpr const char *kServiceLibraryOpen = "Open";
inline constexpr const char *kServiceLibraryClose = "Close";
inline constexpr const char *kServiceLibraryCheckCallAcceptance = "CheckCallAcceptance";
inline constexpr const char *kServiceLibraryAcceptCall = "AcceptCall";
inline constexpr const char *kServiceLibraryCheckInCallNumbers = "CheckInCallNumbers";

extern "C" {
// manager: Remotesvc's main window (the target of forwarded messages), 0 when it
// has none. 0 opened; the library keeps port and lists until Close.
using ServiceLibraryOpen = int (*)(platform::Handle manager, CIsdnportWnd *port, ServiceList *services,
                                   StateList *states);
using ServiceLibraryClose = int (*)();
// offers: the call-in dialog's list, or null.
using ServiceLibraryCheckCallAcceptance = int (*)(OfferList *offers, const char *called, const char *calling,
                                                  std::uint32_t serviceCode);
using ServiceLibraryAcceptCall = int (*)(ConnectionId connection, DataPipeId pipe, std::uint32_t serviceCode);
// numbers: zero-terminated strings one after another, size bytes in all.
using ServiceLibraryCheckInCallNumbers = int (*)(const char *numbers, std::uint32_t size);
}

} // namespace remote
