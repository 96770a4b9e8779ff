// The real read-out dialog, offscreen and in real time, against pabxsim's charge side on a
// pseudo-terminal, through the real link library and its control program (service 0x30).
//
// This program runs from the program folder: the link library starts its control program
// from the folder of the program that binds it.

#include "charges/records/charge_strings.h"
#include "link/linkdrv/tests/child_process.h"
#include "link/linkdrv/tests/simulated_line.h"
#include "read_out_end_to_end.h"
#include "platform/folders.h"
#include "ui/tests/qt_app.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

namespace {

using namespace readout_testing;

// Tests call StartLine, then Read, then Acknowledges: the PABX side runs as a child process whose
// log is read only after the dialog has ended. Shown and rejected tell what the dialog did besides
// returning a list.
class ReadOutOverTheLink : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestApp(); }
    // The simulated line goes first, then a link control program that outlived the test is ended,
    // so that the next test binds to a fresh one.
    void TearDown() override {
        sim.reset();
        linkdrv::testing::killLeftoverLinkControl();
    }
    // The extra switches follow the fixed ones. An empty return from startSimulatedLine means
    // failure, and the banner then says why. An ASSERT in a helper leaves only the helper, so the
    // test body itself goes on after a failed start.
    void StartLine(std::vector<std::string> extra) {
        std::vector<std::string> arguments = {"line", "--pabx", "420"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        std::string banner;
        ASSERT_NE(linkdrv::testing::startSimulatedLine(sim, arguments, &banner), "") << banner;
    }
    // The context is installed before the dialog is built and, by the order of declaration,
    // outlives it. Rejected() is taken while the dialog still exists, because the count lives in
    // its core. A null list means that the read-out ended without result; a run ended by the
    // safety net fails here.
    std::unique_ptr<CChargeRecList> Read(bool sums) {
        charges::ChargeContext context;
        charges::ScopedChargeContext scope(context);
        charges::readout::CDlg_ReadOut dialog(runtime->Setup());
        auto list = dialog.Run(sums);
        rejected = dialog.Core()->Rejected();
        EXPECT_FALSE(runtime->runner.hung);
        return list;
    }
    // The acknowledges pabxsim logged, as "SUB ANSWER".
    std::vector<std::string> Acknowledges() {
        std::vector<std::string> acks;
        // The log is taken as finished once readLine gives an empty line, with 300 ms as its wait.
        // The prefix is 11 characters long, so "charge ack 01 00" leaves "01 00", and the tests'
        // substr(3) then leaves the answer "00". Reading uses the log up: a second call finds only
        // newer lines.
        for (std::string line = sim->readLine(300); !line.empty(); line = sim->readLine(300))
            if (line.rfind("charge ack ", 0) == 0)
                acks.push_back(line.substr(11));
        return acks;
    }
    // The prompts add up over the life of the runtime, in the order asked, so an equality check on
    // this list also proves that nothing else was shown.
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto &q : runtime->prompter.Asked())
            texts.push_back(q.text);
        return texts;
    }

    // Real time, since the PABX is another process and a clock running 100 times too fast would
    // let time-outs pass before it answers. Held by pointer so that a test can put in a runtime
    // with a manual clock.
    std::unique_ptr<Runtime> runtime = std::make_unique<Runtime>(false);
    std::unique_ptr<linkdrv::testing::ChildProcess> sim;
    int rejected = 0;
};

// The switches shape what pabxsim sends and sums chooses the kind of read-out; format only picks
// the golden list to compare with.
struct FormatRow {
    const char *name;
    std::vector<std::string> switches;
    bool sums;
    int format;
};
void PrintTo(const FormatRow &row, std::ostream *os) { *os << row.name; }

class ReadOutEachFormatOverTheLink : public ReadOutOverTheLink, public ::testing::WithParamInterface<FormatRow> {};

// With two records per round the five text records cannot arrive in one round, so the dialog has
// to ask again until the store is read.
TEST_P(ReadOutEachFormatOverTheLink, ReadsTheGoldenRecordsInRounds) {
    const FormatRow &row = GetParam();
    StartLine(row.switches);
    auto list = Read(row.sums);
    ASSERT_TRUE(list) << ::testing::PrintToString(Shown());
    EXPECT_EQ(Fields(*list), GoldenFields(row.format));
    EXPECT_TRUE(Shown().empty());
    const auto acks = Acknowledges();
    // One acknowledge for each record: a repeated or skipped one changes the count even if the
    // list looks right.
    EXPECT_EQ(acks.size(), GoldenFields(row.format).size());
    for (const std::string &ack : acks)
        EXPECT_EQ(ack.substr(3), "00");
}

INSTANTIATE_TEST_SUITE_P(Formats, ReadOutEachFormatOverTheLink,
                         ::testing::Values(FormatRow{"TextLines", {"--charge-per-round", "2"}, false, 1},
                                           FormatRow{"BinaryRecords", {"--charge-format", "2"}, false, 2},
                                           FormatRow{"ExtendedRecords", {"--charge-format", "4"}, false, 4},
                                           FormatRow{"SumCounters", {}, true, 3}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReadOutOverTheLink, ARecordNoDecodeTakesIsRejectedKeptAndCountedWhileTheRestArrive) {
    StartLine({"--charge-garbage", "--charge-per-round", "10"});
    auto list = Read(false);
    ASSERT_TRUE(list);
    EXPECT_EQ(Fields(*list), GoldenFields(1));
    EXPECT_EQ(rejected, 1);
    const auto acks = Acknowledges();
    // Five golden records plus the garbage make six. The garbage is second in the store, hence
    // index 1, and this size check guards that index.
    ASSERT_EQ(acks.size(), 6u);
    EXPECT_EQ(acks[1].substr(3), "10") << "the PABX keeps the record";
    // The round announced six: the read-out waits for the sixth, then ends on the time-out.
    const auto shown = Shown();
    // Counted one by one, so the order of the two messages is left open, but neither may come
    // twice.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), charges::ChargeTexts().text(44435)), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), charges::ChargeTexts().text(44436)), 1);
}

TEST_F(ReadOutOverTheLink, AnIncompatibleFormatEndsWithoutResult) {
    StartLine({"--charge-format-5"});
    EXPECT_FALSE(Read(false));
    EXPECT_EQ(Shown(), std::vector<std::string>{charges::ChargeTexts().text(44437)});
}

TEST_F(ReadOutOverTheLink, ALinkThatCannotComeUpEndsAsAFailedOpenWithoutResult) {
    // A line nobody answers: the link never comes up.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // The folder must exist first, because an ofstream creates a file but no folder. The stream is
    // a temporary: it is closed at the end of its statement, so the entry is on disk before the
    // dialog looks for the port.
    platform::ensureFolder(platform::machineFolder());
    std::ofstream(platform::machineFolder() / "serialports.ini") << "[Ports]\nCOM2=" << ::ptsname(master) << "\n";
    // Nobody answers on this line, so no partner can be outrun, and the manual clock lets the wait
    // for the link pass at about 100 ms per real millisecond.
    runtime = std::make_unique<Runtime>(true);
    // The master side stays open until the read-out has ended; closing it earlier would hang up
    // the line, which is a different failure from silence.
    EXPECT_FALSE(Read(false));
    EXPECT_EQ(Shown(), std::vector<std::string>{charges::ChargeTexts().text(44452)});
    ::close(master);
}

} // namespace
