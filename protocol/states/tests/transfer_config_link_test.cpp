// Whole transfers end to end with real processes: the client program's stack over liblinkdrv and
// linkctl, against pabxsim playing a PABX with a whole configuration on a pseudo-terminal. A read
// must bring what the PABX holds into the document (the hand-written expectations in fixtures/),
// and sending that document back must leave the PABX's store as it was.

#include "link/linkdrv/tests/child_process.h"
#include "link/linkdrv/tests/simulated_line.h"
#include "protocol/states/tests/document_holds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using linkdrv::testing::ChildProcess;
using linkdrv::testing::killLeftoverLinkControl;
using linkdrv::testing::programFolder;
using linkdrv::testing::startSimulatedLine;

constexpr const char *kFinished = "state 0302";
constexpr const char *kRejected = "state FFFF";
// The PABX's clock record, which every configuration send sets to the PC's time.
constexpr const char *kClockRecord = "130001";

class ConfigurationOverTheLink : public ::testing::Test {
protected:
    void TearDown() override { killLeftoverLinkControl(); }

    void StartPabx(const std::string &firmware, std::vector<std::string> extra = {})
    {
        std::vector<std::string> arguments{"line", "--pabx", firmware, "--quiet", "--dump", StorePath().string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        std::string banner;
        ASSERT_NE(startSimulatedLine(m_sim, arguments, &banner), "") << banner;
    }

    // Runs one job to its end; waits until pabxsim has saved its store after the logout.
    std::string RunJob(const std::vector<std::string> &arguments)
    {
        ChildProcess client(programFolder() + "/transfer_client", arguments);
        const std::string line = client.readLine(70000);
        client.wait();
        EXPECT_TRUE(m_sim->waitFor("store saved")) << "no logout reached the PABX";
        return line;
    }

    static fs::path StorePath() { return fs::current_path() / "pabx-store.txt"; }
    static fs::path Document(const std::string &name) { return fs::current_path() / name; }

    // The PABX's records, one hex line each, without its clock.
    static std::vector<std::string> Store()
    {
        std::vector<std::string> records;
        std::istringstream in(protocol::testing::ReadWholeFile(StorePath()));
        for (std::string line; std::getline(in, line);)
            if (line.rfind(kClockRecord, 0) != 0)
                records.push_back(line);
        return records;
    }

    static void ExpectHolds(const fs::path &document, const std::string &fixture)
    {
        EXPECT_EQ(protocol::testing::DocumentMismatches(document, fs::path(PABX_FIXTURE_DIR) / fixture), "")
            << "in " << fixture;
    }

    std::unique_ptr<ChildProcess> m_sim;
};

struct Firmware {
    const char *step;
    const char *fixture;
};

class WholeConfiguration : public ConfigurationOverTheLink, public ::testing::WithParamInterface<Firmware> {};

TEST_P(WholeConfiguration, IsReadAsThePabxHoldsItAndSentBackUnchanged)
{
    StartPabx(GetParam().step);
    const auto golden = Store();
    ASSERT_GT(golden.size(), 300u);
    ASSERT_EQ(RunJob({"1", "--save", Document("read.ini").string()}), kFinished);
    ExpectHolds(Document("read.ini"), GetParam().fixture);
    EXPECT_EQ(Store(), golden) << "a read changed the PABX";

    // What the send leaves in the document is still what the PABX holds, its external numbers too.
    ASSERT_EQ(RunJob({"2", "1234", "--load", Document("read.ini").string(), "--save", Document("sent.ini").string()}),
              kFinished);
    EXPECT_EQ(Store(), golden);
    ExpectHolds(Document("sent.ini"), GetParam().fixture);
}

INSTANTIATE_TEST_SUITE_P(FirmwareSteps, WholeConfiguration,
                         ::testing::Values(Firmware{"420", "config_v420.ini"}, Firmware{"390", "config_v390.ini"}),
                         [](const auto &info) { return std::string("V") + info.param.step; });

struct ListJobs {
    const char *name;
    const char *readJob;
    const char *sendJob;
    const char *fixture;
};

class ListTransfer : public ConfigurationOverTheLink, public ::testing::WithParamInterface<ListJobs> {};

TEST_P(ListTransfer, IsReadAsThePabxHoldsItAndSentBackUnchanged)
{
    StartPabx("420");
    const auto golden = Store();
    ASSERT_EQ(RunJob({GetParam().readJob, "--save", Document("list.ini").string()}), kFinished);
    ExpectHolds(Document("list.ini"), GetParam().fixture);
    ASSERT_EQ(RunJob({GetParam().sendJob, "--load", Document("list.ini").string()}), kFinished);
    EXPECT_EQ(Store(), golden);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListTransfer,
                         ::testing::Values(ListJobs{"SpeedDial", "3", "4", "speed_dial.ini"},
                                           ListJobs{"CallByCall", "5", "6", "call_by_call.ini"},
                                           ListJobs{"Phonebook", "9", "10", "phonebook.ini"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The PABX's access PIN as its store holds it: the PIN record from 4.00 on, block 2 before.
std::string PinRecordOf(const std::vector<std::string> &store, const std::string &firmware)
{
    const std::string head = firmware == "420" ? "1f000100" : "110001";
    const auto it = std::find_if(store.begin(), store.end(), [&](const std::string &r) { return r.rfind(head, 0) == 0; });
    return it == store.end() ? std::string() : *it;
}

class PinThenSends : public ConfigurationOverTheLink, public ::testing::WithParamInterface<const char *> {};

TEST_P(PinThenSends, BothSendsPassTheCheckAndKeepTheNewPin)
{
    const std::string firmware = GetParam();
    StartPabx(firmware, {"--pin", "5678"});
    ASSERT_EQ(RunJob({"0", "5678", "1234"}), kFinished);
    ASSERT_EQ(RunJob({"1", "--save", Document("read.ini").string()}), kFinished);
    // 04 then the digits 1234: in a field of six (the PIN record) or of four (block 2).
    const std::string pin1234 = firmware == "420" ? "1f000100043132333400" "00" : "110001ff0431323334";
    for (int send = 0; send < 2; ++send) {
        SCOPED_TRACE(send);
        ASSERT_EQ(RunJob({"2", "1234", "--load", Document("read.ini").string()}), kFinished);
        EXPECT_EQ(PinRecordOf(Store(), firmware).substr(0, pin1234.size()), pin1234);
    }
    // The old PIN no longer opens it, and a refused send writes nothing.
    const auto before = Store();
    EXPECT_EQ(RunJob({"2", "5678", "--load", Document("read.ini").string()}), kRejected);
    EXPECT_EQ(Store(), before);
}

INSTANTIATE_TEST_SUITE_P(FirmwareSteps, PinThenSends, ::testing::Values("420", "390"),
                         [](const auto &info) { return std::string("V") + info.param; });

TEST_F(ConfigurationOverTheLink, CallForwardingIsTakenOrRefusedAsThePabxAnswers)
{
    StartPabx("420");
    EXPECT_EQ(RunJob({"8"}), kFinished);
    TearDown();
    StartPabx("420", {"--refuse-writes"});
    EXPECT_EQ(RunJob({"8"}), kRejected);
}

} // namespace
