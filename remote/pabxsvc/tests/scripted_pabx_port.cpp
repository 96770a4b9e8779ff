/*
 * Turns the calls made on the port into queued events and delivers them later as CAPI
 * notifications from the message loop. Line takes the calls, Queue stores an event and posts one
 * wake-up message, and Deliver empties the queue towards the master window. Blocks the PC sends
 * also pass through FromPc, which plays the PABX and queues its replies by way of Answer. There is
 * one connection, one pipe, one window and one parameter for everything, so the last value set is
 * the one the next notification uses.
 */
#include "remote/pabxsvc/tests/scripted_pabx_port.h"

#include "platform/messaging.h"

namespace pabxsvc::testing {

namespace {
// The same ids serve incoming and outgoing calls, so this port can carry one line at a time.
constexpr remote::ConnectionId kLine{0x201};
constexpr remote::DataPipeId kLinePipe{0x20201};
// Blocks to the PC start with these three bytes, and session messages have kDataTpdu behind them.
// That puts a session message at offset 6, where FromPc looks for it in the other direction too.
const std::vector<std::uint8_t> kLayer3{0x10, 0x00, 0x00};
const std::vector<std::uint8_t> kDataTpdu{0x02, 0xF0, 0x80};
} // namespace

// The port's calls: the recording double, with the PABX's answers queued.
class ScriptedPabxPort::Line final : public remote::CIsdnportWnd {
public:
    explicit Line(ScriptedPabxPort &owner) : m_owner(owner) {}
    // The count is not kept: ScriptedPabxPort owns the Line, and Release never deletes it.
    long AddRef() override { return 1; }
    long Release() override { return 1; }
    int Construct(remote::Hwnd, remote::Hwnd, int) override { return 1; }
    int Config(remote::Hwnd) override { return 0; }
    std::uint32_t Alert(remote::ConnectionId) override { return 0; }
    // Queues no event and ignores the window. For an incoming call the master window becomes known
    // through SetParameter on the connection, which has to come before the first delivery.
    std::uint32_t AnswerConnect(remote::ConnectionId, std::uint16_t, remote::Hwnd, std::uintptr_t, char *,
                                std::uint32_t) override
    {
        return 0;
    }
    std::uint32_t Connect(remote::Hwnd window, std::uintptr_t parameter, remote::ConnectionId *out, char *, char *,
                          std::uint8_t *, std::uint8_t *, std::uint32_t) override
    {
        // Window and parameter are stored before the event is queued, because Deliver reads them
        // when it sends and not when the event is made.
        m_owner.m_master = window;
        m_owner.m_parameter = parameter;
        *out = kLine;
        m_owner.Queue({remote::CapiEvent::Connected, 0, 0, {}});
        return 0;
    }
    std::uint32_t GetInfo(remote::ConnectionId) override { return 0; }
    std::uint32_t SelectBProtocol(remote::ConnectionId, std::uint32_t) override { return 0; }
    std::uint32_t DisConnect(remote::ConnectionId) override
    {
        // The observer hears of the disconnect at once; the master gets its notification only from
        // the loop.
        if (m_owner.onEvent)
            m_owner.onEvent("disconnect");
        m_owner.Queue({remote::CapiEvent::Disconnected, 0x3400, 0, {}});
        return 0;
    }
    // The window and parameter given here are ignored, so the pipe's events go out with the
    // connection's values until SetParameter changes them.
    std::uint32_t OpenDataPipe(remote::ConnectionId, remote::DataPipeId *out, remote::Hwnd, std::uintptr_t) override
    {
        *out = kLinePipe;
        m_owner.Queue({remote::CapiEvent::DataPipeOpened, 0, 0, {}});
        return 0;
    }
    std::uint32_t AnswerDataPipeOpen(remote::DataPipeId, std::uint16_t, remote::Hwnd, std::uintptr_t) override
    {
        return 0;
    }
    std::uint32_t FacilityRequest(std::uint32_t, std::uint16_t, std::uint8_t *) override { return 0; }
    std::uint32_t ResetDataPipe(remote::DataPipeId) override { return 0; }
    std::uint32_t CloseDataPipe(remote::DataPipeId) override { return 0; }
    std::uint32_t SendData(remote::DataPipeId, const void *data, std::uint16_t length, std::uint16_t handle,
                           std::uint16_t) override
    {
        const auto *bytes = static_cast<const std::uint8_t *>(data);
        // The confirmation is queued ahead of the PABX's reply, so the PC sees its block as sent,
        // with its own handle, before any answer to it.
        m_owner.Queue({remote::CapiEvent::DataPipeSent, 0, handle, {}});
        // The bytes are copied into a vector here, so the caller's buffer is not needed after the
        // call.
        m_owner.FromPc({bytes, bytes + length});
        return 0;
    }
    int GetCapiErrorText(std::uint16_t info, char *text) override
    {
        std::snprintf(text, remote::kCapiErrorTextSize, "Fehler 0x%04X", info);
        return 1;
    }
    std::uint32_t GetCallingNumber(remote::ConnectionId, char *text) override { return Copy("0301", text); }
    std::uint32_t GetCalledNumber(remote::ConnectionId, char *text) override { return Copy("22", text); }
    std::uint32_t GetConnectedNumber(remote::ConnectionId, char *text) override { return Copy("", text); }
    std::uint32_t GetConnectionType(remote::ConnectionId, std::uint32_t *type) override
    {
        *type = 2;
        return 0;
    }
    // Only the parameter is taken over, and the window is left as it was. Connection and pipe
    // share the one parameter, so this replaces the connection's as well.
    std::uint32_t SetParameter(remote::DataPipeId, remote::Hwnd, std::uintptr_t parameter) override
    {
        m_owner.m_parameter = parameter;
        return 0;
    }
    std::uint32_t SetParameter(remote::ConnectionId, remote::Hwnd window, std::uintptr_t parameter) override
    {
        m_owner.m_master = window;
        m_owner.m_parameter = parameter;
        return 0;
    }
    std::uint32_t GetMsgParameter(remote::DataPipeId, std::uintptr_t *parameter) override
    {
        *parameter = m_owner.m_parameter;
        return 0;
    }
    std::uint32_t GetMsgParameter(remote::ConnectionId, std::uintptr_t *parameter) override
    {
        *parameter = m_owner.m_parameter;
        return 0;
    }
    std::uint32_t GetCalledSubAddress(remote::ConnectionId, std::uint8_t *, std::uint32_t) override { return 0; }
    std::uint32_t GetCallingSubAddress(remote::ConnectionId, std::uint8_t *, std::uint32_t) override { return 0; }

private:
    // The caller's buffer must have room for kIsdnNumberSize bytes; a longer number would be cut
    // and still end in a zero.
    static std::uint32_t Copy(const char *number, char *text)
    {
        std::snprintf(text, remote::kIsdnNumberSize, "%s", number);
        return 0;
    }
    ScriptedPabxPort &m_owner;
};

// Line gets a reference to an object still under construction, which works because its constructor
// only stores it.
ScriptedPabxPort::ScriptedPabxPort(platform::MessageId capiNotification, std::uint8_t serviceCode)
    : m_line(std::make_unique<Line>(*this)), m_capiNotification(capiNotification),
      m_serviceCode(serviceCode)
{
    // A message target of the port's own, so that delivery starts from the loop and never from
    // within a port call.
    m_kick = std::make_unique<platform::CallbackTarget>("ScriptedPabx", "", [this](const platform::Message &) {
        Deliver();
        return platform::LResult{0};
    });
}

// Defined here, where Line is a complete type; the unique_ptr in the header cannot delete it from
// the forward declaration alone.
ScriptedPabxPort::~ScriptedPabxPort() = default;

remote::CIsdnportWnd &ScriptedPabxPort::Port() { return *m_line; }

// Only names the ids. No event is queued, so the caller has to hand the call to the master itself.
remote::ConnectionId ScriptedPabxPort::IncomingCall() { return kLine; }
remote::DataPipeId ScriptedPabxPort::IncomingPipe() { return kLinePipe; }

// However many events are waiting, one wake-up message is under way. If posting fails, m_kicked
// stays false, the event stays queued, and the next Queue tries again.
void ScriptedPabxPort::Queue(Event event)
{
    m_events.push_back(std::move(event));
    if (!m_kicked)
        m_kicked = platform::postMessage(m_kick->handle(), platform::kMsgUser, 0, 0);
}

void ScriptedPabxPort::Deliver()
{
    // Cleared before the loop, so that an event queued during a send posts a new wake-up. The loop
    // usually takes that event along already, and the later wake-up then finds the queue empty.
    m_kicked = false;
    while (!m_events.empty()) {
        // The event leaves the queue before it is sent, because the master may call the port again
        // from inside the send and add further events.
        Event event = std::move(m_events.front());
        m_events.pop_front();
        const platform::WParam wParam = remote::MakeCapiNotification(event.event, event.info);
        if (event.event == remote::CapiEvent::DataPipeSent || event.event == remote::CapiEvent::DataPipeReceive) {
            // The record and its bytes live only as long as this send, so a receiver that needs
            // the data later must copy it.
            remote::DataPipeReceiveRecord record{m_parameter, event.handle,
                                                 static_cast<std::uint16_t>(event.bytes.size()), 0,
                                                 event.bytes.empty() ? nullptr : event.bytes.data()};
            platform::sendMessage(m_master, m_capiNotification, wParam, reinterpret_cast<platform::LParam>(&record));
        } else {
            platform::sendMessage(m_master, m_capiNotification, wParam, m_parameter);
        }
    }
}

void ScriptedPabxPort::Answer(const std::vector<std::uint8_t> &session)
{
    std::vector<std::uint8_t> block = kLayer3;
    // Four bytes starting with 0x03 are the transport's own answer and go without the data header,
    // as 10 00 00 03 01 code 00. A session message cannot be mistaken for it: a length with high
    // byte 0x03 means at least 770 bytes in all.
    if (!(session.size() == 4 && session[0] == 0x03))
        block.insert(block.end(), kDataTpdu.begin(), kDataTpdu.end());
    block.insert(block.end(), session.begin(), session.end());
    Queue({remote::CapiEvent::DataPipeReceive, 0, 1, std::move(block)});
}

void ScriptedPabxPort::SendToService(std::uint8_t sessionRef, const std::vector<std::uint8_t> &data)
{
    // The length has its high byte first and counts type and reference as well as the data. Three
    // bytes for reference 5 give 00 05 03 05 and then the data.
    std::vector<std::uint8_t> message{static_cast<std::uint8_t>((data.size() + 2) >> 8),
                                      static_cast<std::uint8_t>(data.size() + 2), 0x03, sessionRef};
    message.insert(message.end(), data.begin(), data.end());
    Answer(message);
}

void ScriptedPabxPort::NameService(std::uint8_t serviceCode) { Answer({0x03, 0x01, serviceCode, 0x00}); }

void ScriptedPabxPort::FromPc(const std::vector<std::uint8_t> &block)
{
    // Whatever the PC asked for, the answer names the service code given to the constructor.
    if (block.size() >= 7 && block[3] == 0x03 && block[4] == 0x01) { // connect request
        Answer({0x03, 0x01, m_serviceCode, 0x00});
        return;
    }
    // Ten bytes are the six in front plus a session header of four: two for the length, then type
    // and reference. Anything shorter or of another type is dropped without an answer.
    if (block.size() < 10 || block[3] != 0x02)
        return;
    const std::vector<std::uint8_t> session(block.begin() + 6, block.end());
    const std::uint8_t type = session[2];
    const std::uint8_t ref = session[3];
    if (type == 0x03) {
        const std::vector<std::uint8_t> data(session.begin() + 4, session.end());
        // The observer sees the data before its echo is queued.
        if (onData)
            onData(ref, data);
        SendToService(ref, data);
        return;
    }
    // The user id is read at offset 7, so login and logout need at least eight bytes.
    if (session.size() < 8)
        return;
    const std::uint8_t userId = session[7];
    if (type == 0x01) {
        // The user name follows the user id: 01 <length> <text>.
        const bool refused = session.size() >= 19 && std::string(session.begin() + 11, session.begin() + 18) ==
                                                          std::string("refused");
        if (onEvent)
            onEvent("login");
        // Both answers consist of elements with a tag, a two-byte length and a value. The refusal
        // carries reference 0 and the error 0x2A and uses up no reference; a good login takes the
        // next one, starting at 7. The leading lengths 0x0E and 0x0D count the bytes behind them,
        // 14 and 13.
        if (refused)
            Answer({0x00, 0x0E, 0x04, 0x00, 0x03, 0x00, 0x01, 0x02, 0x04, 0x00, 0x01, 0x2A, 0x05, 0x00, 0x01, userId});
        else
            Answer({0x00, 0x0D, 0x04, m_nextRef++, 0x03, 0x00, 0x01, 0x01, 0x04, 0x00, 0x00, 0x05, 0x00, 0x01, userId});
    } else if (type == 0x02) {
        if (onEvent)
            onEvent("logout");
        Answer({0x00, 0x0C, 0x04, ref, 0x03, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00});
    }
}

} // namespace pabxsvc::testing
