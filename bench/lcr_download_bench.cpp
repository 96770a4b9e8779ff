// The table image of 40 providers from the LCR data server over ISDN: Tarifload's download
// (DownloadCore on the real Isdnport and libcapi20, on the program's event loop) against the
// same request sent by a bare libcapi20 client (capiutils, no Isdnport, no loop), both from
// one `pabxsim isdn --pace` data server that carries the B channel at 8000 bytes/s. The ratio
// is the download's time over the bare client's: what Isdnport's polling, the loop and the
// download's own steps add on top of the line.

#include "bench/bench_sandbox.h"
#include "lcr/core/provider_record.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/core/tlangde_texts.h"
#include "lcr/download/download_core.h"
#include "lcr/download/server_request.h"
#include "link/linkdrv/tests/child_process.h"
#include "platform/event_loop.h"
#include "platform/library.h"
#include "platform/message_target.h"
#include "remote/statview/shared_messages.h"
#include "sim/isdn/testing/capi_test_peer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <poll.h>

namespace {

using linkdrv::testing::ChildProcess;
using linkdrv::testing::programFolder;

// Only published as the target_below counter; nothing in this benchmark fails when the ratio
// exceeds it.
constexpr double kTargetRatio = 1.3;
constexpr int kProviders = 40;
// Shared by the simulated server, the document and the bare client's call, so both transfers dial
// the same number.
constexpr const char *kNumber = "0190123";

// The pabxsim data server and the libcapi20 of this process pointed at it.
struct DataServer {
    // HOME and the XDG folders are set for this whole process and stay changed afterwards. They
    // must be in place before libcapi20 is first used, since it looks for its settings in HOME,
    // the same folder pabxsim gets as --rc-home.
    DataServer() {
        const std::string home = sandbox.root + "/home";
        std::filesystem::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (sandbox.root + "/data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (sandbox.root + "/config").c_str(), 1);
        sim = std::make_unique<ChildProcess>(programFolder() + "/pabxsim",
                                             std::vector<std::string>{"isdn", "--pace", "--rc-home", home,
                                                                      "--data-server", kNumber});
        // Waits for the child's first line, which up() checks and a failed start quotes in its
        // error text.
        banner = sim->readLine();
    }
    bool up() const { return banner.rfind("pabxsim isdn on 127.0.0.1:", 0) == 0; }
    // Declared before sim, so the folders exist before the child starts and the Sandbox object is
    // destroyed after it.
    bench::Sandbox sandbox;
    std::unique_ptr<ChildProcess> sim;
    std::string banner;
};

// A document with every provider the server knows selected.
std::unique_ptr<lcr::CTarifloadDoc> SelectingDocument() {
    lcr::DocumentEnvironment env;
    // 40 is 0x28, so the value is 0x628: the provider count shares no bits with 0x600.
    env.features = 0x600 | kProviders;
    auto doc = std::make_unique<lcr::CTarifloadDoc>(env, true);
    for (int i = 0; i < kProviders; ++i) {
        lcr::ProviderRecord record{};
        // The first byte runs from 0x10 to 0x37 for the 40 records, which keeps the codes distinct
        // although the second byte is the same in each.
        record.code[0] = std::uint8_t(0x10 + i);
        record.code[1] = 0xD0;
        record.flags = lcr::ProviderRecord::kSelected;
        doc->m_pProviderList.push_back(record);
    }
    // The records were pushed straight into the list, so the count is set by hand and must match
    // it.
    doc->m_nSelectedProviders = kProviders;
    doc->m_strServerNumber = kNumber;
    return doc;
}

class QuietView : public lcr::DownloadView {
public:
    explicit QuietView(platform::MessageTarget &window) : m_window(window) {}
    void SetStatusText(const std::string &) override {}
    void SetProgress(int) override {}
    // Sticky: a later call with false does not clear an earlier failure, so the waiting loop
    // cannot miss it.
    void ShowRetry(bool shown) override { failed = failed || shown; }
    void PlayAnimation(bool) override {}
    // The timer belongs to the window, so its expiry arrives as kMsgTimer in the window's
    // callback, which passes it to OnTimer.
    void StartTimer(int ms) override { m_window.setTimer(1, ms); }
    void StopTimer() override { m_window.killTimer(1); }
    void SetStatusIcon(int) override {}
    void EndDialog(int r) override { result = r; }
    // Zero means still running; the waiting loop ends on a non-zero value, and only 1 counts as
    // success.
    int result = 0;
    bool failed = false;

private:
    platform::MessageTarget &m_window;
};

// Tarifload's download; the bytes of the image taken, 0 when it failed.
std::size_t TarifloadDownload() {
    // Declared first so that it outlives the port, whose code comes from this library. Loading it
    // is part of the measured time.
    platform::Library library;
    if (!library.loadPath(programFolder() + "/libisdnport.so"))
        return 0;
    auto query = library.function<remote::IsdnportQueryInterface>("QueryInterface");
    remote::CIsdnportWnd *port = query ? query(1) : nullptr;
    if (!port)
        return 0;
    platform::EventLoop loop;
    auto doc = SelectingDocument();
    // The callback captures this pointer by reference. While it is null, messages are answered
    // with 0, which covers those arriving during Construct.
    lcr::DownloadCore *core = nullptr;
    platform::CallbackTarget window("CDownloadDlg", "", [&](const platform::Message &m) -> platform::LResult {
        if (core && m.id == statview::SharedMessages().capiNotification)
            return core->OnCapiNotify(m.wParam, m.lParam);
        if (core && m.id == platform::kMsgTimer)
            core->OnTimer();
        return 0;
    });
    std::size_t taken = 0;
    if (port->Construct(window.handle(), 0, 0) == 1) {
        QuietView view(window);
        lcr::DownloadCore download(*doc, port, window.handle(), lcr::kKeyModeNormal, lcr::TlangdeTable(),
                                   platform::SystemClock::instance(), view);
        // Set before OnInitDialog, so notifications and timers that the start brings about reach
        // the download.
        core = &download;
        download.OnInitDialog();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!view.result && !view.failed && std::chrono::steady_clock::now() < end) {
            // Wakes on loop activity or after 10 ms, and pending work is processed either way, so
            // the result, failure and 60 s limit are checked again even when no message comes.
            pollfd fd{loop.pollFd(), POLLIN, 0};
            ::poll(&fd, 1, 10);
            loop.processPending();
        }
        // The window outlives the download, which is destroyed at the end of this block; a later
        // message must not reach it.
        core = nullptr;
        if (view.result == 1)
            taken = doc->m_pLcrTable.size();
    }
    port->Release();
    return taken;
}

// The same request from a bare CAPI application; the bytes received.
std::size_t BareFetch(const std::vector<std::uint8_t> &request) {
    using namespace sim::isdn::testing;
    CmsgApplication app;
    if (!app.registered())
        return 0;
    _cmsg m;
    capi_cmsg_header(&m, app.applId(), CAPI_CONNECT, CAPI_REQ, 1, 1);
    m.CIPValue = 2;
    // A CAPI structure starts with the length of what follows: 7 digits plus the 0x80 byte give 8.
    // The message holds only a pointer, so the vector must live until put.
    std::vector<std::uint8_t> called{std::uint8_t(std::strlen(kNumber) + 1), 0x80};
    called.insert(called.end(), kNumber, kNumber + std::strlen(kNumber));
    m.CalledPartyNumber = called.data();
    m.BProtocol = CAPI_COMPOSE;
    app.put(m);
    std::size_t received = 0;
    unsigned plci = 0;
    for (;;) {
        // Twenty seconds without a message count as failure, and bytes already received are
        // discarded.
        auto r = app.next(20000);
        if (!r)
            return 0;
        const _cmsg &in = r->cmsg;
        if (in.Command == CAPI_CONNECT && in.Subcommand == CAPI_CONF) {
            // Kept because the B3 connection is requested on this PLCI once the call is active.
            plci = in.adr.adrPLCI;
        } else if (in.Command == CAPI_CONNECT_ACTIVE && in.Subcommand == CAPI_IND) {
            app.answer(in);
            _cmsg b3;
            capi_cmsg_header(&b3, app.applId(), CAPI_CONNECT_B3, CAPI_REQ, 2, plci);
            app.put(b3);
        } else if (in.Command == CAPI_CONNECT_B3_ACTIVE && in.Subcommand == CAPI_IND) {
            app.answer(in);
            _cmsg data;
            capi_cmsg_header(&data, app.applId(), CAPI_DATA_B3, CAPI_REQ, 3, in.adr.adrNCCI);
            data.Data = const_cast<std::uint8_t *>(request.data());
            // The CAPI length field has 16 bits, so the request must stay below 65536 bytes.
            data.DataLength = std::uint16_t(request.size());
            app.put(data, request);
        } else if (in.Command == CAPI_DATA_B3 && in.Subcommand == CAPI_IND) {
            received += r->data.size();
            // Each data block has to be answered, as CAPI stops delivering once too many are
            // unacknowledged.
            app.answer(in);
        } else if (in.Subcommand == CAPI_IND) {
            // Other indications need an answer too. This client never hangs up itself: the total
            // is returned when the disconnect indication arrives.
            app.answer(in);
            if (in.Command == CAPI_DISCONNECT)
                return received;
        }
    }
}

void BM_LcrServerDownload(benchmark::State &state) {
    // Static, so the server starts once, outside the timed parts, and serves both transfers.
    static DataServer server;
    if (!server.up()) {
        state.SkipWithError(("pabxsim isdn did not start: " + server.banner).c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration tarifload{}, bare{};
    std::size_t bytes = 0;
    const auto request = lcr::BuildServerRequest(*SelectingDocument(), lcr::TlangdeTable().bytes(lcr::kTextEquipmentName));
    for (auto _ : state) {
        auto t0 = Clock::now();
        bytes = TarifloadDownload();
        tarifload += Clock::now() - t0;
        t0 = Clock::now();
        const std::size_t fetched = BareFetch(request);
        bare += Clock::now() - t0;
        // Equal counts show that both fetched the same amount; the test for 0 catches the case
        // where both failed and the counts would agree.
        if (bytes == 0 || fetched != bytes) {
            state.SkipWithError(("the download took " + std::to_string(bytes) + " bytes, the bare client got " +
                                 std::to_string(fetched))
                                    .c_str());
            return;
        }
    }
    state.counters["image_bytes"] = double(bytes);
    // For example, 6.5 s against 5 s gives 1.3.
    state.counters["ratio"] = std::chrono::duration<double>(tarifload).count() / std::chrono::duration<double>(bare).count();
    state.counters["target_below"] = kTargetRatio;
}
// One fixed iteration, since each one carries two complete downloads at line speed.
BENCHMARK(BM_LcrServerDownload)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
