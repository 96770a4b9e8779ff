#pragma once
// Test doubles for layer stacks: a scripted bottom layer that plays the PABX's side of the
// connection, a probe that sits on top and records what reaches it, and a trace that keeps the
// lines instead of writing a file.

#include "protocol/layer.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace protocol::testing {

using Bytes = std::vector<std::uint8_t>;

Bytes Hex(std::string_view text); // "02 F0 80" -> bytes
std::string ToHex(const Bytes &bytes);

class RecordingTrace final : public LayerTrace {
public:
    void Line(std::string_view tag, std::string_view text) override;
    bool Contains(std::string_view line) const;
    std::vector<std::string> lines;

protected:
    void WriteHex(std::string_view tag, std::string_view text, std::span<const std::uint8_t> bytes) override;
};

// The bottom of a stack: counts opens and closes, keeps what was written, and hands out queued
// messages to Read. Deliver() queues a message and raises IND_DATA as a real bottom layer does.
class ScriptedBottom final : public CLayerPP {
public:
    explicit ScriptedBottom(LayerRegistry &registry) : CLayerPP(registry, 256) {}
    const char *GetName() const override { return "ScriptedBottom"; }

    int Open(std::int32_t unused = kUnused) override;
    int Close(std::int32_t unused = kUnused) override;
    int Read(std::uint8_t *buffer, std::uint32_t size, std::int32_t unused = kUnused) override;
    int Write(const std::uint8_t *buffer, std::uint32_t length, std::int32_t unused = kUnused) override;

    void Connect() { OnRx(IND_CONNECT, -1, 0, 0); }
    // Connected here, but the layers above are not told (a reply that overtakes the connection).
    void ConnectSilently() { m_connected = true; }
    void Disconnect() { OnRx(IND_DISCONNECT, -1, 0, 0); }
    void Deliver(const Bytes &message);

    int openResult = 1;
    int writeResult = 0; // 0: the length written; otherwise returned as it is
    int opens = 0;
    int closes = 0;
    std::vector<Bytes> written;
    std::deque<Bytes> incoming;
};

// The top of a stack: records every event that reaches it.
class TopProbe final : public CLayerPP {
public:
    explicit TopProbe(LayerRegistry &registry) : CLayerPP(registry, 256) {}
    const char *GetName() const override { return "TopProbe"; }
    void OnRx(std::uint32_t event, std::int32_t, std::uint32_t, std::uint32_t) override;
    std::vector<std::uint32_t> events;
    // When set, every IND_DATA is read through the stack and kept here.
    bool readOnData = false;
    std::vector<Bytes> received;
};

} // namespace protocol::testing
