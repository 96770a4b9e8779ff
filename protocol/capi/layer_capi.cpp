/*
 * Carries a data connection over ISDN through a CAPI driver. Open binds the driver, registers an
 * application and, unless listening, sends the connect request; Close undoes this in reverse. In
 * between, the timer poll and the readable descriptor both lead to TakeMessage, which parses one
 * message and passes it to Handle, where indications are answered and events raised. Outgoing
 * messages are all built in m_tx, so each must be put before the next is begun. Received data
 * waits in m_rx for one Read, while written blocks stay in m_queue until the driver confirms them.
 */
#include "protocol/capi/layer_capi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace protocol {

namespace {

// Goes in front of each written block when m_headerFlag is set; Read then demands it and strips
// it.
constexpr std::uint8_t kLayer3Header[] = {0x10, 0x00, 0x00};
constexpr unsigned kMaxLogicalConnections = 2;
constexpr unsigned kMaxDataBlocks = 4;
constexpr unsigned kMaxDataLength = 1024;
// Messages taken in one go; the descriptor stays readable for the rest, so a driver that
// keeps sending cannot hold the loop.
constexpr int kMaxMessagesPerWake = 64;

// A text that is too long is replaced by an empty one, not cut, so no shortened number is ever
// dialled.
std::string Field(std::string_view text)
{
    return text.size() <= CLayerPP_Capi::kMaxText ? std::string(text) : std::string();
}

} // namespace

CLayerPP_Capi::CLayerPP_Capi(LayerRegistry &registry, bool listen, std::string_view callingNumber,
                             std::string_view calledNumber, std::string_view callingSubaddress,
                             std::string_view calledSubaddress, std::uint16_t cip, bool headerFlag,
                             NotifyCallback notify, Binder binder)
    : CLayerPP(registry, 256), m_listen(listen), m_callingNumber(Field(callingNumber)),
      m_calledNumber(Field(calledNumber)), m_callingSubaddress(Field(callingSubaddress)),
      m_calledSubaddress(Field(calledSubaddress)), m_cip(cip), m_headerFlag(headerFlag),
      m_notify(std::move(notify)), m_binder(std::move(binder))
{
    Trace("Constructor().");
}

// Close sends and releases nothing while m_open is false, so it also suits a layer that is already
// closed.
CLayerPP_Capi::~CLayerPP_Capi()
{
    Trace("Destructor().");
    Close(kUnused);
}

CLayerPP_Capi::Binder CLayerPP_Capi::DefaultBinder()
{
    return [](platform::capi::BindError *error) { return platform::capi::bindLibrary(error); };
}

bool CLayerPP_Capi::CAPI_OpenDll()
{
    Trace("CAPI_OpenDll()");
    platform::capi::BindError error;
    // Without a binder the layer has no driver, and Open fails just as it does when the library
    // cannot be bound.
    m_capi = m_binder ? m_binder(&error) : nullptr;
    if (m_capi)
        return true;
    if (error.kind == platform::capi::BindError::FunctionMissing)
        Trace("CAPI_OpenDll() GetProcAddress() fails!");
    else
        Trace("CAPI_OpenDll() LoadLibrary(CAPI.DLL) fails!");
    return false;
}

void CLayerPP_Capi::CAPI_CloseDll()
{
    Trace("CAPI_CloseDll()");
    m_capi.reset();
}

