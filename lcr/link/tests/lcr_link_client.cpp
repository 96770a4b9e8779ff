// A Tarifload stand-in for the end-to-end tests of the link road: it runs one transfer of
// CInterfaceCti over the real liblinkdrv.so (which starts linkctl from this program's folder)
// without a window, printing what the dialog would show, and gives up after a failure as a user
// pressing Cancel would:
//
//   lcr_link_client send [--table N] [--providers N] [--pabx-download] [--timing] | read | download
//                   [--road cti|v24|portv24|regfile|svc] [--router]
// --timing prints "elapsed MS" from the transport connect to the end. --road picks the phone set
// interface (the link by default) through the program's interface factory.
//     -> "title 2100", ..., "end 1", "result 1", "doc mode=5 server=0180512345 ..."

#include "lcr/core/lcr_trace.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/link/interface_factory.h"
#include "platform/event_loop.h"
#include "sample_document.h"

#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>

namespace {

using namespace lcr;

// Output to a pipe is buffered in blocks, so each line is flushed for the reading process to see
// it while the transfer is still running.
void Say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Takes both roles of the dialog: as runner it drives the engine to its end, as view it receives
// what the engine wants shown. The only thing passed between the two is m_failed.
class HeadlessRunner : public TransferRunner, public TransferView {
public:
    explicit HeadlessRunner(platform::EventLoop &loop) : m_loop(loop) {}

    // The engine lives only inside this call. The ready callback gets it before the start and
    // again after the end, the last moment at which its state can still be read.
    int Run(const EngineMaker &make, const std::function<void(TransferEngine *)> &ready) override
    {
        std::unique_ptr<TransferEngine> engine = make(*this);
        ready(engine.get());
        engine->Start();
        // Upper limit of two minutes, so that a transfer which never ends cannot hang the test;
        // such a run returns kResultCancel.
        const std::int64_t giveUp = platform::SystemClock::instance().monotonicMs() + 120000;
        while (!engine->Ended() && platform::SystemClock::instance().monotonicMs() < giveUp) {
            // A failure shown with nothing more to wait for: the user cancels.
            if (m_failed && !engine->TimerDue()) {
                // Cleared first, so that each failure leads to one Cancel. While a timer is still
                // set, for example for the answer to a logout, this branch is not taken and the
                // engine may finish its wait.
                m_failed = false;
                engine->Cancel();
                continue;
            }
            // Sleeps until the event loop has something to do, but for 5 ms at most, since the
            // engine's time-outs must be noticed on a silent link too.
            pollfd fd{m_loop.pollFd(), POLLIN, 0};
            ::poll(&fd, 1, 5);
            // Events that have arrived are delivered before the timers are checked, so an answer
            // already waiting is handled ahead of its time-out.
            m_loop.pump();
            engine->Poll();
        }
        ready(engine.get());
        return engine->Ended() ? engine->Result() : kResultCancel;
    }

    void SetTitle(unsigned id) override { Say("title " + std::to_string(id)); }
    void SetProgressRange(int) override {}
    void SetProgress(int) override {}
    void Animate(unsigned, bool) override {}
    // Only notes the failure. Cancel then follows from the loop in Run and not from inside the
    // engine's own call.
    void ShowFailure(const std::string &text) override
    {
        Say("failure " + text);
        m_failed = true;
    }
    void HideRetry() override {}
    void Tell(unsigned id) override { Say("told " + std::to_string(id)); }
    void SetWaitCursor(bool) override {}
    void End(int result) override
    {
        Say("end " + std::to_string(result));
        ended = platform::SystemClock::instance().monotonicMs();
    }
    std::int64_t ended = 0;

private:
    platform::EventLoop &m_loop;
    bool m_failed = false;
};

// 32-bit FNV-1a, where the multiplication wraps on purpose. Equal tables give equal values, so a
// long table can be compared through one short number; an empty one gives 811C9DC5.
std::uint32_t Fnv(const std::vector<std::uint8_t> &bytes)
{
    std::uint32_t h = 2166136261u;
    for (std::uint8_t b : bytes)
        h = (h ^ b) * 16777619u;
    return h;
}

// Puts the document on one line, so that a test can compare what was sent with what was read back
// as plain text. Only selected providers are listed.
std::string Describe(const CTarifloadDoc &doc)
{
    std::string providers;
    for (const ProviderRecord &r : doc.m_pProviderList)
        if (r.IsSelected()) {
            // Needs four hex digits, the comma and the terminating zero, six bytes in all.
            char code[8];
            std::snprintf(code, sizeof code, "%02X%02X,", r.code[0], r.code[1]);
            providers += code;
        }
    char table[32];
    std::snprintf(table, sizeof table, "%zu:%08X", doc.m_pLcrTable.size(), Fnv(doc.m_pLcrTable));
    // The flags print as 0 or 1, and the first access string follows its flag directly, giving for
    // example rma=1abc.
    return "doc enabled=" + std::to_string(doc.m_bLcrEnabled) + " mode=" + std::to_string(doc.m_nLcrMode) +
           " depth=" + std::to_string(doc.m_nTotalFallbackDepth) + " server=" + doc.m_strServerNumber +
           " prefix=" + doc.m_strCarrierPrefix + " base=" + std::to_string(doc.m_nBaseMode) + " rma=" +
           std::to_string(doc.m_bRmaEnabled) + doc.m_strRma1 + " providers=" + providers + " table=" + table;
}

} // namespace

