#pragma once
// What the ISDN benchmarks share: one `pabxsim isdn --pace` (the B channel carried at 8000 bytes/s
// each way) with its PABX of firmware V4.20 for the whole run, since libcapi20 reads where to find
// its exchange once per process; and a configuration job run to its end on the program's event
// loop on the real clock.

#include "bench/bench_sandbox.h"
#include "link/linkdrv/tests/child_process.h"
#include "protocol/layer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CData_All;

namespace platform {
class EventLoop;
}
namespace protocol {
class CLayerPP_Data;
}

namespace bench {

inline constexpr double kBChannelBytesPerSecond = 8000.0;
inline constexpr const char *kPabxPin = "1234"; // pabxsim's PABX as delivered

struct CapiExchange {
    CapiExchange();
    bool up() const { return bound && banner.rfind("pabxsim isdn on 127.0.0.1:", 0) == 0; }

    Sandbox sandbox;
    std::string home; // HOME of this process and the programs it starts: its .capi20rc names the exchange
    std::unique_ptr<linkdrv::testing::ChildProcess> sim;
    std::string banner;
    bool bound = false;
};

// Started at the first call.
CapiExchange &SharedCapiExchange();

// Only what the stack reports.
class QuietTrace final : public protocol::LayerTrace {
public:
    void Line(std::string_view, std::string_view) override {}

protected:
    void WriteHex(std::string_view, std::string_view, std::span<const std::uint8_t>) override {}
};

// Opens the transfer layer and serves the loop until the job stops (or 120 s pass); the state it
// ended in. The caller closes.
std::uint32_t RunToEnd(platform::EventLoop &loop, protocol::CLayerPP_Data &data);

// One job on `all` as the transfer dialog runs it over CAPI (the configuration call on the real
// libcapi20); counts the B3 bytes both ways into b3Bytes.
std::uint32_t RunCapiJob(std::uint32_t job, CData_All &all, std::size_t &b3Bytes);

} // namespace bench
