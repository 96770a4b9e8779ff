#pragma once
// The program's one service layer, owned by the main window: made when the edition offers
// the service medium, told of every notification of the client service library, and
// released with the window. A connection that comes up brings the window to the front.

#include <cstdint>
#include <memory>
#include <string>

#include "protocol/svc/layer_svcx.h"

class CK97nApp;
namespace platform {
class CallbackTarget;
class EventLoop;
}

class FrameService {
public:
    // The client library's name for a firm row.
    static const char *LibraryName(const std::string &derivat);

    // Makes the layer unless the edition has no service medium; without a reachable service
    // the transfers fall back to the link medium. The application gets the layer.
    FrameService(CK97nApp &app, platform::EventLoop &loop, protocol::LayerRegistry &registry,
                 svc::SvcLibrary::Loader loader);
    ~FrameService();
    FrameService(const FrameService &) = delete;
    FrameService &operator=(const FrameService &) = delete;

    protocol::CLayerPP_SvcX *Layer() const { return m_layer.get(); }
    std::uint32_t NotifyMessage() const { return m_message; }
    // A notification of the library: code in the low word of wParam, length in the high
    // word, the connection in lParam. 1.
    int OnSvcNotify(std::uint64_t wParam, std::int64_t lParam);
    bool Connected();
    void Disconnect();

private:
    CK97nApp &m_app;
    std::uint32_t m_message = 0; // written by the library's Open
    std::unique_ptr<platform::CallbackTarget> m_window;
    std::unique_ptr<protocol::CLayerPP_SvcX> m_layer;
};
