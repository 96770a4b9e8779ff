#pragma once
// What Remotesvc binds in a service library beyond the five exports of
// service_library.h: the optional export "CheckCallAcceptanceEx", which takes the
// caller's subaddress (the 40-byte CAPI structure) too.

#include "remote/include/capi_notification.h"
#include "remote/include/isdnport_interface.h"
#include "remote/include/service_library.h"
#include "remote/include/service_lists.h"

#include <cstddef>
#include <cstdint>

namespace remote {

inline constexpr std::size_t kCapiSubaddressSize = 40;
inline constexpr const char *kServiceLibraryCheckCallAcceptanceEx = "CheckCallAcceptanceEx";

extern "C" {
using ServiceLibraryCheckCallAcceptanceEx = int (*)(OfferList *offers, const char *calledNumber,
                                                    const char *callingNumber,
                                                    const std::uint8_t *callingSubaddress,
                                                    std::uint32_t serviceCode);
}

} // namespace remote
