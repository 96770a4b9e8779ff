/*
 * Runs the program with the -a switch, which reads out records, appends them to the named file and
 * quits. The fixture scripts the read-outs and the dialog answers. Each test calls Start, queues
 * what the run will need, calls RunBatch and then looks at the files and the batch state.
 */
#include <gtest/gtest.h>

#include "charges/tests/charge_shell_fixture.h"

namespace charges {
namespace {

using namespace charges::testing;

class BatchRun : public ::testing::Test, public AppFixture {};

TEST_F(BatchRun, AppendsTheReadRecordsToAnExistingFileAndQuits) {
    const auto out = Home() / "out.txt";
    WriteText(out, Lines({kCallA}));
    Start({"-a", out.string()});
    EXPECT_EQ(app->BatchState(), kBatchRequested);
    EXPECT_TRUE(Doc().IsEmpty()); // the file is not opened
    readOut.results = {Lines({kCallB, kCallC})};
    RunBatch();
    EXPECT_TRUE(exited);
    EXPECT_EQ(app->BatchState(), kBatchNone);
    EXPECT_EQ(FileText(out), Lines({kCallA, kCallB, kCallC}));
    EXPECT_EQ(dialogs.fileExistsAsks, 0);
}

TEST_F(BatchRun, AFailedReadOutEndsTheBatchAndStaysOpen) {
    Start({"/A", (Home() / "out.txt").string()});
    // An empty result stands for a read-out that failed; it must not leave an output file behind.
    readOut.results = {std::nullopt};
    RunBatch();
    EXPECT_FALSE(exited);
    EXPECT_EQ(app->BatchState(), kBatchNone);
    EXPECT_FALSE(std::filesystem::exists(Home() / "out.txt"));
}

TEST_F(BatchRun, AskesThePasswordFirstWhenOneIsSet) {
    Start();
    dialogs.newPasswords = {NewPasswordEntry{"pin"}};
    app->OnPassword();
    // The password has to outlast the first session, since the second Start must meet it; so the
    // first one has to end properly.
    ASSERT_TRUE(app->ExitInstance());
    Start({"-a", (Home() / "out.txt").string()});
    dialogs.passwords = {std::string("pin")};
    readOut.results = {Lines({kCallA})};
    RunBatch();
    EXPECT_EQ(dialogs.passwordAsks, 1);
    EXPECT_TRUE(exited);
    EXPECT_EQ(FileText(Home() / "out.txt"), Lines({kCallA}));
}

TEST_F(BatchRun, WithTheMasterFileOpenTheBatchStillEnds) {
    const auto master = Home() / "calls.MST";
    WriteText(master, Lines({kCallA}));
    WriteText(ini, "[Masterfile]\nActive=1\nPath=" + master.string() + "\n");
    const auto out = Home() / "out.txt";
    Start({"-a", out.string()});
    ASSERT_EQ(Doc().Records().Count(), 1u); // the master file is the document
    readOut.results = {Lines({kCallB})};
    RunBatch();
    EXPECT_TRUE(exited);
    EXPECT_EQ(FileText(master), Lines({kCallA, kCallB}));
    // The target gets the whole document, the master file's old record included, not just the one
    // read now.
    EXPECT_EQ(FileText(out), Lines({kCallA, kCallB}));
}

} // namespace
} // namespace charges
