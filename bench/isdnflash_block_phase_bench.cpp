// The block phase of a text download (erase to EOT) of a 16 KiB image on the real
// service road (libsvcclient.so, Remotesvc with Pabxsvc, libcapi20, `pabxsim isdn --pace`
// carrying the B channel at 8000 bytes/s): Isdnflash's dialog against a bare client of
// the library that sends the same packets and waits for each ACK, in the same run. The
// dialog adds only its event-loop turn per block; a wait or a poll per block would show
// as a ratio far above 1.
//
// By hand, the 1 MiB binary download:
//   PABX_BENCH_BY_HAND=1 pabx_bench --benchmark_filter=BM_IsdnflashBinaryWholeImage

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>
#include <deque>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/bench_sandbox.h"
#include "download/image/change_to_intel.h"
#include "download/image/tests/firmware_fixture.h"
#include "download/isdnflash/cdownload.h"
#include "download/isdnflash/isdn_packets.h"
#include "download/protocol/download_frames.h"
#include "platform/message_target.h"
#include "platform/qt/qt_loop_host.h"
#include "protocol/svc/svc_library.h"
#include "remote/svcclient/tests/service_road.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using svcclient::testing::ServiceRoad;
// Only reported beside the ratio; a higher ratio does not fail the run here.
constexpr double kTargetRatio = 1.2;

// The name and password stored for the client must match the --login-as pair given to the
// simulator. If storing them fails, the road is not started.
bool StartRoad(ServiceRoad &road, const std::string &version)
{
    svcclient::testing::KindValues kind;
    kind.userName = "abc";
    kind.password = "xy";
    kind.outCalled = "0301";
    kind.outCalling = "77";
    return ServiceRoad::SetKind("Download", kind) &&
           road.Start({"--pace", "--login-as", "abc:xy", "--download-version", version, "--download-oem", version});
}

// The dialog's whole download; the time from the erase (state 3) to EOT (state 6).
Clock::duration DialogBlockPhase(const fs::path &image, const std::string &version)
{
    // The early returns give a zero duration, which the benchmark treats as a download that
    // failed.
    ServiceRoad road;
    if (!StartRoad(road, version))
        return {};
    platform::EventLoop loop;
    platform::QtLoopHost host(loop);
    auto profile = isdnflash::ProgramProfile();
    isdnflash::CZYN_DownloadApp app;
    ui::ScriptedPrompter prompter;
    ui::ScriptedFileChooser chooser;
    // The image is queued before the dialog starts, so the file choice is answered without a user.
    chooser.Queue(image.string());
    isdnflash::CDownload dialog(app, profile, prompter, chooser, svc::SvcLibrary::PathLoader(SVCCLIENT_LIBRARY));
    if (dialog.OnCreate() != 0)
        return {};
    // The dialog's handlers are called by hand, in the order creation, initialisation, connect.
    dialog.OnInitDialog();
    dialog.OnConnect();
    // The epoch value stands for "not seen yet", so only the first sighting of each state is
    // recorded.
    Clock::time_point start{}, end{};
    const auto guard = Clock::now() + std::chrono::minutes(10);
    // One prompt is allowed for; a second ends the wait, as does the ten-minute limit.
    while (Clock::now() < guard && end == Clock::time_point{} && prompter.Asked().size() < 2) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The state is sampled once per turn, so both times are as coarse as one turn: up to about
        // 5 ms of events plus the sleep.
        const int state = dialog.Protocol().State();
        if (state == 3 && start == Clock::time_point{})
            start = Clock::now();
        if (state == 6)
            end = Clock::now();
        // processEvents returns at once when nothing is pending, so without this sleep the loop
        // would keep a core busy.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // If EOT was not seen, end is still the epoch and the result is zero or negative, which the
    // caller checks for.
    return end - start;
}

// A client of the library that sends a packet and waits for the one answer.
class BareClient final : private platform::MessageTarget {
public:
    explicit BareClient(platform::EventLoop &loop) : MessageTarget(loop, "BareDownload"), m_library(svc::SvcLibrary::PathLoader(SVCCLIENT_LIBRARY)) {}
    ~BareClient() override
    {
        // Connect may have failed before there was an interface. The connection is dropped before
        // the library is closed.
        if (m_library.Interface()) {
            m_library.Interface()->Disconnect(m_connection, 1);
            m_library.Interface()->Close();
        }
    }

    bool Connect()
    {
        // Each call depends on the one before it: Open needs the bound library and fills in
        // m_message, without which no notification would be recognised.
        if (m_library.Bind("SVCZELKO.DLL", svc::kServiceDownload) != svc::BindResult::Bound ||
            m_library.Interface()->Open(handle(), &m_message, 0) != 0 ||
            m_library.Interface()->Connect(&m_connection, 0, nullptr, nullptr, 0, 0, 0, 1) != 0)
            return false;
        // A zero from Connect only means the call was started; the connection is up once this
        // notification arrives.
        return Await(svc::SVC_CONNECTED);
    }

