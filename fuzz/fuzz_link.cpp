// The link's receive side: the frame parser, the layer-2 engine above it and a service's
// receive queue below the engine. The input is a script: a byte 0xC0..0xFF fires one of the
// engine's running timers, 0x80..0xBF queues a block to send, and any other byte n feeds the
// next n + 1 bytes to the parser. The engine hands a block up only once, in sequence, and only
// the data of an intact I frame; the receive queue gives back what it took, oldest first.

#include "fuzz_check.h"

#include "link/core/frame_parser.h"
#include "link/core/layer2_engine.h"
#include "link/core/link_driver_calls.h"
#include "link/core/link_frame.h"
#include "link/core/link_host.h"
#include "link/linkdrv/receive_queue.h"
#include "link/linkdrv/shared_section.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <span>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

class ScriptHost final : public pabxlink::LinkHost {
public:
    bool writeLine(std::span<const std::uint8_t>) override { return true; }
    bool setLineRate(std::string_view) override { return true; }
    void closePort() override {}
    bool startTimer(std::uint32_t id, int) override
    {
        running[id] = true;
        return true;
    }
    void stopTimer(std::uint32_t id) override { running.erase(id); }
    void endProgram(int) override { ended = true; }
    std::map<std::uint32_t, bool> running;
    bool ended = false;
};

class HandedUp final : public pabxlink::LinkDriverCalls {
public:
    int CopyRecData(std::uint32_t service, const std::uint8_t *bytes, std::uint32_t length) override
    {
        blocks.push_back({service, Bytes(bytes, bytes + length)});
        return 1;
    }
    int LinkInfo(std::uint32_t) override { return 1; }
    std::vector<std::pair<std::uint32_t, Bytes>> blocks;
};

// Whether the data and its check stand together in what the line brought.
bool CameWhole(const Bytes &line, const pabxlink::LinkFrameRecord &frame)
{
    const auto built = pabxlink::BuildIFrame(frame.address, frame.ns, frame.nr, frame.data);
    if (!built)
        return false;
    const Bytes tail(built->end() - static_cast<std::ptrdiff_t>(frame.data.size() + 2), built->end());
    return std::search(line.begin(), line.end(), tail.begin(), tail.end()) != line.end();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    ScriptHost host;
    HandedUp driver;
    pabxlink::Layer2Engine engine(host, driver);
    pabxlink::FrameParser parser;
    parser.setLineHandler([&](std::string_view line) { return engine.OnAnswerLine(line); });
    engine.StartServiceRequest();

    static linkdrv::ServiceSlot slot;
    linkdrv::resetSlot(slot);
    std::deque<Bytes> queued;

    Bytes line;
    std::size_t pos = 0;
    while (pos < size && !host.ended) {
        const std::uint8_t op = data[pos++];
        if (op >= 0xC0) {
            if (host.running.empty())
                continue;
            auto timer = host.running.begin();
            std::advance(timer, static_cast<long>(op % host.running.size()));
            const std::uint32_t id = timer->first;
            host.running.erase(timer);
            engine.OnL2Timer(id);
            continue;
        }
        if (op >= 0x80) {
            const Bytes block(static_cast<std::size_t>(op & 0x3F) + 1, op);
            engine.QueueIFrame(0x40, block);
            // The oldest waiting block is read by its program now and then.
            if (!queued.empty() && (op & 1)) {
                std::uint8_t buffer[linkdrv::kEntryBytes];
                const std::size_t n = linkdrv::popEntry(slot, buffer, sizeof buffer);
                FUZZ_CHECK(n == queued.front().size());
                FUZZ_CHECK(std::equal(buffer, buffer + n, queued.front().begin()));
                queued.pop_front();
            }
            continue;
        }
        const std::size_t n = std::min<std::size_t>(op + 1u, size - pos);
        const std::span<const std::uint8_t> chunk(data + pos, n);
        line.insert(line.end(), chunk.begin(), chunk.end());
        pos += n;
        pabxlink::LinkFrameRecord frame;
        for (bool more = parser.CheckFrame(frame, chunk); more; more = parser.CheckFrame(frame, {})) {
            const std::uint8_t vrBefore = engine.vr();
            const std::size_t before = driver.blocks.size();
            engine.ProcessFrame(frame);
            if (driver.blocks.size() == before)
                continue;
            FUZZ_CHECK(driver.blocks.size() == before + 1);
            FUZZ_CHECK(frame.type == pabxlink::kTypeI);
            FUZZ_CHECK(frame.ns == vrBefore);
            FUZZ_CHECK(driver.blocks.back().second == frame.data);
            FUZZ_CHECK(CameWhole(line, frame));
            const Bytes &block = driver.blocks.back().second;
            const bool stored = linkdrv::pushEntry(slot, block.data(), block.size());
            FUZZ_CHECK(stored == (queued.size() < linkdrv::kQueueDepth && block.size() <= linkdrv::kEntryBytes));
            if (stored)
                queued.push_back(block);
            FUZZ_CHECK(linkdrv::waitingEntries(slot) == static_cast<int>(queued.size()));
        }
    }
    return 0;
}
