#pragma once
// The named objects of one service session between Pabxsvc and a client program:
// the areas "fmSend" and "fmReceive" (4096 bytes each) and the mutexes "mxSend" and
// "mxReceive" that guard them, each name followed by the session's number in eight
// upper-case hexadecimal digits. Whoever starts the session creates them; the other
// side opens them. Each side holds an area's mutex only while it copies.
//
//   remote::SessionObjects objects;
//   if (!objects.open(window, remote::SessionObjects::Mode::Create, &error)) ...
//   auto strings = remote::ReadAreaStrings(objects.receive(), 2);   // calling, called

#include "platform/message.h"
#include "platform/process_mutex.h"
#include "platform/shared_memory.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace remote {

inline constexpr std::size_t kSessionAreaSize = 4096;

// "%s%8.8X": "fmSend0000ABCD".
std::string SessionObjectName(std::string_view prefix, platform::Handle number);

class SessionObjects {
public:
    enum class Mode { Create, OpenExisting };

    // false with a reason when any of the four could not be made or opened; then
    // none stays open.
    bool open(platform::Handle number, Mode mode, std::string *error = nullptr);
    void close();
    bool isOpen() const { return m_send.isOpen(); }
    // True when this open made both areas (none of them was there before).
    bool created() const { return m_send.created() && m_receive.created(); }

    std::span<std::uint8_t> send() const;
    std::span<std::uint8_t> receive() const;
    platform::NamedMutex &sendMutex() { return m_sendMutex; }
    platform::NamedMutex &receiveMutex() { return m_receiveMutex; }

private:
    platform::SharedMemory m_send;
    platform::SharedMemory m_receive;
    platform::NamedMutex m_sendMutex;
    platform::NamedMutex m_receiveMutex;
};

// The first count zero-terminated strings of an area, one after another; empty when
// one of them has no zero before the area ends (the area is damaged or foreign).
std::optional<std::vector<std::string>> ReadAreaStrings(std::span<const std::uint8_t> area, std::size_t count);
// Writes the strings, each with its zero; false (area unchanged) when they do not fit.
bool WriteAreaStrings(std::span<std::uint8_t> area, const std::vector<std::string> &strings);

} // namespace remote
