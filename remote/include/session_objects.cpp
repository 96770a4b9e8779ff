/*
 * Opens the two shared areas and two mutexes of a session as one unit, and packs strings into such
 * an area or takes them out again. open() and close() treat the four objects together, so a
 * session is either complete or closed. send() and receive() hand out spans over the mapped areas,
 * which ReadAreaStrings and WriteAreaStrings can then work on. None of these functions locks a
 * mutex; the caller does that around its copying.
 */
#include "remote/include/session_objects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace remote {

std::string SessionObjectName(std::string_view prefix, platform::Handle number)
{
    // Eight digits and the closing zero.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%8.8X", number);
    return std::string(prefix) + digits;
}

bool SessionObjects::open(platform::Handle number, Mode mode, std::string *error)
{
    close();
    const auto areaMode =
        mode == Mode::Create ? platform::SharedMemory::Mode::OpenOrCreate : platform::SharedMemory::Mode::OpenExisting;
    const auto failed = [&](const std::string &why) {
        // The reason is copied out before close() touches the object it came from.
        if (error)
            *error = why;
        close();
        return false;
    };
    if (!m_send.open(SessionObjectName("fmSend", number), kSessionAreaSize, areaMode))
        return failed(m_send.lastError());
    if (!m_receive.open(SessionObjectName("fmReceive", number), kSessionAreaSize, areaMode))
        return failed(m_receive.lastError());
    if (!m_sendMutex.open(SessionObjectName("mxSend", number)))
        return failed(m_sendMutex.lastError());
    if (!m_receiveMutex.open(SessionObjectName("mxReceive", number)))
        return failed(m_receiveMutex.lastError());
    return true;
}

void SessionObjects::close()
{
    m_send.close();
    m_receive.close();
    m_sendMutex = platform::NamedMutex();
    m_receiveMutex = platform::NamedMutex();
}

std::span<std::uint8_t> SessionObjects::send() const
{
    return {static_cast<std::uint8_t *>(m_send.data()), m_send.isOpen() ? kSessionAreaSize : 0};
}

std::span<std::uint8_t> SessionObjects::receive() const
{
    return {static_cast<std::uint8_t *>(m_receive.data()), m_receive.isOpen() ? kSessionAreaSize : 0};
}

std::optional<std::vector<std::string>> ReadAreaStrings(std::span<const std::uint8_t> area, std::size_t count)
{
    std::vector<std::string> strings;
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // After a string that ends on the area's last byte, at equals area.size(); the rest is
        // then empty and a further string gives nullopt.
        const auto rest = area.subspan(std::min(at, area.size()));
        const auto zero = std::find(rest.begin(), rest.end(), std::uint8_t{0});
        if (zero == rest.end())
            return std::nullopt;
        strings.emplace_back(rest.begin(), zero);
        at += strings.back().size() + 1;
    }
    return strings;
}

bool WriteAreaStrings(std::span<std::uint8_t> area, const std::vector<std::string> &strings)
{
    std::size_t needed = 0;
    for (const auto &s : strings)
        needed += s.size() + 1;
    // The size is checked before the first byte is written: "0301" and "22" need 5 + 3 = 8 bytes.
    if (needed > area.size())
        return false;
    std::size_t at = 0;
    for (const auto &s : strings) {
        std::memcpy(area.data() + at, s.data(), s.size());
        area[at + s.size()] = 0;
        at += s.size() + 1;
    }
    return true;
}

} // namespace remote
