/*
 * Plays the CAPI library in memory: what the port sends is recorded in a ScriptedState, and what
 * it fetches comes from a queue that the test fills. A descriptor in the state shows whether the
 * queue holds messages, so the queue's changes here are followed by SyncDescriptor. Waiting takes
 * no real time; it runs the test's hook and may advance a fake clock.
 */
#include "scripted_capi.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstring>

namespace remote::isdnport::testing {

ScriptedCapi::ScriptedCapi(ScriptedState &state) : m_state(state)
{
    if (m_state.descriptor < 0)
        m_state.descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Messages queued before the port bound the library are signalled now.
    SyncDescriptor(m_state);
}

ScriptedCapi::~ScriptedCapi()
{
    if (m_state.descriptor >= 0)
        close(m_state.descriptor);
    // The state outlives this object, and -1 makes a later SyncDescriptor do nothing.
    m_state.descriptor = -1;
}

void SyncDescriptor(ScriptedState &state)
{
    if (state.descriptor < 0)
        return;
    std::uint64_t count = 0;
    // Reading resets the event counter to zero, and as the descriptor does not block, an empty one
    // returns at once. The counter is then 1 for a queue of any length, so it stays readable until
    // the last message is fetched.
    [[maybe_unused]] auto drained = read(state.descriptor, &count, sizeof count);
    if (!state.queue.empty()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = write(state.descriptor, &one, sizeof one);
    }
}

void Queue(ScriptedState &state, Bytes message, Bytes data)
{
    state.queue.push_back({std::move(message), std::move(data)});
    SyncDescriptor(state);
}

unsigned ScriptedCapi::registerApplication(unsigned maxLogicalConnection, unsigned maxBDataBlocks,
                                           unsigned maxBDataLen, unsigned *applId)
{
    // Stored before the refusal, so a test can look at the request in both cases.
    m_state.registration = {maxLogicalConnection, maxBDataBlocks, maxBDataLen};
    if (m_state.registerResult != 0)
        return m_state.registerResult;
    *applId = m_state.applId;
    return 0;
}

unsigned ScriptedCapi::release(unsigned)
{
    m_state.released = true;
    return 0;
}

unsigned ScriptedCapi::putMessage(unsigned, std::span<const std::uint8_t> message, std::span<const std::uint8_t> data)
{
    // A refused message is not recorded, so put holds just those that were accepted.
    if (m_state.refusePut != 0)
        return m_state.refusePut;
    m_state.put.emplace_back(message.begin(), message.end());
    m_state.putData.emplace_back(data.begin(), data.end());
    return 0;
}

unsigned ScriptedCapi::getMessage(unsigned, platform::capi::Message *out)
{
    ++m_state.fetches;
    if (m_state.queue.empty()) {
        ++m_state.emptyFetches;
        return platform::capi::QueueEmpty;
    }
    *out = std::move(m_state.queue.front());
    m_state.queue.pop_front();
    SyncDescriptor(m_state);
    return 0;
}

unsigned ScriptedCapi::waitForMessage(unsigned, int timeoutMs)
{
    m_state.waits.push_back(timeoutMs);
    // The hook runs first, since it may queue the message being waited for. The clock moves by the
    // full time-out only if the queue is still empty, as in a wait that ran out.
    if (m_state.onWait)
        m_state.onWait();
    if (!m_state.queue.empty())
        return 0;
    if (m_state.clock)
        m_state.clock->advance(timeoutMs);
    return platform::capi::QueueEmpty;
}

bool ScriptedCapi::getManufacturer(unsigned, std::string *out)
{
    *out = "scripted";
    return true;
}

bool ScriptedCapi::getSerialNumber(unsigned, std::string *out)
{
    *out = "0000001";
    return true;
}

bool ScriptedCapi::getVersion(unsigned, platform::capi::Version *out)
{
    *out = {2, 0, 1, 0};
    return true;
}

unsigned ScriptedCapi::getProfile(unsigned controller, std::uint8_t (&profile)[64])
{
    std::memset(profile, 0, sizeof profile);
    if (m_state.profileResult != 0)
        return m_state.profileResult;
    const std::size_t count = m_state.bChannels.size();
    if (controller > count)
        return 0x2002;
    profile[0] = std::uint8_t(count);
    // Controller 0 asks for the number of controllers alone; the rest of the profile stays zero.
    if (controller == 0)
        return 0;
    const std::uint16_t channels = m_state.bChannels[controller - 1];
    // A controller without an entry in globalOptions has no options set.
    const std::uint32_t options = controller - 1 < m_state.globalOptions.size() ? m_state.globalOptions[controller - 1] : 0;
    profile[2] = std::uint8_t(channels);
    profile[3] = std::uint8_t(channels >> 8);
    for (int i = 0; i < 4; ++i)
        profile[4 + i] = std::uint8_t(options >> (8 * i));
    return 0;
}

void U16(Bytes &b, std::uint16_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

void U32(Bytes &b, std::uint32_t v)
{
    U16(b, std::uint16_t(v));
    U16(b, std::uint16_t(v >> 16));
}

Bytes Message(std::uint8_t command, std::uint8_t subcommand, std::uint16_t number, const Bytes &params,
              std::uint16_t applId)
{
    Bytes m;
    // The length counts the 8 header bytes too: a DISCONNECT_IND with a 4-byte PLCI and a 2-byte
    // reason gets 14. U16 and U32 put the low byte first, as CAPI messages need.
    U16(m, std::uint16_t(8 + params.size()));
    U16(m, applId);
    m.push_back(command);
    m.push_back(subcommand);
    U16(m, number);
    m.insert(m.end(), params.begin(), params.end());
    return m;
}

} // namespace remote::isdnport::testing
