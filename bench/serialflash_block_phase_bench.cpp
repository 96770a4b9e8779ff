// The block phase of a text download (erased frame to EOT) of a 16 KiB image at
// 57600 baud: Serialflash's dialog against a bare writer that sends the same frames
// and waits for each ACK, both against the same `pabxsim download --pace`, in the
// same run. The dialog adds only its event-loop turn per block; a wait or a poll
// per block would show as a ratio far above 1.
//
// By hand, the 1 MiB binary download:
//   PABX_BENCH_BY_HAND=1 pabx_bench --benchmark_filter=BM_SerialflashBinaryWholeImage

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "bench/bench_sandbox.h"
#include "download/image/change_to_intel.h"
#include "download/image/tests/outside_tool.h"
#include "download/protocol/download_frames.h"
#include "download/serialflash/cdownload.h"
#include "download/serialflash/tests/pabxsim_process.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/qt/qt_loop_host.h"
#include "platform/secret_store.h"
#include "platform/serial_port.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
// Only reported beside the measured ratio as target_below; nothing in this file fails when the
// ratio is higher.
constexpr double kTargetRatio = 1.2;
// Both sides of each login use this one constant: the simulator is started with it, and the
// dialog's profile and the bare writer's login frame carry it too.
constexpr const char *kPassword = "12345ABC";

// The same S-record file twice: its path for the dialog, which loads it itself, and its content
// for the bare writer, so both send the same data.
struct Firmware {
    fs::path image;
    std::string text;
};

Firmware MakeFirmware(const fs::path &folder, std::size_t size, const std::string &version)
{
    std::string bytes(size, '\0');
    // The fixed seed gives the same image in every run, so figures from different runs can be
    // compared.
    std::mt19937 random(40);
    for (char &c : bytes)
        c = static_cast<char>(random());
    // The unnamed stream is closed at the end of the statement, so the whole seed is on disk
    // before srec_cat opens it.
    std::ofstream(folder / "seed.bin", std::ios::binary) << bytes;
    const fs::path image = folder / "firmware.ms";
    download::testing::RunTool({"srec_cat", (folder / "seed.bin").string(), "-binary", "-execution-start-address=0",
                                "-o", image.string(), "-motorola", "-address-length=3", "-crlf"});
    std::ofstream(folder / "firmware.ver", std::ios::binary) << version << "  Mar 15 1999  1\r\n";
    std::ifstream in(image, std::ios::binary);
    return {image, std::string(std::istreambuf_iterator<char>(in), {})};
}

