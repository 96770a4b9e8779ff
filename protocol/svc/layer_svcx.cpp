/*
 * Turns the calls of the layer stack into operations of the bound service interface, and the
 * library's notifications into the stack's IND_CONNECT, IND_DATA and IND_DISCONNECT. Open only
 * begins a connection; SVC_CONNECTED reaches OnRx later, and each SVC_DATARECEIVED leaves a length
 * that the next Read uses up. m_connection ties the two directions together: OnRx passes nothing
 * up for a handle other than this one, and Shut clears it, so late notices of an ended connection
 * find no match. m_openAtStart decides whether the end of a transfer leaves the library open and
 * spares an incoming call.
 */
#include "protocol/svc/layer_svcx.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace protocol {

namespace {

// The format must hold exactly one unsigned conversion such as %u or %08x. A text longer than 63
// characters is cut, not overrun.
std::string WithNumber(const char *format, std::uint32_t value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
    return text;
}

} // namespace

std::uint32_t CLayerPP_SvcX::ServiceIndex(std::uint32_t kind)
{
    // Kinds and service indices are numbered differently: kind 1 (charges) gives index 2 and kind
    // 2 (download) gives 1. A kind past the table, such as 9, falls back to the configuration
    // service.
    static constexpr std::array<std::uint32_t, 4> kIndex = {svc::kServiceConfiguration, svc::kServiceCharges,
                                                            svc::kServiceDownload, svc::kServicePhoneBook};
    return kind < kIndex.size() ? kIndex[kind] : svc::kServiceConfiguration;
}

CLayerPP_SvcX::CLayerPP_SvcX(LayerRegistry &registry, platform::Handle notifyWindow, std::uint32_t *messageVariable,
                             bool openAtStart, std::uint32_t kind, const char *library,
                             svc::SvcLibrary::Loader loader)
    : CLayerPP(registry, 256), m_notifyWindow(notifyWindow), m_messageVariable(messageVariable),
      m_openAtStart(openAtStart), m_library(std::move(loader)), m_kind(kind)
{
    Trace("Constructor().");
    if (m_kind > 3)
        Trace("Constructor() unknown Service use Config as default!");
    // A failed binding does not stop construction. Svc() stays null, and the public operations
    // test for that before they call through it.
    m_binding = m_library.Bind(library != nullptr ? library : kDefaultLibrary, ServiceIndex(m_kind));
    if (Svc() == nullptr)
        Trace("Constructor() m_pSVC NULL-Pointer!");
    if (m_messageVariable == nullptr)
        Trace("Constructor() m_pMsgNofity NULL-Pointer!");
    // Open writes the notification id through m_messageVariable, so the library is not opened
    // without one. A failure here only leaves m_open false, and a later Open() tries again.
    if (m_openAtStart && Svc() != nullptr && m_messageVariable != nullptr) {
        Trace("Contructor() Svc.Open()");
        m_lastResult = Svc()->Open(m_notifyWindow, m_messageVariable, 0);
        if (m_lastResult == 0)
            m_open = true;
        else
            Trace("Open() Svc.Open() fails!");
    }
}

CLayerPP_SvcX::~CLayerPP_SvcX()
{
    Trace("Destructor().");
    TimerStop();
    // Close has to come before Unbind, which releases the interface; no call may go through it
    // after that.
    if (m_open && Svc() != nullptr) {
        Trace("Destructor() Svc.Close()");
        Svc()->Close();
    }
    m_open = false;
    m_connected = false;
    m_library.Unbind();
}

int CLayerPP_SvcX::Open(std::int32_t)
{
    Trace("Open().");
    if (m_messageVariable == nullptr) {
        Trace("Open() m_pMsgNofity NULL-Pointer!");
        return 0;
    }
    if (Svc() == nullptr) {
        Trace("Constructor() m_pSVC NULL-Pointer!");
        return 0;
    }
    // The deferred connect report needs the layer's timer.
    if (!HasTimerSlot()) {
        TraceBase(" Open() No registry slot!");
        return 0;
    }
    // Taken before the library may be opened below, so the deferred report is limited to a library
    // that was open before this call.
    const bool wasOpen = m_open;
    if (!m_open) {
        Trace("Open() Svc.Open()");
        m_lastResult = Svc()->Open(m_notifyWindow, m_messageVariable, 0);
        if (m_lastResult != 0) {
            Trace("Open() Svc.Open() fails!");
            Close();
            return 0;
        }
        m_open = true;
    }
    // The IND_CONNECT of this connection may have gone up before the present stack was linked, so
    // the timer sends it again.
    if (m_connected) {
        if (wasOpen && m_openAtStart)
            TimerStart(kDeferredConnectMs);
        return 1;
    }
    // A connection on its way up (an accepted call) reports itself with SVC_CONNECTED; a second
    // Connect would only set up another one.
    if (m_connection != 0)
        return 1;
    Trace("Open() Svc.Connect()");
    // Cleared before the set-up so that Shut(true) does not spare this outgoing connection as if
    // it were an accepted call.
    m_incoming = false;
    m_lastResult = Svc()->Connect(&m_connection, 0, nullptr, nullptr, 0, 0, m_notifyWindow, 1);
    if (m_lastResult != 0) {
        Trace("Open() Svc.Connect() fails!");
        // With the handle at 0, Close sends no Disconnect for a connection that never began.
        m_connection = 0;
        Close();
        return 0;
    }
    return 1;
}

