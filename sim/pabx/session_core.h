#pragma once
// The PABX's transport and session sides over the block store, one transport message in, the
// replies out (no I/O). It answers the transport connect (03 01 sb 00) with 03 01 code 00, a
// login with the state message (accepted, its session reference, the caller's service number),
// a data message with the store's reply behind the same session reference, and a logout with a
// state message of value 0. Fault switches play a PABX that misbehaves.

#include "sim/pabx/block_store.h"

#include <cstddef>
#include <functional>
#include <optional>

namespace sim::pabx {

struct SessionFaults {
    std::optional<std::size_t> silentAtFrame; // no reply to data frame k (0-based)
    std::optional<std::size_t> duplicateAtFrame; // data frame k is answered twice
    bool refuseLogin = false;                 // state value 0 to the login
    bool otherReference = false;              // data replies under another session reference
    std::optional<std::size_t> shortAtFrame;  // data frame k gets a reply cut by one byte
    std::optional<std::size_t> lyingAtFrame;  // data frame k gets a reply whose length field lies
    std::optional<std::size_t> lateAtFrame;   // data frame k is answered after lateMs
    int lateMs = 6000;                        // longer than the PC's reply time-out
};

class SessionCore {
public:
    explicit SessionCore(BlockStore &store) : m_store(store) {}

    std::vector<Bytes> Received(const Bytes &message);

    SessionFaults faults;
    // Told when the PC logs out, after its answer is made.
    std::function<void()> onLogout;
    std::uint8_t connectCode = 0x00;
    std::uint8_t sessionReference = 0x07;
    bool LoggedIn() const { return m_loggedIn; }
    std::size_t DataFrames() const { return m_dataFrames; }
    // How long the replies of the last Received are to be held back.
    int ReplyDelayMs() const { return m_replyDelayMs; }

private:
    Bytes StateMessage(std::uint8_t value) const;
    std::vector<Bytes> Data(const Bytes &frame);

    BlockStore &m_store;
    bool m_loggedIn = false;
    std::uint8_t m_serviceNumber = 0;
    std::size_t m_dataFrames = 0;
    int m_replyDelayMs = 0;
};

} // namespace sim::pabx