// Returns 1 once the application is registered and the polling set up, and 0 on failure or when
// already open. The connection itself comes later and is reported by IND_CONNECT.
int CLayerPP_Capi::Open(std::int32_t)
{
    Trace("Open().");
    if (m_open)
        return 0;
    // Without a registry slot the 100 ms poll would never run.
    if (!HasTimerSlot()) {
        TraceBase(" Open() No registry slot!");
        return 0;
    }
    if (!CAPI_OpenDll()) {
        Trace("Open() CAPI_DllOpen() fails!");
        return 0;
    }
    // 0 is "installed": the result is an error code, not a flag.
    if (m_capi->isInstalled() != 0) {
        Trace("Open() CAPI_INSTALLED() fails!");
        // m_open is still false, so Close sends no disconnect and releases no application; it just
        // lets the driver go.
        Close(kUnused);
        return 0;
    }
    unsigned applId = 0;
    if (m_capi->registerApplication(kMaxLogicalConnections, kMaxDataBlocks, kMaxDataLength, &applId) != 0) {
        Trace("Open() CAPI_REGISTER() fails!");
        Close(kUnused);
        return 0;
    }
    m_applId = applId;
    m_capi->getManufacturer(kController, &m_manufacturer);
    m_capi->getSerialNumber(kController, &m_serialNumber);
    m_capi->getVersion(kController, &m_version);

    m_plci = m_ncci = 0;
    m_rxLength = 0;
    // Reset before the connect request, so that nothing from an earlier connection is left when
    // the first messages arrive.
    m_queue.Reset();
    if (!m_listen)
        SendConnectReq();
    TimerStart(kPollMs);
    // The descriptor is asked for by application id, so this has to follow the registration.
    // Without a timer host m_watching keeps its value and the timer poll alone fetches the
    // messages.
    if (LayerTimerHost *host = Registry().TimerHost())
        m_watching = host->WatchReadable(static_cast<unsigned>(Slot()), m_capi->messageDescriptor(m_applId));
    m_open = true;
    return 1;
}

int CLayerPP_Capi::Close(std::int32_t)
{
    Trace("Close().");
    if (m_open) {
        // Cleared first, so a further Close skips this block and the application is released once.
        m_open = false;
        m_connected = false;
        m_rxLength = m_txLength = 0;
        m_queue.Reset();
        // The disconnect needs both the driver and the application id, so it goes out before
        // release and before m_applId is cleared.
        SendAddressed(capi::command::Disconnect, capi::subcommand::Req, kRequestNumber, m_plci, 1);
        if (m_capi)
            m_capi->release(m_applId);
        m_applId = 0;
    }
    TimerStop();
    // The descriptor came from the driver, so the host stops watching it before the driver is
    // dropped below.
    if (m_watching) {
        if (LayerTimerHost *host = Registry().TimerHost())
            host->StopWatching(static_cast<unsigned>(Slot()));
        m_watching = false;
    }
    CAPI_CloseDll();
    return 1;
}

void CLayerPP_Capi::SendConnectReq()
{
    capi::ConnectParameters p;
    p.controller = kController;
    p.cip = m_cip;
    p.calledNumber = m_calledNumber;
    p.callingNumber = m_callingNumber;
    p.calledSubaddress = m_calledSubaddress;
    p.callingSubaddress = m_callingSubaddress;
    Put(capi::CodeConnectReq(m_tx, std::uint16_t(m_applId), kRequestNumber, p));
}

// Codes a message of an address and a number of empty structures, one zero byte each. The
// disconnect request with one of them is 8 + 4 + 1 = 13 bytes.
void CLayerPP_Capi::SendAddressed(std::uint8_t command, std::uint8_t subcommand, std::uint16_t number,
                                  std::uint32_t address, int emptyStructs)
{
    capi::MessageWriter w(m_tx, std::uint16_t(m_applId), command, subcommand, number);
    w.U32(address);
    for (int i = 0; i < emptyStructs; ++i)
        w.EmptyStruct();
    Put(w.Finish());
}

// A response repeats the message number of its indication, unlike the requests, which all carry
// kRequestNumber.
void CLayerPP_Capi::Respond(std::uint8_t command, std::uint16_t number, std::uint32_t address)
{
    SendAddressed(command, capi::subcommand::Resp, number, address, 0);
}

// Sends the first length bytes of m_tx, where the caller has just built the message. A length of
// 0, which Finish gives for a message that did not fit, never reaches the driver and yields
// IllegalCommand, as does a layer without a driver.
unsigned CLayerPP_Capi::Put(std::size_t length, std::span<const std::uint8_t> data)
{
    const unsigned result = m_capi && length != 0
        ? m_capi->putMessage(m_applId, std::span<const std::uint8_t>(m_tx.data(), length), data)
        : platform::capi::IllegalCommand;
    if (result != 0)
        Trace("CAPI_PUT_MESSAGE() fails!");
    m_txLength = std::uint32_t(length);
    return result;
}

