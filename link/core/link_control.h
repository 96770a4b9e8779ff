#pragma once
// The whole line side of the control program without its I/O: the receive parser
// feeding the layer-2 engine, the start of the link and the requests of the control
// window (copy-data, close, timer). The receive thread and the loop thread both call
// in; one lock guards everything, as one critical section guards the engine.

#include <cstdint>
#include <mutex>
#include <span>

#include "link/core/frame_parser.h"
#include "link/core/layer2_engine.h"
#include "link/core/link_config.h"

namespace pabxlink {

// The data word of a copy-data request.
constexpr std::uint32_t kCopyDataBlock = 0x0001;          // high 16 bits: an outgoing block
constexpr std::uint32_t kCopyDataRepeatRequest = 0x1111;  // high 16 bits: repeat the service request

class LinkPortHost : public LinkHost {
public:
    // OpenV24 with the settings' port, rate and control lines.
    virtual bool openPort(const LinkConfig &config) = 0;
    // With control lines on, after the settling time: is DSR there? Without it the
    // host gives the port up, dropping its lines.
    virtual bool dsrPresent() = 0;
};

class LinkControl {
public:
    LinkControl(LinkPortHost &host, LinkDriverCalls &driver);

    // StartLink: opens the port and sends the first service request. False ends the
    // program; a port failure has then been reported as NACK.
    bool StartLink(const LinkConfig &config);

    // Bytes read from the port (receive thread).
    void OnReceived(std::span<const std::uint8_t> bytes);
    // A copy-data request; the result is the message's answer.
    int OnCopyData(std::uint32_t dataWord, std::span<const std::uint8_t> bytes);
    void OnTimer(std::uint32_t id);
    void OnClose();

    EngineState state() const;
    static constexpr int kDsrSettleMs = 50;
    // The receive thread runs while this is false.
    bool terminating() const { return state() == EngineState::Terminating; }

    // For tests that look inside.
    const Layer2Engine &engine() const { return m_engine; }
    const FrameParser &parser() const { return m_parser; }

private:
    bool failStart(const LinkConfig &config);
    void onDsrCheck();

    LinkPortHost &m_host;
    LinkDriverCalls &m_driver;
    LinkConfig m_config;
    mutable std::mutex m_lock;
    Layer2Engine m_engine;
    FrameParser m_parser;
};

} // namespace pabxlink
