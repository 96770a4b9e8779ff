// Sending a 40-provider LCR table as serial records: CInterfaceV24 (in the Tarifload stand-in
// lcr_link_client, through libcomline.so) against the same record lines written by a bare writer
// that waits for each ACK, both to `pabxsim lcr-serial --pace` at the line's 9600 bit/s. The ratio
// is the transfer's time over the bare writer's, both from the greeting's answer to the end
// record's ACK: what the transfer adds on top of the line. PABX_BENCH_FULL=1 sends a full-size
// table (40 charge blocks) instead of a short one.

#include "bench/bench_sandbox.h"
#include "lcr/link/serial_records.h"
#include "lcr/link/tests/sample_document.h"
#include "link/linkdrv/tests/child_process.h"
#include "platform/profile.h"
#include "platform/serial_port.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using linkdrv::testing::ChildProcess;
using linkdrv::testing::programFolder;
using Clock = std::chrono::steady_clock;

constexpr double kTargetRatio = 1.5;
constexpr int kProviders = 40;

std::size_t TableLength()
{
    return std::getenv("PABX_BENCH_FULL") ? 40 * 1381 + 200 : 1000;
}

// The records CInterfaceV24 sends for the sample document, after the greeting's answer.
std::vector<lcr::ByteVector> Records()
{
    using namespace lcr;
    CTarifloadDoc doc(DocumentEnvironment{}, true);
    test::FillSampleDocument(doc, kProviders, TableLength(), false);
    std::vector<ByteVector> records{serial::LcrSwitchRecord(doc.m_bLcrEnabled),
                                    serial::SettingsRecord(doc.m_nFallbackMode, doc.m_nTotalFallbackDepth),
                                    serial::DataConnectRecord()};
    const ByteVector &table = doc.m_pLcrTable;
    for (std::size_t at = 0; at < table.size(); at += serial::kDataRecordBytes)
        records.push_back(
            serial::DataRecord(at, ByteView(table).subspan(at, std::min(serial::kDataRecordBytes, table.size() - at))));
    records.push_back(serial::EndRecord());
    return records;
}

// Reads until the collected bytes hold `text`, at most 20 s.
bool AwaitText(platform::SerialPort &port, std::string &collected, const std::string &text)
{
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    while (collected.find(text) == std::string::npos) {
        if (Clock::now() > giveUp || port.waitForInput(100) == platform::WaitResult::Error)
            return false;
        std::uint8_t buffer[256];
        const ssize_t n = port.read(buffer);
        if (n > 0)
            collected.append(reinterpret_cast<const char *>(buffer), std::size_t(n));
    }
    return true;
}

bool StartPabx(std::unique_ptr<ChildProcess> &sim, const std::string &tty)
{
    sim.reset();
    sim = std::make_unique<ChildProcess>(programFolder() + "/pabxsim",
                                         std::vector<std::string>{"lcr-serial", "--pace", "--link", tty});
    return sim->readLine(10000).rfind("pabxsim lcr-serial on ", 0) == 0;
}

void BM_LcrSendAsSerialRecords(benchmark::State &state)
{
    bench::Sandbox sandbox;
    const std::string tty = sandbox.root + "/ttyLCR";
    platform::writeProfileString(std::filesystem::path(sandbox.root) / "machine" / "serialports.ini", "Ports", "COM2",
                                 tty);
    const auto records = Records();
    double transferMs = 0, bareMs = 0;
    for (auto _ : state) {
        std::unique_ptr<ChildProcess> sim;
        if (!StartPabx(sim, tty)) {
            state.SkipWithError("pabxsim did not start");
            return;
        }
        ChildProcess transfer(programFolder() + "/lcr_link_client",
                              {"send", "--road", "v24", "--providers", "40", "--table", std::to_string(TableLength()),
                               "--timing"});
        std::string elapsed;
        for (std::string line = transfer.readLine(120000); !line.empty(); line = transfer.readLine(120000))
            if (line.rfind("elapsed ", 0) == 0) {
                elapsed = line.substr(8);
                break;
            }
        if (transfer.wait() != 0 || elapsed.empty()) {
            state.SkipWithError("the transfer did not end");
            return;
        }
        transferMs += std::stod(elapsed);

        // The same records from a bare writer, on a fresh line.
        if (!StartPabx(sim, tty)) {
            state.SkipWithError("pabxsim did not start");
            return;
        }
        platform::SerialPort port;
        std::string collected;
        if (!port.open(tty) || !port.configure({9600, 8, platform::Parity::None, platform::StopBits::One}) ||
            !AwaitText(port, collected, "TRANS K120")) {
            state.SkipWithError("no greeting");
            return;
        }
        const auto t0 = Clock::now();
        const lcr::ByteVector ack = lcr::serial::GreetingAcknowledge();
        port.writeAll(ack, 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (const auto &record : records) {
            collected.clear();
            port.purge();
            const bool connect = record == lcr::serial::DataConnectRecord();
            if (!port.writeAll(record, 5000) || !AwaitText(port, collected, connect ? "\x06GO" : "\x06")) {
                state.SkipWithError("a record went unanswered");
                return;
            }
        }
        bareMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    state.counters["ratio"] = transferMs / bareMs;
    state.counters["target_below"] = kTargetRatio;
    state.counters["records"] = double(records.size());
}
BENCHMARK(BM_LcrSendAsSerialRecords)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
