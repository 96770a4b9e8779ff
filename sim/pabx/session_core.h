#pragma once
// The PABX's transport and session sides of one connection, one transport message in, the
// replies out (no I/O). It answers the transport connect (03 01 sb 00) with 03 01 code 00 (the
// code is the medium's and the kind's), and a login by the part registered for its user id: the
// state message accepted, with a session reference of the service's own and the user id, or an
// error state with the error value. Data messages go to the service of their session reference
// and come back behind it; a logout ends its service only, with a state message of value 0.
// Fault switches play a PABX that misbehaves.

#include "sim/pabx/block_store.h"
#include "sim/pabx/service_part.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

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
    bool noConnectAnswer = false;             // the transport connect goes unanswered
    bool shortConnectAnswer = false;          // the answer lacks its last byte
    bool badLoginAnswer = false;              // the login's answer is no well-formed session message
    bool silentLogout = false;                // no answer to a logout
    std::optional<std::string> onlyLogin;     // "name:password" of the one login accepted (error value 2 to others)
};

class SessionCore {
public:
    // A connection to the configuration store alone, for the user ids it serves.
    explicit SessionCore(BlockStore &store);
    // A connection to the parts registered with a PABX.
    explicit SessionCore(const ServiceParts &parts);

    std::vector<Bytes> Received(const Bytes &message);

    SessionFaults faults;
    // Told when the PC logs out of a service, after its answer is made.
    std::function<void()> onLogout;
    std::uint8_t connectCode = 0x00;
    // The first service's session reference; later ones count on from it.
    std::uint8_t sessionReference = 0x07;
    // The error value for a user id that no part serves.
    std::uint8_t unknownUserError = 1;
    bool LoggedIn() const { return !m_sessions.empty(); }
    std::size_t Services() const { return m_sessions.size(); }
    std::size_t DataFrames() const { return m_dataFrames; }
    // How long the replies of the last Received are to be held back.
    int ReplyDelayMs() const { return m_replyDelayMs; }

private:
    struct Service {
        std::uint8_t userId = 0;
        ServicePart *part = nullptr;
    };
    std::vector<Bytes> Login(const Bytes &message);
    std::vector<Bytes> Logout(const Bytes &message);
    std::vector<Bytes> Data(std::uint8_t reference, const Service &service, const Bytes &frame);
    std::uint8_t FreeReference() const;

    std::unique_ptr<ConfigurationPart> m_ownConfiguration;
    std::unique_ptr<ServiceParts> m_ownParts;
    const ServiceParts &m_parts;
    std::map<std::uint8_t, Service> m_sessions;  // by session reference
    std::size_t m_dataFrames = 0;
    int m_replyDelayMs = 0;
};

} // namespace sim::pabx
