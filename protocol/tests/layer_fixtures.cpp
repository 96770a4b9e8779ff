/*
 * Converts between byte vectors and hex text, and supplies the scripted ends of a layer stack. A
 * delivered message is queued at the bottom, announced upwards with IND_DATA and fetched by a
 * Read() from above, which the top probe can issue from inside the event. Writes are recorded at
 * the bottom, and trace lines collect in memory for exact comparison.
 */
#include "layer_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace protocol::testing {

Bytes Hex(std::string_view text)
{
    Bytes out;
    unsigned value = 0;
    int digits = 0;
    for (char c : text) {
        int nibble = -1;
        if (c >= '0' && c <= '9')
            nibble = c - '0';
        else if (c >= 'A' && c <= 'F')
            nibble = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            nibble = c - 'a' + 10;
        // Other characters are skipped, even between the two digits of a pair, so "0 2" still
        // gives 02. A last digit without a partner is dropped, as only full pairs are stored.
        if (nibble < 0)
            continue;
        value = value * 16 + static_cast<unsigned>(nibble);
        if (++digits == 2) {
            out.push_back(static_cast<std::uint8_t>(value));
            value = 0;
            digits = 0;
        }
    }
    return out;
}

std::string ToHex(const Bytes &bytes)
{
    std::string out;
    for (std::uint8_t b : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X ", b);
        out += pair;
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

void RecordingTrace::Line(std::string_view tag, std::string_view text)
{
    lines.push_back(std::string(tag) + ": " + std::string(text));
}

void RecordingTrace::WriteHex(std::string_view tag, std::string_view text, std::span<const std::uint8_t> bytes)
{
    // Empty input gives "{ }" and the single byte 1C gives "{ 1C }"; the added space replaces the
    // one ToHex() strips.
    lines.push_back(std::string(tag) + ": " + std::string(text) + "{ " +
                    (bytes.empty() ? std::string() : ToHex(Bytes(bytes.begin(), bytes.end())) + " ") + "}");
}

bool RecordingTrace::Contains(std::string_view line) const
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int ScriptedBottom::Open(std::int32_t)
{
    ++opens;
    if (m_open || openResult == 0)
        return 0;
    m_open = true;
    return 1;
}

int ScriptedBottom::Close(std::int32_t)
{
    ++closes;
    m_open = false;
    m_connected = false;
    return 1;
}

int ScriptedBottom::Read(std::uint8_t *buffer, std::uint32_t size, std::int32_t)
{
    if (!m_connected || incoming.empty())
        return 0;
    Bytes message = std::move(incoming.front());
    incoming.pop_front();
    // The message has already left the queue, so one too large for the buffer is lost and the next
    // Read() gets its successor.
    if (message.size() > size)
        return 0;
    std::copy(message.begin(), message.end(), buffer);
    return static_cast<int>(message.size());
}

int ScriptedBottom::Write(const std::uint8_t *buffer, std::uint32_t length, std::int32_t)
{
    if (!m_connected)
        return 0;
    // Recorded before the result is chosen, so a forced writeResult still leaves the message in
    // written.
    written.emplace_back(buffer, buffer + length);
    return writeResult != 0 ? writeResult : static_cast<int>(length);
}

void ScriptedBottom::Deliver(const Bytes &message)
{
    // Queued first, because a layer above may call Read() before OnRx() returns.
    incoming.push_back(message);
    OnRx(IND_DATA, -1, 0, 0);
}

void TopProbe::OnRx(std::uint32_t event, std::int32_t, std::uint32_t, std::uint32_t)
{
    events.push_back(event);
    if (event == IND_CONNECT)
        m_connected = true;
    if (event == IND_DISCONNECT) {
        // As the transfer layer does: a disconnect from below closes the stack from the top.
        m_connected = false;
        Close(kUnused);
    }
    if (event == IND_DATA && readOnData) {
        std::uint8_t buffer[256] = {};
        const int n = Read(buffer, sizeof buffer);
        // A Read() that returns 0 still adds an empty entry, which keeps one entry for each
        // IND_DATA.
        received.emplace_back(buffer, buffer + n);
    }
}

} // namespace protocol::testing
