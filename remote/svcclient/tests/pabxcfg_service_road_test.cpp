// The configuration program's service medium end to end: its stack (the transfer layer on the
// service bottom layer) in the program folder's transfer client, over the real client service
// library, Pabxsvc in Remotesvc, the real Isdnport and libcapi20, to `pabxsim isdn`'s PABX. A read
// must bring what the PABX holds into the document, as over the link; sending it back must leave
// the PABX's store as it was; the PIN job passes with the right PIN only.
#include "protocol/states/tests/document_holds.h"
#include "remote/statview/tests/child_process.h"
#include "remote/svcclient/tests/service_road.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using statview::testing::ChildProcess;
using svcclient::testing::ServiceRoad;
using svcclient::testing::WaitFor;

constexpr const char *kFinished = "state 0302";
constexpr const char *kRejected = "state FFFF";
// The PABX's clock record, which every configuration send sets to the PC's time.
constexpr const char *kClockRecord = "130001";

class PabxcfgOverTheServiceRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        svcclient::testing::KindValues kind;
        kind.userName = "abc";
        kind.password = "xy";
        kind.outCalled = "0301";
        ASSERT_TRUE(ServiceRoad::SetKind("Configuration", kind));
    }
    void Start(std::vector<std::string> switches = {})
    {
        switches.insert(switches.end(), {"--quiet", "--dump", StorePath().string(), "--login-as", "abc:xy"});
        ASSERT_TRUE(road.Start(switches));
        ASSERT_TRUE(WaitFor([] { return fs::exists(StorePath()); }));
    }
    // Runs one job to its end; waits until pabxsim has saved its store after the logout.
    std::string RunJob(std::vector<std::string> arguments)
    {
        fs::remove(StorePath());
        arguments.insert(arguments.begin(), TRANSFER_CLIENT);
        arguments.push_back("--service");
        ChildProcess client(arguments, Document("client.err").string());
        const std::string line = client.readLine();
        client.wait();
        EXPECT_TRUE(WaitFor([] { return fs::exists(StorePath()); })) << "no logout reached the PABX";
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

    ServiceRoad road;
};

TEST_F(PabxcfgOverTheServiceRoad, AReadBringsTheLinksDocumentAndSendingItBackChangesNothing)
{
    Start();
    const auto golden = Store();
    ASSERT_GT(golden.size(), 300u);
    ASSERT_EQ(RunJob({"1", "--save", Document("read.ini").string()}), kFinished);
    EXPECT_EQ(protocol::testing::DocumentMismatches(Document("read.ini"), fs::path(PABX_FIXTURE_DIR) / "config_v420.ini"),
              "");
    EXPECT_EQ(Store(), golden) << "a read changed the PABX";
    ASSERT_EQ(RunJob({"2", "1234", "--load", Document("read.ini").string()}), kFinished);
    EXPECT_EQ(Store(), golden) << "the same blocks are back in the PABX";
}

TEST_F(PabxcfgOverTheServiceRoad, ThePinJobPassesWithTheRightPinOnly)
{
    Start({"--pin", "5678"});
    const auto before = Store();
    EXPECT_EQ(RunJob({"0", "9999", "1234"}), kRejected);
    EXPECT_EQ(Store(), before) << "a refused PIN changes nothing";
    EXPECT_EQ(RunJob({"0", "5678", "1234"}), kFinished);
    EXPECT_NE(Store(), before) << "the new PIN is stored";
    EXPECT_EQ(RunJob({"0", "5678", "4321"}), kRejected) << "the old PIN no longer opens it";
}

} // namespace