// The two steps decide separately. With open at start, Close() ends an outgoing connection but
// leaves the library open; without it, both steps run, Disconnect first.
void CLayerPP_SvcX::Shut(bool keepIncoming)
{
    TimerStop();
    // A connection still being set up is ended too, or a later Open would set up a second one.
    if (m_connection != 0 && Svc() != nullptr && !(keepIncoming && m_openAtStart && m_incoming)) {
        Trace("Close() Svc.Disconnect()");
        m_lastResult = Svc()->Disconnect(m_connection, 0);
        // Forgotten whatever Disconnect returned, so the layer can take or set up another
        // connection.
        m_connection = 0;
        m_connected = false;
        m_incoming = false;
    }
    if (m_open && !m_openAtStart && Svc() != nullptr) {
        Trace("Close() Svc.Close()");
        m_lastResult = Svc()->Close();
        m_open = false;
    }
}

int CLayerPP_SvcX::Close(std::int32_t)
{
    Trace("Close().");
    Shut(true);
    return 1;
}

int CLayerPP_SvcX::Disconnect(std::int32_t)
{
    Trace("Disconnect().");
    // A connection still being set up ends without IND_DISCONNECT from here, because the stack was
    // never told that it was up.
    const bool wasConnected = m_connected;
    Shut(false);
    // The library's own disconnect notice names a connection this layer no longer holds, so the
    // stack learns of the end here.
    if (wasConnected && !m_connected)
        PassUp(IND_DISCONNECT);
    return 1;
}

int CLayerPP_SvcX::Read(std::uint8_t *buffer, std::uint32_t size, std::int32_t)
{
    if (!m_connected || Svc() == nullptr) {
        Trace("Read() Not connected!");
        return 0;
    }
    // The length comes from the last SVC_DATARECEIVED and counts once: it is zeroed below, so a
    // second Read without a new notice asks for 0 bytes.
    const std::uint32_t waiting = m_rxLength;
    const std::uint32_t count = std::min(size, waiting);
    m_rxLength = 0;
    const int copied = Svc()->ReceiveData(m_connection, buffer, count, 0);
    if (copied < 0) {
        Trace("Read() Svc.ReceiveData() fails!");
        Discard(waiting - count);
        return 0;
    }
    // Half a frame would put every later reply out of step: a frame longer than the buffer is
    // read to its end and refused.
    if (waiting > size) {
        Trace(WithNumber("Read() frame too long: %u", waiting));
        // With 300 bytes waiting and a buffer of 256, the first 256 are already read, the other 44
        // are dropped here, and the caller gets 0.
        Discard(waiting - count);
        return 0;
    }
    // Keeps the traced and returned length within what was asked for, even if the library reports
    // more.
    const int got = std::min(copied, static_cast<int>(count));
    TraceHex("Read().", buffer, static_cast<std::uint32_t>(got));
    return got;
}

void CLayerPP_SvcX::Discard(std::uint32_t count)
{
    std::array<std::uint8_t, 256> scratch{};
    while (count > 0) {
        const std::uint32_t chunk = std::min<std::uint32_t>(count, scratch.size());
        const int copied = Svc()->ReceiveData(m_connection, scratch.data(), chunk, 0);
        // Ends the loop when the library fails or has less than was announced; otherwise it would
        // never finish.
        if (copied <= 0)
            return;
        // The inner minimum keeps the unsigned count from wrapping below 0.
        count -= std::min(count, static_cast<std::uint32_t>(copied));
    }
}

int CLayerPP_SvcX::Write(const std::uint8_t *buffer, std::uint32_t length, std::int32_t)
{
    TraceHex("Write().", buffer, length);
    if (!m_connected || Svc() == nullptr) {
        Trace("Write() Not connected!");
        return 0;
    }
    // SendData takes the frame whole or fails, so the result is either the full length or 0.
    m_lastResult = Svc()->SendData(m_connection, buffer, length, 0);
    if (m_lastResult != 0) {
        Trace("Write() Svc.SendData() fails!");
        return 0;
    }
    return static_cast<int>(length);
}

