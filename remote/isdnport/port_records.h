#pragma once
// The ISDN port's records of its connections (PLCIs) and data pipes (NCCIs), and
// the ids and tags that name them. Handles are 32-bit ids never reused while the
// table lives, so a stale handle can never name a newer record. Request tags
// (the message numbers that CONNECT_CONF and CONNECT_B3_CONF echo) come from a
// 16-bit counter that skips 0 and tags in use.

#include "platform/message.h"
#include "remote/include/capi_notification.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace remote::isdnport {

namespace connection_state {
inline constexpr std::uint32_t Outgoing = 0x01;
inline constexpr std::uint32_t Incoming = 0x02;
inline constexpr std::uint32_t Connected = 0x04;
inline constexpr std::uint32_t SelectionPending = 0x08;
}
namespace pipe_state {
inline constexpr std::uint32_t OpenRequested = 0x01;
inline constexpr std::uint32_t Incoming = 0x02;
inline constexpr std::uint32_t Active = 0x04;
inline constexpr std::uint32_t CloseRequested = 0x08;
inline constexpr std::uint32_t ResetPending = 0x10;
}

struct Connection;

struct DataPipe {
    DataPipeId id{};
    std::uint16_t tag = 0;
    std::uint32_t state = 0;
    int blocksInFlight = 0;
    platform::Handle window = 0;
    std::uintptr_t parameter = 0;
    std::uint32_t ncci = 0;
    std::uint16_t indicationNumber = 0;
    Connection *connection = nullptr;
};

struct Connection {
    ConnectionId id{};
    std::uint16_t tag = 0;
    std::uint32_t state = 0;
    platform::Handle window = 0;
    std::uintptr_t parameter = 0;
    int controller = 0; // 0-based
    std::uint32_t type = 0;
    std::uint32_t pendingType = 0;
    std::string calledNumber, callingNumber, connectedNumber, connectedSubaddress;
    std::vector<std::uint8_t> calledSubaddress, callingSubaddress; // whole structs, at most 40 bytes
    std::uint32_t plci = 0;
    std::uint16_t indicationNumber = 0;
    bool answered = false; // CONNECT_RESP sent
    std::vector<std::unique_ptr<DataPipe>> pipes;

    bool has(std::uint32_t s) const { return (state & s) != 0; }
    // Outgoing or connected: the record holds a B channel.
    bool holdsChannel() const { return has(connection_state::Outgoing | connection_state::Connected); }
};

class PortRecords {
public:
    // Appended to the end; id and tag assigned.
    Connection &addConnection();
    DataPipe &addPipe(Connection &connection);
    void removeConnection(ConnectionId id);
    void removePipe(DataPipeId id);

    Connection *connection(ConnectionId id);
    DataPipe *pipe(DataPipeId id);
    // By PLCI (the address with its upper 16 bits cleared), from the head.
    Connection *connectionByPlci(std::uint32_t address);
    Connection *outgoingByTag(std::uint16_t tag);
    static DataPipe *pipeByNcci(Connection &connection, std::uint32_t ncci);
    static DataPipe *openRequestedByTag(Connection &connection, std::uint16_t tag);

    const std::vector<std::unique_ptr<Connection>> &connections() const { return m_connections; }
    bool empty() const { return m_connections.empty(); }

private:
    std::uint32_t nextId();
    std::uint16_t nextTag();
    bool tagInUse(std::uint16_t tag) const;

    std::vector<std::unique_ptr<Connection>> m_connections;
    std::uint32_t m_lastId = 0;
    std::uint16_t m_lastTag = 0;
};

} // namespace remote::isdnport
