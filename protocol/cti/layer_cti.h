#pragma once
// CLayerPP_Cti: the bottom layer of a transfer over the computer-telephony link. It binds the
// link interface library (liblinkdrv.so) on every Open, opens the configuration program's link
// service, has the link's notifications posted to the transfer dialog's window, and carries the
// transport layer's blocks with the library's send and receive calls. The library is let go on
// every Close, so each attempt binds anew.
//
// Where the library comes from is a seam: by default "LINKDRV.DLL" from the program folder; a
// test may load another file by absolute path.

#include "platform/library.h"
#include "platform/message.h"
#include "protocol/layer.h"

#include <cstdint>
#include <functional>

namespace protocol {

class CLayerPP_Cti : public CLayerPP {
public:
    // Loads the library into the given object; true when it is loaded.
    using Loader = std::function<bool(platform::Library &)>;

    static constexpr std::uint32_t kServiceCfg = 0x40;

    // `notifyWindow` receives the link notifications; `messageId` is the caller's variable that
    // Open overwrites with the id of the notification message.
    CLayerPP_Cti(LayerRegistry &registry, platform::Handle notifyWindow, std::uint32_t *messageId,
                 Loader loader = LinkDriverLoader());
    ~CLayerPP_Cti() override;

    const char *GetName() const override { return "CLayerPP_Cti"; }
    int Open(std::int32_t unused = kUnused) override;
    int Close(std::int32_t unused = kUnused) override;
    int Read(std::uint8_t *buffer, std::uint32_t size, std::int32_t unused = kUnused) override;
    int Write(const std::uint8_t *buffer, std::uint32_t length, std::int32_t unused = kUnused) override;
    void OnRx(std::uint32_t event, std::int32_t word1 = -1, std::uint32_t word2 = 0, std::uint32_t word3 = 0) override;
    void OnTimer() override;

    int VEMU2_OpenDll();
    int VEMU2_CloseDll();
    bool IsLibraryBound() const { return m_library.isLoaded(); }

    // Shows the link's settings dialog from liblinkcfg.so over `mainWindow` (0: none). 1 when
    // the library and its entry point were there, else 0; the dialog's answer is not looked at.
    static int ConfigDialog(platform::Handle mainWindow = 0, Loader loader = LinkConfigLoader(),
                            LayerTrace &trace = ProgramTrace());

    static Loader LinkDriverLoader();
    static Loader LinkConfigLoader();

private:
    std::uint32_t Service() const { return static_cast<std::uint32_t>(m_parameter); }
    void AskState();

    using OpenConnectionFn = std::int32_t (*)(std::uint32_t);
    using CloseConnectionFn = std::int32_t (*)(std::uint32_t);
    using EnableNotificationFn = std::uint32_t (*)(std::uint32_t, std::uint32_t);
    using SendDataFn = std::int32_t (*)(std::uint32_t, const void *, std::int32_t);
    using ReceiveDataFn = std::int32_t (*)(std::uint32_t, void *, std::int32_t);
    using GetStateFn = void (*)(std::uint32_t, std::uint16_t *);

    platform::Handle m_notifyWindow;
    std::uint32_t *m_messageId;
    Loader m_loader;
    platform::Library m_library;
    OpenConnectionFn m_openConnection = nullptr;
    CloseConnectionFn m_closeConnection = nullptr;
    EnableNotificationFn m_enableNotification = nullptr;
    SendDataFn m_sendData = nullptr;
    ReceiveDataFn m_receiveData = nullptr;
    GetStateFn m_getState = nullptr;
};

} // namespace protocol
