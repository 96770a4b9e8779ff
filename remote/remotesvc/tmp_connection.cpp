/*
 * Drives one identification dialogue from the incoming call to its hand-over or disconnection. The
 * constructor enters the call in the chain and the state list; after that the pipe's events and a
 * single timer move it on. Each query advances m_nextIdentifier, which the timeout handler reads
 * to choose between another query and giving up. A reply that matches the expected frame yields
 * the service code, which is offered to the libraries together with the connection and its pipe.
 */
#include "remote/remotesvc/tmp_connection.h"

#include "platform/strings.h"
#include "remote/remotesvc/rsres_ids.h"
#include "remote/statview/state_trace.h"

#include <cstring>

namespace remotesvc {
namespace {

// One id serves both the wait for the pipe and the wait for a reply, as the two never run at once.
constexpr std::uint64_t kTimerId = 1;
constexpr std::uint8_t kIdentifiers[] = {0x80, 0x90};
// A reply must begin with the same five bytes as the query; its sixth byte is the service code.
constexpr std::uint8_t kReplyHead[] = {0x10, 0x00, 0x00, 0x03, 0x01};

} // namespace

CTmpConnection::CTmpConnection(statview::StateTracer &trace, const platform::StringTable &texts,
                               remote::CIsdnportWnd &port, remote::StateList &states, ServiceLibraries &libraries,
                               remote::ConnectionId connection, std::uint32_t id, remote::CChainLink *&chain)
    : CChainLink(trace, id), MessageTarget("CTmpConnection", "TmpConnection"), m_traceRef(trace), m_texts(texts),
      m_port(port), m_states(states), m_libraries(libraries), m_connection(connection)
{
    Link(chain);
    char calling[remote::kIsdnNumberSize] = {};
    m_port.GetCallingNumber(connection, calling);
    // Ends the text within the buffer even if the number fills it completely.
    calling[sizeof calling - 1] = '\0';
    const int row = m_states.AddRow(m_texts.text(kStrIdentifyService), 0, remote::StateRowData::temporaryConnection(this));
    m_states.SetText(row, 2, calling);
    m_states.SetText(row, 3, m_texts.text(kStrIncoming));
    m_states.SetText(row, 4, m_texts.text(kStrIdentifying));
}

CTmpConnection::~CTmpConnection()
{
    StopTimer();
    // The row is looked up by this object, not by a remembered index, since other rows may have
    // been added or deleted meanwhile.
    const int row = m_states.FindRow(remote::StateRowData::temporaryConnection(this));
    if (row >= 0)
        m_states.DeleteRow(row);
}

void CTmpConnection::StartWaitingForPipe() { StartTimer(kWaitForPipeMs); }

void CTmpConnection::AnswerDataPipe(remote::DataPipeId pipe)
{
    m_pipe = pipe;
    m_port.AnswerDataPipeOpen(pipe, 0, 0, 0);
    StartTimer(kWaitForPipeMs);
}

void CTmpConnection::SendIdentificationQuery()
{
    // -1 means that no query has been sent yet.
    if (m_nextIdentifier < 0)
        m_nextIdentifier = 0;
    if (m_nextIdentifier >= static_cast<int>(std::size(kIdentifiers)))
        return;
    const std::uint8_t identifier = kIdentifiers[m_nextIdentifier];
    m_traceRef.StateTrace(2, "SendIdentificationQuery: protocol identifier 0x%2.2X", identifier);
    // The query is a member, so the buffer passed to SendData outlives this call.
    m_query = {0x10, 0x00, 0x00, 0x03, 0x01, identifier, 0x00};
    ++m_nextIdentifier;
    if (m_port.SendData(m_pipe, m_query.data(), static_cast<std::uint16_t>(m_query.size()), 0, 0) == 0)
        StartTimer(kWaitForReplyMs);
}

bool CTmpConnection::ReceiveIdentificationData(const remote::DataPipeReceiveRecord &record)
{
    StopTimer();
    // Length and pointer are tested before memcmp, so a short or empty record is never read.
    if (record.length == 7 && record.data && std::memcmp(record.data, kReplyHead, sizeof kReplyHead) == 0) {
        const std::uint32_t code = record.data[5];
        if (HandOverCall(m_libraries, m_connection, m_pipe, nullptr, nullptr, nullptr, code))
            return true;
        m_traceRef.StateTrace(1, "No Service found for code 0x%8.8X", code);
        m_port.DisConnect(m_connection);
        return false;
    }
    Fail(kStrBadReply);
    return false;
}

platform::LResult CTmpConnection::onMessage(const platform::Message &message)
{
    if (message.id != platform::kMsgTimer || message.wParam != kTimerId)
        return 0;
    StopTimer();
    // After the first query the index is 1, so a timeout sends 0x90. At 2 both are used up, and at
    // -1 the pipe wait ran out before any query; both end the call.
    if (m_nextIdentifier == 0 || m_nextIdentifier == 1)
        SendIdentificationQuery();
    else
        Fail(kStrNoReply);
    return 0;
}

void CTmpConnection::StopTimer()
{
    if (m_timer)
        killTimer(kTimerId);
    m_timer = false;
}

void CTmpConnection::StartTimer(std::int64_t ms)
{
    // A new wait replaces the running one instead of adding to it.
    StopTimer();
    m_timer = setTimer(kTimerId, ms);
}

void CTmpConnection::Fail(unsigned text)
{
    const int row = m_states.FindRow(remote::StateRowData::temporaryConnection(this));
    m_states.SetText(row, 4, m_texts.text(text));
    m_port.DisConnect(m_connection);
}

} // namespace remotesvc