// A callback takes the place of OnRx: when one is set, the event does not go through this layer's
// OnRx from here.
void CLayerPP_Capi::Raise(std::uint32_t event)
{
    if (m_notify)
        m_notify(event, -1);
    else
        OnRx(event, -1, 0, 0);
}

void CLayerPP_Capi::OnRx(std::uint32_t event, std::int32_t word1, std::uint32_t word2, std::uint32_t word3)
{
    if (event == IND_CONNECT)
        Trace("OnRx CONNECT");
    else if (event == IND_DATA)
        Trace("OnRx DATA");
    else if (event == IND_DISCONNECT)
        Trace("OnRx DISCONNECT");
    CLayerPP::OnRx(event, word1, word2, word3);
}

void CLayerPP_Capi::OnTimer()
{
    TakeWaitingMessages();
}

void CLayerPP_Capi::OnReadable()
{
    TakeWaitingMessages();
}

void CLayerPP_Capi::TakeWaitingMessages()
{
    // A message may close the layer (a disconnect), which lets the driver go.
    for (int i = 0; i < kMaxMessagesPerWake && m_capi && TakeMessage(); ++i) {
    }
}

bool CLayerPP_Capi::TakeMessage()
{
    platform::capi::Message raw;
    if (m_capi->getMessage(m_applId, &raw) != 0)
        return false;
    const auto message = capi::ParseMessage(raw.bytes);
    // Taken from the raw bytes because a malformed message has no parsed form to ask; both bytes
    // exist once there are more than 5.
    const std::uint8_t command = raw.bytes.size() > 5 ? raw.bytes[4] : 0;
    const std::uint8_t subcommand = raw.bytes.size() > 5 ? raw.bytes[5] : 0;
    const char *name = capi::MessageName(command, subcommand);
    char unknown[32];
    // A known pair in a malformed message is shown as unknown too. Command 02 with subcommand 90
    // reads "UNKNOWN STATE 0290".
    if (!name || !message) {
        std::snprintf(unknown, sizeof unknown, "UNKNOWN STATE %04X", unsigned(command << 8 | subcommand));
        name = unknown;
    }
    if (!message) {
        // Malformed: shown whole in the trace, never acted on.
        TraceHex(name, raw.bytes.data(), std::uint32_t(raw.bytes.size()));
        // True although nothing was handled, so that the messages queued behind a malformed one
        // are still fetched.
        return true;
    }
    Trace(name);
    Handle(*message, raw);
    return true;
}

// Answers a message and follows the call: CONNECT_CONF brings the PLCI, CONNECT_ACTIVE_IND makes
// the calling side request the B3 connection, and CONNECT_B3_ACTIVE_IND raises IND_CONNECT.
// Responses go out before Raise, because the receiver of an event may close the layer and the
// driver would then be gone. Other messages are ignored here.
void CLayerPP_Capi::Handle(const capi::ReceivedMessage &m, const platform::capi::Message &raw)
{
    using namespace capi::command;
    const bool conf = m.subcommand == capi::subcommand::Conf;
    const bool ind = m.subcommand == capi::subcommand::Ind;

    if (m.command == Connect && conf) {
        m_plci = m.address;
    } else if (m.command == ConnectActive && ind) {
        Respond(ConnectActive, m.number, m.address);
        if (!m_listen)
            SendAddressed(ConnectB3, capi::subcommand::Req, kRequestNumber, m.address, 1); // empty NCPI
    } else if (m.command == ConnectB3 && ind) {
        m_ncci = m.address;
        capi::MessageWriter w(m_tx, std::uint16_t(m_applId), ConnectB3, capi::subcommand::Resp, m.number);
        w.U32(m_ncci).U16(0).EmptyStruct(); // reject 0, empty NCPI
        Put(w.Finish());
    } else if (m.command == ConnectB3Active && ind) {
        m_ncci = m.address;
        Respond(ConnectB3Active, m.number, m.address);
        Raise(IND_CONNECT);
    } else if (m.command == DataB3 && ind) {
        m_ncci = m.address;
        // Data longer than the receive buffer, or not as long as announced, is dropped.
        const bool fits = raw.data.size() == m.dataLength && raw.data.size() <= m_bufferSize;
        // A dropped block is still answered and still raises IND_DATA; the length 0 makes Read
        // return 0 for it. A block not yet read is replaced by the next one.
        m_rxLength = fits ? std::uint32_t(raw.data.size()) : 0;
        // Copied before the response is sent, since in CAPI DATA_B3_RESP hands the data buffer
        // back to the driver.
        if (fits)
            std::copy(raw.data.begin(), raw.data.end(), m_rx.begin());
        m_rxDataHandle = m.dataHandle;
        capi::MessageWriter w(m_tx, std::uint16_t(m_applId), DataB3, capi::subcommand::Resp, m.number);
        w.U32(m_ncci).U16(m_rxDataHandle);
        Put(w.Finish());
        Raise(IND_DATA);
    } else if (m.command == DataB3 && conf) {
        if (m.info != 0)
            Trace("Data not accepted!");
        // The handle comes from outside: only a slot of ours is released.
        if (m.dataHandle < m_queue.Slots())
            m_queue.Release(m.dataHandle);
    } else if (m.command == DisconnectB3 && ind) {
        Respond(DisconnectB3, m.number, m.address);
    } else if (m.command == Disconnect && ind) {
        Respond(Disconnect, m.number, m.address);
        // Frees blocks still waiting for a confirmation, so a later connection starts with all
        // slots.
        m_queue.Reset();
        Raise(IND_DISCONNECT);
    }
}

