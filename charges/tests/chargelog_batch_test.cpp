// "chargelog -a FILE" as a real process, offscreen, against pabxsim: over the link library
// and its control program to a pseudo-terminal, and over the simulated client service
// library from the road folder. The records are appended to an existing file, which must
// then equal the fixture byte for byte, and the program exits 0.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "link/linkdrv/tests/child_process.h"
#include "link/linkdrv/tests/simulated_line.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace {

const std::string kOldRecord = "15.03.98\t14:30\t00:02:05\t21\tG1\t1\t-\t0911\t3\r\n";

std::string Read(const std::filesystem::path &path) { return platform::readWholeFile(path, 1 << 24).bytes; }

std::filesystem::path Home() { return std::getenv("HOME"); }

class ChargelogBatch : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        platform::ensureFolder(platform::configFolder());
        out = Home() / "out.txt";
        platform::saveFileAtomically(out, kOldRecord);
    }
    void TearDown() override {
        sim.reset();
        linkdrv::testing::killLeftoverLinkControl();
    }
    void Ini(const std::string &text) {
        std::ofstream(platform::configFolder() / "chargelog.ini") << text;
    }
    int RunChargelog(const std::string &program) {
        linkdrv::testing::ChildProcess chargelog(program, {"-a", out.string()});
        return chargelog.wait(60000);
    }
    std::string Fixture(const char *name) { return Read(std::filesystem::path(CHARGE_FIXTURES) / name); }

    std::filesystem::path out;
    std::unique_ptr<linkdrv::testing::ChildProcess> sim;
};

TEST_F(ChargelogBatch, OverTheLinkAppendsTheGoldenRecordsAndExitsZero) {
    std::string banner;
    ASSERT_NE(linkdrv::testing::startSimulatedLine(sim, {"line", "--pabx", "420"}, &banner), "") << banner;
    Ini("[Trans]\nMedia=0\n");
    EXPECT_EQ(RunChargelog(CHARGELOG_PROGRAM), 0);
    EXPECT_EQ(Read(out), Fixture("batch_golden.txt"));
}

TEST_F(ChargelogBatch, OverTheServiceLibraryAppendsTheGoldenRecordsAndExitsZero) {
    ::setenv("PABXSIM_SVCCLIENT_PABX", "--pabx 420", 1);
    Ini("[Trans]\nMedia=1\n");
    EXPECT_EQ(RunChargelog(CHARGELOG_ROAD_PROGRAM), 0);
    EXPECT_EQ(Read(out), Fixture("batch_golden.txt"));
}

TEST_F(ChargelogBatch, WithTheMasterFileTheMasterGainsTheRecordsToo) {
    ::setenv("PABXSIM_SVCCLIENT_PABX", "--pabx 420", 1);
    const std::filesystem::path master = Home() / "calls.MST";
    platform::saveFileAtomically(master, kOldRecord);
    Ini("[Trans]\nMedia=1\n[Masterfile]\nActive=1\nPath=" + master.string() + "\n");
    EXPECT_EQ(RunChargelog(CHARGELOG_ROAD_PROGRAM), 0);
    EXPECT_EQ(Read(master), Fixture("batch_golden.txt"));
    // The batch file gets the whole document, the master file's records with the new ones.
    EXPECT_EQ(Read(out), kOldRecord + Fixture("batch_golden.txt"));
}

} // namespace