// The dialog's whole download; the time from the erased frame (state 3) to EOT (state 6).
Clock::duration DialogBlockPhase(const fs::path &folder, const fs::path &image, const std::string &version)
{
    // Declared first, so the simulator is destroyed last and outlives the dialog, which is still
    // using its line when the function returns.
    serialflash::testing::PabxsimProcess pabx(folder, {"--password", kPassword, "--version", version, "--pace"});
    // The line's path is known only once the simulator runs, so the COM2 entry is written anew for
    // each download, before the dialog is built.
    platform::writeProfileString(platform::machineFolder() / "serialports.ini", "Ports", "COM2", pabx.Line().string());
    platform::EventLoop loop;
    platform::QtLoopHost host(loop);
    auto profile = platform::AppProfile::inRegistry("Dravo", "ISDN-Telefonanlagen Download");
    profile.writeString("Download", "Password", *platform::secrets::protect(platform::secrets::Scope::CurrentUser, kPassword));
    serialflash::CDownloadApp app;
    app.imageFile = image.string();
    ui::ScriptedPrompter prompter;
    ui::ScriptedFileChooser chooser;
    serialflash::CDownload dialog(app, profile, prompter, chooser);
    dialog.LoadSoftware();
    // A time point of zero means "not seen yet"; the loop and the return value both rely on it.
    Clock::time_point start{}, end{};
    const auto guard = Clock::now() + std::chrono::minutes(10);
    while (Clock::now() < guard && end == Clock::time_point{} && dialog.PortIsOpen()) {
        // The dialog gets its turns only through this call, so the download moves on from here and
        // nowhere else in the loop.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int state = dialog.Protocol().State();
        // The first sight of state 3 counts, not later ones. The state is sampled once per turn,
        // so both times can be late by about one turn.
        if (state == 3 && start == Clock::time_point{})
            start = Clock::now();
        if (state == 6)
            end = Clock::now();
        // Keeps the loop from taking a whole processor while it waits for the paced line.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // Without state 6, end is still zero: the result is negative if state 3 was seen and zero if
    // not. BM_SerialflashTextBlockPhase takes both as a failed download.
    return end - start;
}

// Sends one frame and blocks until one whole frame has come back. An empty string means the wait
// for input ended without any. The receive buffer is local, so bytes left after the returned frame
// are dropped with it.
std::string Exchange(platform::SerialPort &port, const std::string &frame)
{
    port.writeAll(std::span(reinterpret_cast<const std::uint8_t *>(frame.data()), frame.size()), 5000);
    download::ReceiveBuffer rx;
    while (true) {
        if (port.waitForInput(30000) != platform::WaitResult::Ready)
            return {};
        std::uint8_t buffer[2048];
        const ssize_t n = port.read(buffer);
        // One read may bring only part of a frame; the pieces gather in rx until TakeFrame finds a
        // complete one.
        if (n > 0)
            rx.Append(std::span(buffer, static_cast<std::size_t>(n)));
        if (auto got = rx.TakeFrame())
            return *got;
    }
}

// The same frames from a bare writer that waits for each answer.
Clock::duration BareBlockPhase(const fs::path &folder, const std::string &text)
{
    serialflash::testing::PabxsimProcess pabx(folder, {"--password", kPassword, "--version", "1.90", "--pace"});
    platform::SerialPort port;
    port.open(pabx.Line().string());
    port.configure({57600, 8, platform::Parity::None, platform::StopBits::Two});
    Exchange(port, download::LoginFrame(kPassword));
    std::this_thread::sleep_for(std::chrono::milliseconds(600)); // the ready line
    std::uint8_t drop[2048];
    // Takes the waiting ready line off the port, so that it does not run into the answer to the
    // next frame.
    port.read(drop);
    Exchange(port, download::DataRateFrame("57600,8N2"));
    Exchange(port, download::StartFrame());
    Exchange(port, download::EraseFrame());
    CChangeToIntel blocks;
    blocks.Convert(text);
    blocks.SetBlockSize(1021);
    std::vector<std::uint8_t> buffer(1022);
    // The clock starts once the erase has been answered, to match the dialog's start at state 3;
    // login, data rate and erase stay out of both times.
    const auto start = Clock::now();
    for (std::uint32_t i = 0;; ++i) {
        const std::uint32_t n = blocks.GetBlock(buffer, i);
        // The count is tested first, so no frame is sent for an empty block. Otherwise the loop
        // ends when the answer to a block is the EOT frame.
        if (n == 0 || Exchange(port, download::TextBlockFrame(std::string(reinterpret_cast<char *>(buffer.data()), n))) ==
                          download::EotFrame())
            break;
    }
    return Clock::now() - start;
}

void BM_SerialflashTextBlockPhase(benchmark::State &state)
{
    // The settings home is moved into the sandbox before the application object and the profile
    // come up, so that whatever looks it up finds the sandbox.
    bench::Sandbox sandbox;
    ::setenv("XDG_CONFIG_HOME", (sandbox.root + "/config").c_str(), 1);
    bench::GuiApp();
    const fs::path folder = sandbox.root;
    const Firmware firmware = MakeFirmware(folder, 16 * 1024, "1.90");
    Clock::duration ours{}, bare{};
    for (auto _ : state) {
        ours += DialogBlockPhase(folder, firmware.image, "1.90");
        bare += BareBlockPhase(folder, firmware.text);
    }
    // Must come before the division below, and catches the zero or negative time of a dialog
    // download that never reached EOT.
    if (bare.count() == 0 || ours.count() <= 0) {
        state.SkipWithError("a download did not reach its end");
        return;
    }
    state.counters["ratio"] = std::chrono::duration<double>(ours) / std::chrono::duration<double>(bare);
    state.counters["target_below"] = kTargetRatio;
}
// One round is enough and already slow: with 11 bits to a byte the line carries about 5200 bytes a
// second, so even 16 KiB of raw data would need 3 seconds.
BENCHMARK(BM_SerialflashTextBlockPhase)->Unit(benchmark::kSecond)->Iterations(1);

// Has no bare writer beside it and reports plain seconds. Apart from the size, only the version
// differs from the text run; it goes both to the simulator and into firmware.ver.
void BM_SerialflashBinaryWholeImage(benchmark::State &state)
{
    // Only the presence of the variable counts; setting it to 0 starts the run as well.
    if (!std::getenv("PABX_BENCH_BY_HAND")) {
        state.SkipWithError("by hand only (minutes): PABX_BENCH_BY_HAND=1");
        return;
    }
    bench::Sandbox sandbox;
    ::setenv("XDG_CONFIG_HOME", (sandbox.root + "/config").c_str(), 1);
    bench::GuiApp();
    const Firmware firmware = MakeFirmware(sandbox.root, 1024 * 1024, "2.30");
    for (auto _ : state)
        state.counters["block_phase_s"] =
            std::chrono::duration<double>(DialogBlockPhase(sandbox.root, firmware.image, "2.30")).count();
}
BENCHMARK(BM_SerialflashBinaryWholeImage)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