void CLayerPP_SvcX::Answer()
{
    Trace("OnRx() Svc.ConnectResp()");
    // Callers have checked Svc() and stored the handle in m_connection. On failure Shut gets
    // false, since true would spare an incoming call with open at start.
    m_lastResult = Svc()->ConnectResp(m_connection, 0, 1, nullptr, nullptr, 0);
    if (m_lastResult != 0) {
        Trace("OnRx() Svc.ConnectResp() fails!");
        // The call was not taken: it must not stay held as the layer's connection.
        Shut(false);
    }
}

void CLayerPP_SvcX::OnRx(std::uint32_t code, std::int32_t, std::uint32_t length, std::uint32_t handle)
{
    Trace("OnRx()");
    // The test for 0 matters because m_connection is 0 while no connection is held, and a notice
    // without a handle would otherwise match.
    const bool mine = handle != 0 && handle == m_connection;
    const auto foreign = [&] { Trace(WithNumber("OnRx() not my connection: 0x%08x", handle)); };
    switch (code) {
    case svc::SVC_CONNECT:
        Trace("OnRx SVC_CONNECT");
        if (!mine || Svc() == nullptr)
            return foreign();
        Answer();
        return;
    case svc::SVC_CONNECT_IND:
        Trace("OnRx SVC_CONNECT_IND");
        // One connection at a time: an offer while another is held is left to the library.
        if (handle == 0 || Svc() == nullptr || (m_connection != 0 && !mine))
            return foreign();
        // Both members are set before Answer, which accepts the call by m_connection and, on
        // failure, clears them again through Shut.
        m_incoming = true;
        m_connection = handle;
        Answer();
        return;
    case svc::SVC_CONNECTED:
        Trace("OnRx SVC_CONNECTED");
        if (!mine)
            return foreign();
        CLayerPP::OnRx(IND_CONNECT, -1, 0, 0);
        return;
    case svc::SVC_DATARECEIVED:
        Trace("OnRx SVC_DATARECEIVED");
        if (!mine)
            return foreign();
        // Stored before IND_DATA goes up, because the layer above may call Read from inside that
        // notice.
        m_rxLength = length;
        CLayerPP::OnRx(IND_DATA, -1, 0, 0);
        return;
    case svc::SVC_DISCONNECT:
    case svc::SVC_DISCONNECT_IND:
        Trace(code == svc::SVC_DISCONNECT ? "OnRx SVC_DISCONNECT" : "OnRx SVC_DISCONNECT_IND");
        if (!mine)
            return foreign();
        // Cleared before the stack hears of the end, so a Close made in response finds no
        // connection to disconnect.
        m_connected = false;
        m_connection = 0;
        m_incoming = false;
        CLayerPP::OnRx(IND_DISCONNECT, -1, 0, 0);
        return;
    case svc::SVC_DATASENT:
        Trace("OnRx SVC_DATASENT");
        return;
    default:
        Trace(WithNumber("OnRx SVC_???: 0x%08x", code));
        return;
    }
}

void CLayerPP_SvcX::OnTimer()
{
    Trace("OnTimer()");
    // Stopping first makes the report a single one. If the connection has ended since,
    // m_connection is 0 and OnRx drops the call below.
    TimerStop();
    // The connection that was up before the transfer began reaches the stack now.
    OnRx(svc::SVC_CONNECTED, -1, 0, m_connection);
}

int CLayerPP_SvcX::SvcExist()
{
    Trace("SvcExist().");
    if (m_open)
        return 1;
    if (Svc() == nullptr) {
        Trace("SvcExist() Svc Object don't exist");
        return 0;
    }
    Trace("SvcExist() Svc.Open()");
    m_lastResult = Svc()->Open(m_notifyWindow, m_messageVariable, 0);
    if (m_lastResult != 0) {
        Trace("SvcExist() Svc.Open() fails!");
        return 0;
    }
    Trace("SvcExist() Svc.Close()");
    // The probe leaves the library closed, as it found it, and m_open untouched. The result of
    // Close does not change the answer.
    m_lastResult = Svc()->Close();
    return 1;
}

int CLayerPP_SvcX::ConfigDialog()
{
    Trace("ConfigDialog()");
    if (Svc() == nullptr)
        return 0;
    m_lastResult = Svc()->ConfigDialog(m_notifyWindow);
    return m_lastResult == 0 ? 1 : 0;
}

} // namespace protocol
