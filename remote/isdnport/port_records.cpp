/*
 * Holds the port's connections in the order they were added and finds them, or their data pipes,
 * by linear search on id, CAPI address or tag. A connection owns its pipes, and both kinds of
 * record draw on the same two counters, so an id or tag never names a connection and a pipe at
 * once. Records sit behind unique_ptr, so a pointer or reference handed out survives later
 * additions and dies with its record.
 */
#include "remote/isdnport/port_records.h"

#include <algorithm>

namespace remote::isdnport {

std::uint32_t PortRecords::nextId()
{
    // 2^32 records in one object's life do not happen; 0 stays "none".
    return ++m_lastId;
}

bool PortRecords::tagInUse(std::uint16_t tag) const
{
    for (const auto &c : m_connections) {
        if (c->tag == tag)
            return true;
        for (const auto &p : c->pipes)
            if (p->tag == tag)
                return true;
    }
    return false;
}

std::uint16_t PortRecords::nextTag()
{
    // The counter wraps from 65535 to 0, which is stepped over; if a live record still holds 1,
    // the next tag is 2.
    do {
        ++m_lastTag;
    } while (m_lastTag == 0 || tagInUse(m_lastTag));
    return m_lastTag;
}

Connection &PortRecords::addConnection()
{
    auto record = std::make_unique<Connection>();
    record->id = ConnectionId{nextId()};
    record->tag = nextTag();
    m_connections.push_back(std::move(record));
    return *m_connections.back();
}

DataPipe &PortRecords::addPipe(Connection &connection)
{
    auto record = std::make_unique<DataPipe>();
    record->id = DataPipeId{nextId()};
    record->tag = nextTag();
    record->connection = &connection;
    connection.pipes.push_back(std::move(record));
    return *connection.pipes.back();
}

// Destroys the connection's pipes with it, so pointers to them die too. An unknown id changes
// nothing.
void PortRecords::removeConnection(ConnectionId id)
{
    std::erase_if(m_connections, [id](const auto &c) { return c->id == id; });
}

void PortRecords::removePipe(DataPipeId id)
{
    for (auto &c : m_connections)
        std::erase_if(c->pipes, [id](const auto &p) { return p->id == id; });
}

Connection *PortRecords::connection(ConnectionId id)
{
    if (id == kNoConnection)
        return nullptr;
    for (auto &c : m_connections)
        if (c->id == id)
            return c.get();
    return nullptr;
}

DataPipe *PortRecords::pipe(DataPipeId id)
{
    if (id == kNoDataPipe)
        return nullptr;
    for (auto &c : m_connections)
        for (auto &p : c->pipes)
            if (p->id == id)
                return p.get();
    return nullptr;
}

Connection *PortRecords::connectionByPlci(std::uint32_t address)
{
    // An NCCI works as well as a PLCI: 0x00020101 is cut to 0x0101.
    const std::uint32_t plci = address & 0xFFFF;
    // Records with plci still 0 are passed over, so an address whose low half is 0 finds nothing.
    for (auto &c : m_connections)
        if (c->plci != 0 && c->plci == plci)
            return c.get();
    return nullptr;
}

Connection *PortRecords::outgoingByTag(std::uint16_t tag)
{
    for (auto &c : m_connections)
        if (c->has(connection_state::Outgoing) && c->tag == tag)
            return c.get();
    return nullptr;
}

DataPipe *PortRecords::pipeByNcci(Connection &connection, std::uint32_t ncci)
{
    for (auto &p : connection.pipes)
        if (p->ncci != 0 && p->ncci == ncci)
            return p.get();
    return nullptr;
}

DataPipe *PortRecords::openRequestedByTag(Connection &connection, std::uint16_t tag)
{
    for (auto &p : connection.pipes)
        if ((p->state & pipe_state::OpenRequested) && p->tag == tag)
            return p.get();
    return nullptr;
}

} // namespace remote::isdnport
