// tarifload as a process of its own, offscreen: it starts in its edition whatever argv[0]
// says, keeps its place under that edition's name, and a second start raises the first.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/event_loop.h"
#include "platform/folders.h"
#include "platform/message.h"
#include "platform/messaging.h"
#include "platform/process.h"
#include "platform/registry.h"

namespace {

namespace fs = std::filesystem;

// Each test starts the real program, finds its window by title and ends it with a close message,
// so what is checked is what the process leaves in the registry and its exit code.
class TarifloadProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A provider list, so that the first download is not asked for.
        fs::create_directories(platform::dataFolder());
        // The length is given because the data contains zeros, at which a plain string would end:
        // 3 bytes, the 4 of "Netz" and 6 zeros make 13. The temporary stream closes at the end of
        // the statement, so the file is complete before a program starts.
        std::ofstream(platform::dataFolder() / "Provider.Lst", std::ios::binary)
            .write("\x33\xD0\x01Netz\0\0\0\0\0\0", 13);
    }
    // The program under another file name: a hard link in a folder of the test's own.
    fs::path Copy(const std::string &name) {
        const fs::path folder = fs::path(std::getenv("HOME")) / "bin";
        fs::create_directories(folder);
        const fs::path target = folder / name;
        std::error_code error;
        // A hard link can't cross file systems; in that case the program is copied instead.
        fs::create_hard_link(TARIFLOAD_PROGRAM, target, error);
        if (error)
            fs::copy_file(TARIFLOAD_PROGRAM, target, fs::copy_options::overwrite_existing);
        return target;
    }
    // Looks every 20 ms, up to 1000 times by default, and gives 0 when no window came, so callers
    // must check the result. Only the sleeps are counted, not the time the lookups take.
    static platform::Handle WaitForWindow(int timeoutMs = 20000) {
        for (int waited = 0; waited < timeoutMs; waited += 20) {
            if (platform::Handle window = platform::findTargetByTitlePart("Tarifload"))
                return window;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }
    platform::EventLoop loop;
};

TEST_F(TarifloadProcessTest, StartedAsLcrKeepsTheEditionOfItsFileName) {
    const fs::path program = Copy("ZynLcr");
    // The file name and argv[0] differ on purpose: "ZynLcr" gives the edition Tarifdesk PABX,
    // while going by "LCR" would put the settings below under another key.
    auto pid = platform::startProgramAt(program, {"LCR"});
    ASSERT_TRUE(pid);
    platform::ProcessHandle process(*pid);
    const platform::Handle window = WaitForWindow();
    ASSERT_NE(window, 0u);
    // Makes sure the window found by its title belongs to the process just started.
    EXPECT_EQ(platform::targetProcessId(window), *pid);
    ASSERT_TRUE(platform::postMessage(window, platform::kMsgClose, 0, 0));
    // The registry is read only after the process has ended, since the window's place is saved on
    // closing.
    ASSERT_EQ(process.wait(20000), platform::ProcessWait::Exited);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(platform::registry::readDword(platform::RegistryRoot::CurrentUser,
                                              "Software\\Dravo\\Tarifdesk PABX\\Window", "TreeWidth"));
    EXPECT_EQ(platform::registry::readString(platform::RegistryRoot::LocalMachine,
                                             "Software\\Dravo\\Tarifdesk PABX\\Preferences", "Resource Library"),
              "Tlangde.dll");
}

TEST_F(TarifloadProcessTest, SecondStartEndsAndLeavesTheFirstRunning) {
    auto first = platform::startProgramAt(TARIFLOAD_PROGRAM, {"tarifload"});
    ASSERT_TRUE(first);
    platform::ProcessHandle running(*first);
    // The second start must not begin before the first has its window, or it may find nothing to
    // raise and stay running itself.
    const platform::Handle window = WaitForWindow();
    ASSERT_NE(window, 0u);
    auto second = platform::startProgramAt(TARIFLOAD_PROGRAM, {"tarifload"});
    ASSERT_TRUE(second);
    platform::ProcessHandle again(*second);
    ASSERT_EQ(again.wait(20000), platform::ProcessWait::Exited);
    EXPECT_EQ(again.exitCode(), 0);
    EXPECT_FALSE(running.hasEnded());
    // Ends the first instance too, so that its window can't be found by a later test.
    platform::postMessage(window, platform::kMsgClose, 0, 0);
    EXPECT_EQ(running.wait(20000), platform::ProcessWait::Exited);
}

} // namespace
