#pragma once
// A CAPI driver that a test scripts: it records every message put, hands out the
// messages queued for the application in order, counts fetches and waits, and
// offers an eventfd as its message descriptor (readable while a message waits).
// Its waits move a manual clock instead of sleeping.

#include "platform/capi/capi_library.h"
#include "platform/clock.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace remote::isdnport::testing {

using Bytes = std::vector<std::uint8_t>;

struct ScriptedState {
    std::vector<std::uint16_t> bChannels{2};   // per controller
    std::vector<std::uint32_t> globalOptions{0};
    unsigned installed = 0;
    unsigned registerResult = 0;
    unsigned applId = 7;
    unsigned profileResult = 0;
    unsigned refusePut = 0; // put answers this (0: accepts)
    std::vector<Bytes> put;
    std::vector<Bytes> putData;
    std::deque<platform::capi::Message> queue;
    int fetches = 0;
    int emptyFetches = 0;
    std::vector<int> waits; // the time-outs asked for
    platform::ManualClock *clock = nullptr;
    // Run by waitForMessage before it looks at the queue (a far end that answers late).
    std::function<void()> onWait;
    struct Registration {
        unsigned logicalConnections = 0, blocks = 0, blockSize = 0;
    } registration;
    bool released = false;
    int descriptor = -1;
};

class ScriptedCapi final : public platform::capi::Api {
public:
    explicit ScriptedCapi(ScriptedState &state);
    ~ScriptedCapi() override;

    unsigned isInstalled() override { return m_state.installed; }
    unsigned registerApplication(unsigned maxLogicalConnection, unsigned maxBDataBlocks, unsigned maxBDataLen,
                                 unsigned *applId) override;
    unsigned release(unsigned) override;
    unsigned putMessage(unsigned, std::span<const std::uint8_t> message,
                        std::span<const std::uint8_t> data) override;
    unsigned getMessage(unsigned, platform::capi::Message *out) override;
    unsigned waitForMessage(unsigned, int timeoutMs) override;
    int messageDescriptor(unsigned) override { return m_state.descriptor; }
    bool getManufacturer(unsigned, std::string *out) override;
    bool getSerialNumber(unsigned, std::string *out) override;
    bool getVersion(unsigned, platform::capi::Version *out) override;
    unsigned getProfile(unsigned controller, std::uint8_t (&profile)[64]) override;

private:
    ScriptedState &m_state;
};

// Queues a message for the application and makes the descriptor readable.
void Queue(ScriptedState &state, Bytes message, Bytes data = {});
// Makes the descriptor match the queue (after a test changed it).
void SyncDescriptor(ScriptedState &state);

// A message: header (length filled in) with the given parameters.
Bytes Message(std::uint8_t command, std::uint8_t subcommand, std::uint16_t number, const Bytes &params,
              std::uint16_t applId = 7);
// Little-endian helpers for parameter lists.
void U16(Bytes &b, std::uint16_t v);
void U32(Bytes &b, std::uint32_t v);

} // namespace remote::isdnport::testing
