/*
 * Binds six entry points of a link library at run time and moves blocks through them for the layer
 * above. Open resolves the functions, opens the service number given by LinkUp, and stores the
 * notification's message id in the caller's variable. Whoever receives that message feeds it to
 * OnRx, whose base version sets m_connected; until then Read and Write refuse to call the library.
 * Close, reached directly or through a disconnect event, drops the flags, the service and the
 * bindings together.
 */
#include "protocol/cti/layer_cti.h"

#include "protocol/layer_events.h"

namespace protocol {

CLayerPP_Cti::CLayerPP_Cti(LayerRegistry &registry, platform::Handle notifyWindow, std::uint32_t *messageId,
                           Loader loader)
    : CLayerPP(registry, 256), m_notifyWindow(notifyWindow), m_messageId(messageId), m_loader(std::move(loader))
{
    Trace("Constructor().");
}

CLayerPP_Cti::~CLayerPP_Cti()
{
    Trace("Destructor().");
}

CLayerPP_Cti::Loader CLayerPP_Cti::LinkDriverLoader()
{
    return [](platform::Library &library) { return library.load("LINKDRV.DLL"); };
}

CLayerPP_Cti::Loader CLayerPP_Cti::LinkConfigLoader()
{
    return [](platform::Library &library) { return library.load("LINKCFG.DLL"); };
}

int CLayerPP_Cti::VEMU2_OpenDll()
{
    Trace("VEMU2_OpenDll()");
    // An empty std::function tests false, so a missing loader fails the same way as a library that
    // does not load.
    if (!m_loader || !m_loader(m_library)) {
        Trace("VEMU2_OpenDll() LoadLibrary(LINKDRV.DLL) fails!");
        return 0;
    }
    m_openConnection = m_library.function<OpenConnectionFn>("VEMU2_OpenConnection");
    m_closeConnection = m_library.function<CloseConnectionFn>("VEMU2_CloseConnection");
    m_enableNotification = m_library.function<EnableNotificationFn>("VEMU2_EnableNotification");
    m_sendData = m_library.function<SendDataFn>("VEMU2_SendData");
    m_receiveData = m_library.function<ReceiveDataFn>("VEMU2_ReceiveData");
    m_getState = m_library.function<GetStateFn>("VEMU2_GetState");
    // All six are required, even the state query, because AskState calls its pointer without a
    // null test.
    if (!m_openConnection || !m_closeConnection || !m_enableNotification || !m_sendData || !m_receiveData ||
        !m_getState) {
        Trace("VEMU2_OpenDll() GetProcAddress() fails!");
        VEMU2_CloseDll();
        return 0;
    }
    // The link library leaves a watch on the caller's loop behind; its code must stay mapped
    // after the layer lets the library go.
    m_library.pin();
    return 1;
}

int CLayerPP_Cti::VEMU2_CloseDll()
{
    Trace("VEMU2_CloseDll()");
    // The pointers lead into the library, so they are cleared along with it; Read, Write and Close
    // test them for null before calling.
    m_openConnection = nullptr;
    m_closeConnection = nullptr;
    m_enableNotification = nullptr;
    m_sendData = nullptr;
    m_receiveData = nullptr;
    m_getState = nullptr;
    m_library.unload();
    return 1;
}

void CLayerPP_Cti::AskState()
{
    // The answer only shows in the library's own trace.
    std::uint16_t words[4] = {};
    // Needs a bound library: Open calls this only after VEMU2_OpenDll succeeded and before Close
    // clears the pointer.
    m_getState(Service(), words);
}

int CLayerPP_Cti::Open(std::int32_t)
{
    Trace("Open().");
    // Tested before anything is loaded, since a successful Open must have somewhere to put the
    // message id.
    if (m_messageId == nullptr) {
        Trace("Open() m_pMsgNofity NULL-Pointer!");
        return 0;
    }
    // A second Open reports 0 but leaves the running connection and its bindings untouched.
    if (m_open)
        return 0;
    if (!VEMU2_OpenDll()) {
        Trace("Open() VEMU2_DllLoad() fails!");
        return 0;
    }
    Trace("Open() VEMU2_OpenConnection()");
    if (m_openConnection(Service()) == 0) {
        Trace("Open() VEMU2_OpenConnection() fails!");
        AskState();
        // m_open is still false here, so Close only unbinds and does not close a service that was
        // never opened.
        Close();
        return 0;
    }
    Trace("Open() VEMU2_OpenConnection() success.");
    const std::uint32_t messageId = m_enableNotification(Service(), m_notifyWindow);
    if (messageId == 0) {
        Trace("Open() VEMU2_EnableNotification() fails!");
        AskState();
        // The service is open although the layer is not yet: close it too, or it would stay
        // held by this process until the library goes.
        m_closeConnection(Service());
        Close();
        return 0;
    }
    *m_messageId = messageId;
    // Set last, so each failure path above leaves the layer closed and the caller's message id
    // unchanged.
    m_open = true;
    return 1;
}

int CLayerPP_Cti::Close(std::int32_t)
{
    Trace("Close().");
    if (m_open) {
        m_open = false;
        m_connected = false;
        if (m_closeConnection)
            m_closeConnection(Service());
    }
    // Runs even when the layer was not open, which lets the failure paths of Open use Close to
    // unbind.
    VEMU2_CloseDll();
    return 1;
}

int CLayerPP_Cti::Read(std::uint8_t *buffer, std::uint32_t size, std::int32_t)
{
    if (!m_connected || m_receiveData == nullptr) {
        Trace("Read() Not connected!");
        return 0;
    }
    const std::int32_t count = m_receiveData(Service(), buffer, static_cast<std::int32_t>(size));
    // Only the dump treats a negative count as zero; the caller gets the library's result as it
    // came.
    TraceHex("Read().", buffer, count > 0 ? static_cast<std::uint32_t>(count) : 0);
    return count;
}

int CLayerPP_Cti::Write(const std::uint8_t *buffer, std::uint32_t length, std::int32_t)
{
    TraceHex("Write().", buffer, length);
    if (!m_connected || m_sendData == nullptr) {
        Trace("Write() Not connected!");
        return 0;
    }
    return m_sendData(Service(), buffer, static_cast<std::int32_t>(length));
}

void CLayerPP_Cti::OnRx(std::uint32_t event, std::int32_t word1, std::uint32_t, std::uint32_t)
{
    if (event == IND_CONNECT)
        Trace("OnRx CONNECT");
    // The base sets or clears m_connected and passes the event up. On IND_DISCONNECT it also calls
    // the virtual Close, which ends in this class and unbinds the library.
    CLayerPP::OnRx(event, word1, 0, 0);
}

void CLayerPP_Cti::OnTimer()
{
    Trace("OnTimer()");
}

int CLayerPP_Cti::ConfigDialog(platform::Handle mainWindow, Loader loader, LayerTrace &trace)
{
    trace.Line("CLayerPP_Cti", "ConfigDialog()");
    platform::Library library;
    if (!loader || !loader(library)) {
        trace.Line("CLayerPP_Cti", "ConfigDialog() LoadLibrary(LINKCFG.DLL) fails!");
        return 0;
    }
    using DialogFn = std::int32_t (*)(std::uint32_t);
    // This is the decorated stdcall spelling: @4 gives four bytes of arguments, matching the
    // single 32-bit parameter of DialogFn.
    const auto dialog = library.function<DialogFn>("_Vemu2ConfigDialog@4");
    if (dialog == nullptr) {
        trace.Line("CLayerPP_Cti", "ConfigDialog() GetProcAddress() fails!");
        return 0;
    }
    dialog(mainWindow);
    return 1;
}

} // namespace protocol