    // The answer's bytes as received (the manufacturer reply is no packet).
    std::string Exchange(const std::string &packet)
    {
        // The result of the send is not looked at: a packet that did not go out shows as a missing
        // answer, an empty string after the wait.
        m_library.Interface()->SendData(m_connection, reinterpret_cast<const std::uint8_t *>(packet.data()),
                                        static_cast<std::uint32_t>(packet.size()), 0);
        if (!Await(svc::SVC_DATARECEIVED))
            return {};
        std::uint8_t buffer[download::kReceiveCapacity];
        const int n = m_library.Interface()->ReceiveData(m_connection, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(reinterpret_cast<char *>(buffer), static_cast<std::size_t>(n)) : std::string();
    }
    std::string Frame(const std::string &frame)
    {
        // Wraps the frame in a packet and unwraps the answer. An answer without a valid frame
        // becomes an empty string, the same as no answer.
        const std::string packet = Exchange(download::TextPacket(frame));
        const auto got = download::PacketFrame(
            std::span(reinterpret_cast<const std::uint8_t *>(packet.data()), packet.size()));
        return got ? *got : std::string();
    }

private:
    // Waits up to 30 seconds for one notification and discards others ahead of it. Those behind it
    // stay queued: with data received followed by a disconnect, this call succeeds and the next
    // one fails at once.
    bool Await(std::uint16_t code)
    {
        const auto guard = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < guard) {
            // The queue is emptied before events are processed, so a notification that is already
            // there costs no event turn.
            while (!m_notes.empty()) {
                const std::uint16_t note = m_notes.front();
                m_notes.pop_front();
                if (note == code)
                    return true;
                if (note == svc::SVC_DISCONNECT || note == svc::SVC_DISCONNECT_IND)
                    return false;
            }
            // There is no sleep here, so that the baseline adds as little delay of its own as
            // possible.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return false;
    }
    platform::LResult onMessage(const platform::Message &message) override
    {
        // m_message is zero until Open has set it, so nothing is queued before then. The
        // notification code is the low 16 bits of wParam.
        if (m_message != 0 && message.id == m_message)
            m_notes.push_back(static_cast<std::uint16_t>(message.wParam & 0xFFFF));
        return 0;
    }

    svc::SvcLibrary m_library;
    std::uint32_t m_message = 0, m_connection = 0;
    std::deque<std::uint16_t> m_notes;
};

// The same packets from the bare client, from the erase to EOT.
Clock::duration BareBlockPhase(const std::string &text, std::uint32_t blockSetting)
{
    ServiceRoad road;
    if (!StartRoad(road, "1.90"))
        return {};
    platform::EventLoop loop;
    platform::QtLoopHost host(loop);
    BareClient client(loop);
    if (!client.Connect())
        return {};
    // The steps up to the erase come before the clock starts, since the dialog's time also begins
    // at the erase.
    client.Exchange(std::string(1, char(download::kManufacturerQuery)));
    client.Frame(download::StartFrame());
    client.Frame(std::string{download::kStx, '1', download::kEtx});
    CChangeToIntel blocks;
    blocks.Convert(text);
    // A setting of 1024 gives a block size of 999. The setting must be above 25, because the
    // subtraction is unsigned and would wrap.
    blocks.SetBlockSize(blockSetting - 25);
    std::vector<std::uint8_t> buffer(blockSetting);
    const auto start = Clock::now();
    client.Frame(download::EraseFrame());
    // The far end decides when the download is over, by answering EOT. Running out of blocks
    // first, or getting an empty answer, is a failure; any other answer leads to the next block.
    for (std::uint32_t i = 0;; ++i) {
        const std::uint32_t n = blocks.GetBlock(buffer, i);
        if (n == 0)
            return {};
        const std::string answer =
            client.Frame(download::TextBlockFrame(std::string(reinterpret_cast<char *>(buffer.data()), n)));
        if (answer == download::EotFrame())
            break;
        if (answer.empty())
            return {};
    }
    return Clock::now() - start;
}

void BM_IsdnflashTextBlockPhase(benchmark::State &state)
{
    // The environment is set before the application object and the service programs are created,
    // so that they find the sandbox's folders and not the user's.
    bench::Sandbox sandbox;
    ::setenv("XDG_CONFIG_HOME", (sandbox.root + "/config").c_str(), 1);
    ::setenv("HOME", sandbox.root.c_str(), 1);
    bench::GuiApp();
    const fs::path image = download::testing::MakeFirmwareFixture(sandbox.root, 16 * 1024, "1.90");
    const std::string text = download::testing::ReadBytes(image);
    Clock::duration ours{}, bare{};
    for (auto _ : state) {
        ours += DialogBlockPhase(image, "1.90");
        // The bare client gets the bytes of the same image, so both sides carry the same content.
        bare += BareBlockPhase(text, 1024);
    }
    // Catches the zero and negative durations of failed runs before they can make a meaningless
    // ratio.
    if (bare.count() <= 0 || ours.count() <= 0) {
        state.SkipWithError("a download did not reach its end");
        return;
    }
    state.counters["ratio"] = std::chrono::duration<double>(ours) / std::chrono::duration<double>(bare);
    state.counters["target_below"] = kTargetRatio;
}
BENCHMARK(BM_IsdnflashTextBlockPhase)->Unit(benchmark::kSecond)->Iterations(1);

void BM_IsdnflashBinaryWholeImage(benchmark::State &state)
{
    // Only the variable's presence counts; even an empty value lets the benchmark run.
    if (!std::getenv("PABX_BENCH_BY_HAND")) {
        state.SkipWithError("by hand only (minutes): PABX_BENCH_BY_HAND=1");
        return;
    }
    bench::Sandbox sandbox;
    ::setenv("XDG_CONFIG_HOME", (sandbox.root + "/config").c_str(), 1);
    ::setenv("HOME", sandbox.root.c_str(), 1);
    bench::GuiApp();
    const fs::path image = download::testing::MakeFirmwareFixture(sandbox.root, 1024 * 1024, "2.30");
    // There is no baseline here, so the plain seconds are reported; zero or less means that the
    // download did not finish.
    for (auto _ : state)
        state.counters["block_phase_s"] = std::chrono::duration<double>(DialogBlockPhase(image, "2.30")).count();
}
BENCHMARK(BM_IsdnflashBinaryWholeImage)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