int CLayerPP_Capi::Read(std::uint8_t *buffer, std::uint32_t size, std::int32_t)
{
    Trace("Read().");
    if (!m_connected) {
        Trace("Read() Not connected!");
        return 0;
    }
    const std::uint32_t header = m_headerFlag ? sizeof kLayer3Header : 0;
    const std::uint32_t length = m_rxLength;
    m_rxLength = 0; // taken or dropped: it is read once
    // The size is compared with the whole block, header included: 13 received bytes need a size of
    // 13, although 10 are copied. More than 2 bytes also means that the 3 header bytes can be
    // compared and subtracted without wrapping.
    const bool usable = length <= size && length > 2 &&
        (!m_headerFlag || std::equal(std::begin(kLayer3Header), std::end(kLayer3Header), m_rx.begin()));
    if (!usable || buffer == nullptr)
        return 0;
    std::memcpy(buffer, m_rx.data() + header, length - header);
    TraceHex("Read().", buffer, length - header);
    return int(length - header);
}

int CLayerPP_Capi::Write(const std::uint8_t *buffer, std::uint32_t length, std::int32_t)
{
    TraceHex("Write().", buffer, length);
    if (!m_connected) {
        Trace("Write() Not connected!");
        return 0;
    }
    const std::uint32_t header = m_headerFlag ? sizeof kLayer3Header : 0;
    if (buffer == nullptr || length + header > m_bufferSize)
        return 0;
    // With every slot still waiting for its DATA_B3_CONF the block is refused.
    const int slot = m_queue.Alloc(length + header);
    if (slot < 0)
        return 0;
    // The request carries just the address of the block, so the bytes must stay in the slot until
    // DATA_B3_CONF releases it. With the header flag, 10 bytes from the caller take a slot of 13.
    std::vector<std::uint8_t> &block = *m_queue.Get(std::size_t(slot));
    std::copy(std::begin(kLayer3Header), std::begin(kLayer3Header) + header, block.begin());
    std::copy(buffer, buffer + length, block.begin() + header);

    capi::MessageWriter w(m_tx, std::uint16_t(m_applId), capi::command::DataB3, capi::subcommand::Req,
                          kRequestNumber);
    // The 32-bit pointer field is 0 because the real address follows in the 64-bit field at the
    // end, making the message 30 bytes long.
    w.U32(m_ncci).U32(0).U16(std::uint16_t(block.size())).U16(std::uint16_t(slot)).U16(0);
    w.U64(reinterpret_cast<std::uintptr_t>(block.data()));
    if (Put(w.Finish(), block) != 0) {
        // Not sent, so no DATA_B3_CONF will free the slot: free it now and say so.
        m_queue.Release(std::size_t(slot));
        return 0;
    }
    // Counts the caller's bytes alone, without the header. It means that the driver took the
    // block, not that it was confirmed.
    return int(length);
}

} // namespace protocol