// Exit code 2 means that the arguments are unusable or no interface could be made. A failed
// transfer still exits with 0; its outcome is in the result line.
int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const std::string job = argv[1];
    std::size_t tableLength = 1000;
    bool pabxDownload = false, timing = false;
    int providers = 3;
    std::string road = "cti";
    bool router = false;
    // An option that takes a value is matched only if another argument follows, so a trailing
    // --table ends in the last branch and returns 2.
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--table") && i + 1 < argc)
            tableLength = std::strtoul(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--providers") && i + 1 < argc)
            providers = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--timing"))
            timing = true;
        else if (!std::strcmp(argv[i], "--pabx-download"))
            pabxDownload = true;
        else if (!std::strcmp(argv[i], "--road") && i + 1 < argc)
            road = argv[++i];
        else if (!std::strcmp(argv[i], "--router"))
            router = true;
        else
            return 2;
    }
    // Declared before the runner, which keeps a reference to it and so must not outlive it.
    platform::EventLoop loop;
    HeadlessRunner runner(loop);
    std::int64_t connected = 0;
    // Only the first matching trace line sets the start time, so a later connect does not move it.
    if (timing)
        lcr::SetTraceSink([&connected](int, std::string_view line) {
            // From the first frame on the medium: the transport connect, or the serial greeting's answer.
            if (!connected && (line.find("SendBccConnect") != std::string_view::npos ||
                               line.find("::acknowledge sent") != std::string_view::npos))
                connected = platform::SystemClock::instance().monotonicMs();
        });
    InterfaceSetup setup;
    setup.cti.runner = &runner;
    setup.cti.userName = "lcrtest";
    setup.features = router ? kFeatureRouter : 0;
    // A road name that is not listed falls back to the link without a message.
    const std::uint32_t word = road == "v24"       ? kInterfaceV24
                               : road == "portv24" ? kInterfacePortV24
                               : road == "regfile" ? kInterfaceRegFile
                               : road == "svc"     ? kInterfaceSvc
                                                   : kInterfaceCti;
    const std::unique_ptr<PhoneSetInterfaceClass> interface = MakeInterfaceFactory(setup)(word);
    if (!interface)
        return 2;
    PhoneSetInterfaceClass &cti = *interface;
    DocumentEnvironment environment;
    environment.features = setup.features;
    // Two documents, so that what the PABX returns after a send never overwrites what was sent.
    CTarifloadDoc doc(environment, true), readBack(environment, true);
    int result = 2;
    if (job == "send") {
        lcr::test::FillSampleDocument(doc, providers, tableLength, pabxDownload);
        if (router) {
            doc.m_nBaseMode = 1;
            doc.m_bRmaEnabled = true;
            doc.m_strRma1 = "abc";
        }
        // Printed before the transfer, so the first doc line describes the document sent; the one
        // after the result describes the read-back document.
        Say(Describe(doc));
        result = cti.SendLCRData(doc, readBack);
        Say("result " + std::to_string(result));
        if (timing)
            Say("elapsed " + std::to_string(runner.ended - connected));
        Say(Describe(readBack));
    } else if (job == "read" || job == "download") {
        result = job == "read" ? cti.ReceiveLCRData(doc) : cti.RequestLCRDownload(doc);
        Say("result " + std::to_string(result));
        Say(Describe(doc));
    } else if (job == "test") {
        Say("result " + std::to_string(cti.TestInterface()));
    } else {
        return 2;
    }
    // Reached whatever the transfer's result was, so a caller must read the printed lines to learn
    // it.
    return 0;
}
