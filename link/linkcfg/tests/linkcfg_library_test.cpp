// liblinkcfg.so loaded by a small Qt program, its dialog run offscreen and answered
// as a user would. Each case lays out a program folder of its own, so that the link's
// files are there or missing as the case needs.

#include "link/linkcfg/dialog_lock.h"
#include "link/linkdrv/tests/child_process.h"
#include "platform/registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace linkcfg::testing {
namespace {

namespace fs = std::filesystem;
using linkdrv::testing::ChildProcess;
using platform::RegistryRoot;

// Must name the key that the library itself reads and writes, since the tests prepare and check
// the settings through it.
constexpr const char *kKey = "SOFTWARE\\Dravo\\Dravo TK-Anlage";

// Builds a program folder below the current directory with copies of the host program and the
// library, then runs the host there and collects its output. The link's own files are left out
// until a test calls installLinkFiles, so their absence is the starting state.
class LinkCfgLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("LC_ALL", "de_DE.UTF-8", 1);
        ::setenv("LANGUAGE", "de", 1);
        folder = fs::current_path() / "program";
        fs::create_directories(folder);
        const fs::path bin = linkdrv::testing::programFolder();
        // Without an overwrite option copy_file fails when the target exists, so each case needs a
        // working directory without these copies.
        fs::copy_file(bin / "linkcfg_test_host", folder / "linkcfg_test_host");
        fs::copy_file(bin / "liblinkcfg.so", folder / "liblinkcfg.so");
    }

    // Empty files are enough, because the library asks only whether regular files with these names
    // exist.
    void installLinkFiles()
    {
        std::ofstream(folder / "liblinkdrv.so") << "";
        std::ofstream(folder / "linkctl") << "";
    }

    std::vector<std::string> run(const std::vector<std::string> &arguments)
    {
        ChildProcess host((folder / "linkcfg_test_host").string(), arguments);
        EXPECT_TRUE(host.started());
        std::vector<std::string> lines;
        // An empty string ends the reading, so a blank line from the host would cut the list
        // short. The output is read to its end before the wait for the exit code.
        for (std::string line = host.readLine(); !line.empty(); line = host.readLine())
            lines.push_back(line);
        EXPECT_EQ(host.wait(), 0);
        return lines;
    }

    fs::path folder;
};

// The stored COM2 is preselected, and the argument 2 is a list index counted from 0, so it picks
// COM3.
TEST_F(LinkCfgLibraryTest, OkSavesTheChosenPort)
{
    installLinkFiles();
    platform::registry::write(RegistryRoot::LocalMachine, kKey, "Link", platform::RegistryValue::string("COM2"));
    EXPECT_THAT(run({"ok", "2"}), ::testing::ElementsAre("dialog Anschlußkonfiguration",
                                                          "selected COM2  (/dev/ttyS1)", "result 1"));
    EXPECT_EQ(platform::registry::readString(RegistryRoot::LocalMachine, kKey, "Link"), "COM3");
    // The test never stored a speed, so finding one shows that a save writes the other settings
    // along with the port.
    EXPECT_EQ(platform::registry::readString(RegistryRoot::LocalMachine, kKey, "LinkSpeed"), "9600");
}

// The host does pick the first port before it presses Cancel. The key is still absent afterwards,
// so neither opening the dialog nor changing the list writes anything.
TEST_F(LinkCfgLibraryTest, CancelSavesNothing)
{
    installLinkFiles();
    EXPECT_THAT(run({"cancel", "0"}), ::testing::Contains("result 0"));
    EXPECT_FALSE(platform::registry::keyExists(RegistryRoot::LocalMachine, kKey));
}

// Leaves out installLinkFiles. The host's list has no "dialog" line, so the message came in place
// of the dialog.
TEST_F(LinkCfgLibraryTest, MissingLinkFilesAreReported)
{
    EXPECT_THAT(run({"ok", "2"}),
                ::testing::ElementsAre("message Vemu Konfiguration|Fehler ! Eine erforderliche Programmkomponente "
                                       "kann nicht gefunden werden.\\nInstallieren Sie die Software erneut !",
                                       "result 0"));
}

TEST_F(LinkCfgLibraryTest, OnlyOneDialogAtATime)
{
    installLinkFiles();
    DialogLock other;
    // A timeout of 0 makes one attempt, which is enough when nobody else holds the lock. The host
    // then waits its 500 ms in vain.
    ASSERT_TRUE(other.acquire(0));
    EXPECT_THAT(run({"ok", "2"}),
                ::testing::ElementsAre(
                    "message Vemu Konfiguration|Die Vemu Konfiguration wird gerade von einem anderen Programm benutzt. ",
                    "result 0"));
    other.release();
    // The same setup succeeds once the lock is free, which shows that the lock was what stopped
    // the first run.
    EXPECT_THAT(run({"ok", "1"}), ::testing::Contains("result 1"));
}

// Guards the order of the two lock files: if the runtime folder were tried first, the two sessions
// would lock different files and both dialogs would open.
TEST_F(LinkCfgLibraryTest, TheDialogIsOneOnTheMachineNotOnePerUser)
{
    installLinkFiles();
    DialogLock other;
    ASSERT_TRUE(other.acquire(0));
    // The second dialog runs in another user's session: another runtime folder.
    const std::string ownRuntime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    const fs::path otherRuntime = fs::current_path() / "other-user-runtime";
    fs::create_directories(otherRuntime);
    ::setenv("XDG_RUNTIME_DIR", otherRuntime.c_str(), 1);
    // The output is collected while the changed variable is in force and judged after it is put
    // back, so a failed expectation cannot leave it changed.
    const auto lines = run({"ok", "2"});
    ::setenv("XDG_RUNTIME_DIR", ownRuntime.c_str(), 1);
    EXPECT_THAT(lines, ::testing::Contains(::testing::StartsWith("message Vemu Konfiguration|Die Vemu Konfiguration "
                                                                 "wird gerade von einem anderen Programm benutzt.")));
}

// The link's files are present, so they cannot be the reason for the 0. The exact list also shows
// that no message box came up.
TEST_F(LinkCfgLibraryTest, WithoutAnApplicationNothingIsShown)
{
    installLinkFiles();
    EXPECT_THAT(run({"no-app"}), ::testing::ElementsAre("result 0"));
}

} // namespace
} // namespace linkcfg::testing
