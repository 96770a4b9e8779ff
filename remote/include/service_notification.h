#pragma once
// The codes of "ZYN service notification", the protocol between Pabxsvc, Remotesvc
// and the client programs. Messages to a client and to a service layer carry the
// code in the low 16 bits of wParam; commands to the master and to a service kind
// carry it in the high 16 bits, with the service index in the low 16 bits.
//
//   platform::postMessage(master, ids.zynServiceNotification,
//                         remote::MakeSvcCommand(remote::SVC_REGISTER, index), client);

#include "platform/message.h"

#include <cstdint>

namespace remote {

enum SvcCode : std::uint16_t {
    SVC_REGISTER = 1,
    SVC_UNREGISTER = 2,
    SVC_CONNECT = 3,
    SVC_DISCONNECT = 4,
    SVC_CONNECTED = 5,
    SVC_SENDDATA = 7,
    SVC_DATASENT = 8,
    SVC_DATARECEIVED = 9,
    SVC_CONFIGDLG = 10,
    SVC_CONNECT_IND = 13,
    SVC_CONNECT_RESP = 14,
    SVC_DISCONNECT_IND = 15,
    SVC_REGISTERMULTIPLE = 16,
    SVC_LISTCONNECTIONS = 32,
    SVC_ERROR = 48,
    SVC_LINKUPLAYER3 = 256,
    SVC_UNLINKUP = 512,
    SVC_ROUTEDLG = 0x400,
    SVC_LOCKREMOTESVC = 1280,
};

// Answers of the route dialog (SVC_ROUTEDLG, high 16 bits).
inline constexpr std::uint16_t kRouteDialogOk = 1;
inline constexpr std::uint16_t kRouteDialogCancel = 2;

// To a client or a service layer: the code low, a value (length, reason, info) high.
constexpr platform::WParam MakeSvcMessage(SvcCode code, std::uint16_t high = 0)
{
    return (platform::WParam{high} << 16) | code;
}
// To the master or a kind's window: the command high, the service index low.
constexpr platform::WParam MakeSvcCommand(SvcCode command, std::uint16_t serviceIndex = 0)
{
    return (platform::WParam{command} << 16) | serviceIndex;
}
constexpr std::uint16_t LowWord(platform::WParam wParam) { return static_cast<std::uint16_t>(wParam & 0xFFFF); }
constexpr std::uint16_t HighWord(platform::WParam wParam) { return static_cast<std::uint16_t>((wParam >> 16) & 0xFFFF); }

// lParam of SVC_SENDDATA, SVC_DATASENT and SVC_DATARECEIVED: an id in the high 16
// bits, a length (or a transaction id) in the low 16 bits.
constexpr platform::LParam MakeSvcDataWord(std::uint16_t id, std::uint16_t low)
{
    return static_cast<platform::LParam>((std::uint32_t{id} << 16) | low);
}

// The service code of an ISDN service call: the PABX's code byte in the low 16
// bits, a kind's code with the mark 0x80 in bits 16 to 23, and the two acceptance
// flags a library sets on its offers.
inline constexpr std::uint32_t kServiceCodeCalledMatched = 0x80000000u;
inline constexpr std::uint32_t kServiceCodeCallingMatched = 0x40000000u;
inline constexpr std::uint32_t kServiceCodeMask = 0x3FFFFFFFu;

} // namespace remote
