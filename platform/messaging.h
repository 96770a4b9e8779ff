#pragma once
// Posting and sending messages to targets by handle, in this process or any other
// process of the user, and finding targets.
//
//   using namespace platform;
//   Handle ctl = findTarget("VEMU2ControlProg", std::nullopt);     // class, any title
//   SendResult r = sendCopyData(ctl, myHandle, 0x00010040, bytes, 1000);
//   if (r.status == SendStatus::Delivered && r.result == 1) ...
//   postMessage(client, eventId, 0x40, 0xE00);                     // never waits
//
// Posting never blocks and is safe from any thread; a post to a target that has
// gone is dropped. A send waits for the handler's result at most timeoutMs (a hung
// receiver never hangs the sender) and fails at once when the target has gone. A
// send to a target of the calling thread runs its handler directly. Between
// processes only the integers and a copy of copy-data bytes travel (at most 64 KiB).

#include "platform/message.h"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

enum class SendStatus {
    Delivered, // result holds the handler's answer
    TimedOut,  // the receiver did not answer in time
    NoTarget,  // no such target (any more)
    Failed,    // could not be handed over (too large, no socket, ...)
};

struct SendResult {
    SendStatus status = SendStatus::Failed;
    LResult result = 0;
    bool delivered() const { return status == SendStatus::Delivered; }
};

inline constexpr int kDefaultSendTimeoutMs = 5000;

// false when the target is not there or its queue cannot take it.
bool postMessage(Handle target, MessageId id, WParam wParam, LParam lParam);
SendResult sendMessage(Handle target, MessageId id, WParam wParam, LParam lParam,
                       int timeoutMs = kDefaultSendTimeoutMs);
// The receiver gets kMsgCopyData with wParam = sender, lParam = dataWord and its own
// copy of the bytes in Message::data.
SendResult sendCopyData(Handle target, Handle sender, LParam dataWord, std::span<const std::uint8_t> bytes,
                        int timeoutMs = kDefaultSendTimeoutMs);

bool targetExists(Handle target);
// A target by class name and/or title (nullopt: any), both compared without regard
// to letter case; 0 when none.
Handle findTarget(std::optional<std::string_view> className, std::optional<std::string_view> title);
// Every such target, this process's first.
std::vector<Handle> findTargets(std::optional<std::string_view> className, std::optional<std::string_view> title);
// The first target whose title contains part (letter case ignored), 0 when none;
// an empty part matches nothing.
Handle findTargetByTitlePart(std::string_view part);
// The process a target belongs to, 0 when it is not there.
pid_t targetProcessId(Handle target);
// The parent given when the target was made, 0 for none.
Handle targetParent(Handle target);

} // namespace platform
