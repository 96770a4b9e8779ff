#pragma once
// The window-message vocabulary of the suite: 32-bit target handles, message ids and
// the few system message numbers the programs use. A Message is what a target's
// handler receives, whether it was posted, sent or came from another process.
//
//   using namespace platform;
//   postMessage(h, kMsgClose, 0, 0);             // see messaging.h
//   std::string name = formatHandle(h);          // "0012ABCD"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

// Names one message target anywhere in the user's session; 0 is "no target".
using Handle = std::uint32_t;
using MessageId = std::uint32_t;
// 64 bits inside a process; only integers travel between processes.
using WParam = std::uint64_t;
using LParam = std::int64_t;
using LResult = std::int64_t;

// The system message numbers the programs rely on, with their usual values.
inline constexpr MessageId kMsgDestroy = 0x0002;
inline constexpr MessageId kMsgClose = 0x0010;
// A serial port's reader tells its window of received bytes or an empty transmit queue.
inline constexpr MessageId kMsgCommNotify = 0x0044;
inline constexpr MessageId kMsgCopyData = 0x004A;
inline constexpr MessageId kMsgTimer = 0x0113;
inline constexpr MessageId kMsgUser = 0x0400;
// registerMessage() hands out ids from this range only.
inline constexpr MessageId kFirstRegisteredMessage = 0xC000;
inline constexpr MessageId kLastRegisteredMessage = 0xFFFF;

struct Message {
    Handle target = 0;
    MessageId id = 0;
    // For kMsgCopyData: the sender's handle (0 when it has none).
    // For kMsgTimer: the timer id.
    WParam wParam = 0;
    // For kMsgCopyData: the data word that comes with the copy.
    LParam lParam = 0;
    // For kMsgCopyData: the receiver's own copy of the bytes.
    std::vector<std::uint8_t> data;
    // The process that posted or sent the message (our own pid for local ones, and for
    // timers); taken from the socket's credentials, so a receiver can trust it.
    pid_t senderPid = 0;
    // True while the sender waits for the handler's result.
    bool sent = false;
};

// "%08X", the form in which handles appear in names and traces.
std::string formatHandle(Handle handle);

} // namespace platform
