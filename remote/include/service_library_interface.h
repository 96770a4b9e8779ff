#pragma once
// The exports by which Remotesvc drives a service library (Pabxsvc and any other):
// plain C functions looked up by name. Numbers are zero-terminated texts (null for
// none); a calling subaddress is the 40-byte CAPI structure; a service code carries
// the acceptance flags of service_notification.h only in an offer list.
//
//   auto open = library.function<remote::ServiceLibraryOpen>("Open");
//   if (open && open(mainWindow, port, &services, &states) == 0) ...

#include "platform/message.h"
#include "remote/include/capi_notification.h"
#include "remote/include/isdnport_interface.h"
#include "remote/include/service_lists.h"

#include <cstdint>

namespace remote {

inline constexpr std::size_t kCapiSubaddressSize = 40;

extern "C" {
// manager: the manager's main window (0: none). 0 = opened.
using ServiceLibraryOpen = int (*)(platform::Handle manager, CIsdnportWnd *port, ServiceList *services,
                                   StateList *states);
using ServiceLibraryClose = int (*)();
// With offers and code 0: adds its offers, returns their number (negative: only once
// the caller has named the service). Without offers and with a code: non-zero when
// it serves that code.
using ServiceLibraryCheckCallAcceptance = int (*)(OfferList *offers, const char *calledNumber,
                                                  const char *callingNumber, std::uint32_t serviceCode);
using ServiceLibraryCheckCallAcceptanceEx = int (*)(OfferList *offers, const char *calledNumber,
                                                    const char *callingNumber,
                                                    const std::uint8_t *callingSubaddress,
                                                    std::uint32_t serviceCode);
using ServiceLibraryAcceptCall = int (*)(ConnectionId connection, DataPipeId pipe, std::uint32_t serviceCode);
// list: zero-terminated numbers one after another, size bytes in all.
using ServiceLibraryCheckInCallNumbers = int (*)(const char *list, std::uint32_t size);
}

} // namespace remote
