#pragma once
// The event codes the service layers pass each other and the result numbers that
// the layers and the service master return (0 is success everywhere).
//
// An event code travels in the low 16 bits; LAYER_DATAPIPE_SENT carries the
// acknowledgement's info word in the high 16 bits, so layers dispatch on EventOf().

#include <cstdint>

namespace pabxsvc {

enum LayerEvent : std::uint16_t {
    LAYER_CONNECTED = 1,
    LAYER_DISCONNECTED = 2,
    LAYER_DATAPIPE_OPEN = 3,
    LAYER_DATAPIPE_OPENED = 4,
    LAYER_DATAPIPE_CLOSED = 5,
    LAYER_DATAPIPE_SENT = 6,
    LAYER_BCC_STATE_OK = 7,
    LAYER_BCC_STATE_TRANSID = 8,
    LAYER_BCC_STATE_ERROR = 9,
    LAYER_ERR_LAYER4TIMEOUT = 10,
    LAYER_ERR_LAYER6TIMEOUT = 12,
};

constexpr std::uint16_t EventOf(std::uint32_t code) { return static_cast<std::uint16_t>(code & 0xFFFF); }
constexpr std::uint16_t EventInfoOf(std::uint32_t code) { return static_cast<std::uint16_t>(code >> 16); }

// The event's name, as the traces write it; "unknown" for other codes.
const char *LayerEventName(std::uint32_t code);

enum LayerResult : int {
    kLayerOk = 0,
    kNoLayer3Header = 5,
    kNoTransportBlock = 6,
    kSessionMessageRefused = 7,
    kClientStarted = 17,
    kLowerLayersConnecting = 18,
    kNoRegisteredClient = 20,
    kAreaUnavailable = 25,
    kManagerNotAWindow = 28,
    kSessionNotUp = 30,
    kMasterWindowFailed = 32,
    kClientStartFailed = 33,
    kClientNotRegistered = 34,
    kCallNotAccepted = 35,
    kSendRefused = 36,
    kNoNumberFilter = 37,
    kConnectFailed = 38,
};

} // namespace pabxsvc
