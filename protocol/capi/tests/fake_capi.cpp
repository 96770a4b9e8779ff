/*
 * Backs the scripted CAPI: a test fills `incoming` through Queue or QueueRaw, the layer drains it
 * front first through getMessage, and what the layer puts lands in `sent`, where Decoded reads it
 * back. It all lives in the FakeCapiState held by reference, so the record is still there after
 * the FakeCapi is destroyed.
 */
#include "fake_capi.h"

namespace protocol::testing {

void FakeCapiState::Queue(_cmsg &cmsg, std::vector<std::uint8_t> data)
{
    std::vector<std::uint8_t> bytes(256);
    capi_cmsg2message(&cmsg, bytes.data());
    // The coded message starts with its own total length, low byte first, so 0A 00 cuts the buffer
    // to 10 bytes.
    bytes.resize(bytes[0] | (bytes[1] << 8));
    QueueRaw(std::move(bytes), std::move(data));
}

void FakeCapiState::QueueRaw(std::vector<std::uint8_t> bytes, std::vector<std::uint8_t> data)
{
    incoming.push_back({std::move(bytes), std::move(data)});
}

_cmsg FakeCapiState::Decoded(std::size_t index)
{
    _cmsg cmsg{};
    // An index past the end gives an all-zero message.
    if (index < sent.size())
        capi_message2cmsg(&cmsg, sent[index].bytes.data());
    return cmsg;
}

unsigned FakeCapi::registerApplication(unsigned, unsigned, unsigned, unsigned *applId)
{
    *applId = m_state.registerResult == 0 ? m_state.applId : 0;
    return m_state.registerResult;
}

unsigned FakeCapi::release(unsigned)
{
    m_state.released = true;
    return 0;
}

unsigned FakeCapi::putMessage(unsigned, std::span<const std::uint8_t> message, std::span<const std::uint8_t> data)
{
    // Recorded whatever putResult says, so a refused put also shows in `sent`.
    m_state.sent.push_back({{message.begin(), message.end()}, {data.begin(), data.end()}});
    return m_state.putResult;
}

unsigned FakeCapi::getMessage(unsigned, platform::capi::Message *out)
{
    ++m_state.fetches;
    if (m_state.incoming.empty())
        return platform::capi::QueueEmpty;
    *out = std::move(m_state.incoming.front());
    m_state.incoming.pop_front();
    return 0;
}

bool FakeCapi::getManufacturer(unsigned, std::string *out)
{
    *out = "fake";
    return true;
}

bool FakeCapi::getSerialNumber(unsigned, std::string *out)
{
    *out = "1";
    return true;
}

bool FakeCapi::getVersion(unsigned, platform::capi::Version *out)
{
    *out = {2, 0, 1, 0};
    return true;
}

} // namespace protocol::testing
