#pragma once
// A scripted CAPI for the layer's edge cases: it hands out queued messages (coded
// by libcapi20's own capiutils), and keeps every message the layer puts.

#include "platform/capi/capi_library.h"

#include <capi20.h>

#include <deque>
#include <memory>

namespace protocol::testing {

struct FakeCapiState {
    unsigned installed = 0;
    unsigned registerResult = 0;
    unsigned putResult = 0;
    unsigned applId = 17;
    bool released = false;
    bool bound = false;
    std::deque<platform::capi::Message> incoming;
    std::vector<platform::capi::Message> sent; // bytes and B3 data of every put
    int fetches = 0;
    int descriptor = -1; // what messageDescriptor hands out

    // Queues a message coded by capi_cmsg2message (with B3 data for DATA_B3_IND).
    void Queue(_cmsg &cmsg, std::vector<std::uint8_t> data = {});
    void QueueRaw(std::vector<std::uint8_t> bytes, std::vector<std::uint8_t> data = {});
    // A put message decoded by capi_message2cmsg; its structures point into `sent`.
    _cmsg Decoded(std::size_t index);
};

class FakeCapi final : public platform::capi::Api {
public:
    explicit FakeCapi(FakeCapiState &state) : m_state(state) { m_state.bound = true; }
    ~FakeCapi() override { m_state.bound = false; }
    unsigned isInstalled() override { return m_state.installed; }
    unsigned registerApplication(unsigned, unsigned, unsigned, unsigned *applId) override;
    unsigned release(unsigned) override;
    unsigned putMessage(unsigned, std::span<const std::uint8_t> message, std::span<const std::uint8_t> data) override;
    unsigned getMessage(unsigned, platform::capi::Message *out) override;
    unsigned waitForMessage(unsigned, int) override { return m_state.incoming.empty() ? 0x1104 : 0; }
    int messageDescriptor(unsigned) override { return m_state.descriptor; }
    bool getManufacturer(unsigned, std::string *out) override;
    bool getSerialNumber(unsigned, std::string *out) override;
    bool getVersion(unsigned, platform::capi::Version *out) override;
    // The layer reads no profile.
    unsigned getProfile(unsigned, std::uint8_t (&)[64]) override { return platform::capi::IllegalCommand; }

private:
    FakeCapiState &m_state;
};

} // namespace protocol::testing
