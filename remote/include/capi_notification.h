#pragma once
// What Isdnport tells the users of its connections with the registered message
// "CAPI notification": the event in the high word of wParam, an event-dependent
// value (a CIP value, a CAPI info value or a result) in its low word, and in
// lParam the user's message parameter, a new handle or the receive record.
//
//   if (remote::CapiEventOf(m.wParam) == remote::CapiEvent::IncomingCall) {
//       auto call = static_cast<remote::ConnectionId>(m.lParam);
//       std::uint16_t cip = remote::CapiValueOf(m.wParam);
//   }

#include "platform/message.h"

#include <cstdint>

namespace remote {

// Isdnport's records of one physical connection (PLCI) and one B3 link (NCCI). Users
// only pass them back; after DISCONNECTED or DATAPIPE_CLOSED a handle is invalid.
// They are 32-bit ids, not addresses, so they fit a message parameter anywhere; as
// two types of their own they cannot be mixed up.
enum class ConnectionId : std::uint32_t {};
enum class DataPipeId : std::uint32_t {};
inline constexpr ConnectionId kNoConnection{0};
inline constexpr DataPipeId kNoDataPipe{0};

enum class CapiEvent : std::uint16_t {
    Connected = 1,
    Disconnected = 2,
    ErrListen = 3,
    IncomingCall = 4,
    DataPipeOpened = 8,
    DataPipeClosed = 16,
    DataPipeOpen = 32,
    DataPipeSent = 64,
    DataPipeReceive = 128,
    DataPipeReset = 256,
    BProtocolSelected = 512,
};

constexpr platform::WParam MakeCapiNotification(CapiEvent event, std::uint16_t value)
{
    return (platform::WParam{static_cast<std::uint16_t>(event)} << 16) | value;
}
constexpr CapiEvent CapiEventOf(platform::WParam wParam) { return static_cast<CapiEvent>((wParam >> 16) & 0xFFFF); }
constexpr std::uint16_t CapiValueOf(platform::WParam wParam) { return static_cast<std::uint16_t>(wParam & 0xFFFF); }

// The message parameter is the user's own pointer-sized value. A user that gives
// its 32-bit ids as parameters reads them back with this: a wider value is none
// of its ids (0), where a cut-off one could name another.
constexpr std::uint32_t IdOfMessageParameter(std::uintptr_t parameter)
{
    return parameter > UINT32_MAX ? 0 : static_cast<std::uint32_t>(parameter);
}

// Handed out (by address, in lParam) with DATAPIPE_SENT and DATAPIPE_RECEIVE. The
// port owns it; it and the bytes it points to are valid only while the receiving
// target handles that message, which is sent, never posted, and so never crosses
// a process.
struct DataPipeReceiveRecord {
    std::uintptr_t messageParameter = 0;
    std::uint16_t dataHandle = 0;
    std::uint16_t length = 0; // 0 with DATAPIPE_SENT
    std::uint16_t flags = 0;  // 0 with DATAPIPE_SENT
    const std::uint8_t *data = nullptr; // null with DATAPIPE_SENT
};

} // namespace remote
