// Shared memory, mutexes, events, process waits and file locks between real processes.
#include "helper_process.h"

#include "platform/file_lock.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "platform/process_event.h"
#include "platform/process_mutex.h"
#include "platform/shared_memory.h"
#include "platform/user.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using platform::testing::HelperProcess;

namespace {

// Names are machine-wide: every case takes fresh ones.
std::string freshName(const char *what)
{
    // Seeded once for each process. The process id and a random number together keep names apart
    // between runs, and between calls within one run.
    static std::mt19937 pick{std::random_device{}()};
    return std::string(what) + std::to_string(::getpid()) + "-" + std::to_string(pick());
}

} // namespace

TEST(SharedMemory, SecondProcessSeesTheBytesAndTheObjectGoesWithTheLastUser)
{
    const std::string name = freshName("fmSend");
    {
        HelperProcess owner({"share", name, "hello"});
        // The line arrives once the area exists. Without waiting for it, the OpenExisting below
        // could run too early and fail.
        ASSERT_EQ(owner.readLine(), "created");
        SharedMemory view;
        // With OpenExisting the size argument may be 0, and the view then reports the size of the
        // area it found, here 4096 bytes.
        ASSERT_TRUE(view.open(name, 0, SharedMemory::Mode::OpenExisting)) << view.lastError();
        EXPECT_FALSE(view.created());
        EXPECT_EQ(view.size(), 4096u);
        EXPECT_STREQ(static_cast<const char *>(view.data()), "hello");

        // Linux shows POSIX shared memory as files under /dev/shm, so the access bits can be
        // checked there: read and write for the owner, nothing for others.
        struct stat st {};
        ASSERT_EQ(::stat(("/dev/shm" + SharedMemory::systemName(name)).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        // SIGKILL leaves the owner no chance to clean up. The wait makes sure it is gone before
        // this view, the last user, closes at the end of the block.
        owner.kill(SIGKILL); // a crashed owner still lets go
        owner.wait();
    }
    SharedMemory again;
    EXPECT_FALSE(again.open(name, 0, SharedMemory::Mode::OpenExisting));
    // Without a mode argument a missing area is created, and its size no longer has to match the
    // old one.
    ASSERT_TRUE(again.open(name, 64));
    EXPECT_TRUE(again.created());
    EXPECT_EQ(static_cast<const char *>(again.data())[0], 0); // fresh, zeroed
}

TEST(SharedMemory, TheCreatorInitializesOnceAndSizesAreChecked)
{
    const std::string name = freshName("section");
    int initialized = 0;
    // Only the open that creates the area runs this. The second open must leave the count at 1 and
    // still see the filled bytes, up to the last one at index 127.
    auto init = [&](void *m, std::size_t size) {
        ++initialized;
        std::memset(m, 0xAB, size);
    };
    SharedMemory a, b;
    ASSERT_TRUE(a.open(name, 128, SharedMemory::Mode::OpenOrCreate, init));
    ASSERT_TRUE(b.open(name, 128, SharedMemory::Mode::OpenOrCreate, init));
    EXPECT_EQ(initialized, 1);
    EXPECT_EQ(static_cast<unsigned char *>(b.data())[127], 0xAB);
    // The area exists with 128 bytes, so asking for 4096 fails instead of giving a view that is
    // too short.
    SharedMemory big;
    EXPECT_FALSE(big.open(name, 4096));
    SharedMemory odd;
    EXPECT_TRUE(odd.open("a/b\\c d", 16)); // any characters in a name
}

TEST(ProcessMutex, AHolderKilledWithSigkillDoesNotBlockTheNext)
{
    const std::string name = freshName("mxSend");
    HelperProcess holder({"hold-mutex", name});
    // The helper reports only once it holds the mutex, so the timeout below comes from a real
    // holder and not from a race at the start.
    ASSERT_EQ(holder.readLine(), "locked");
    NamedMutex mutex;
    ASSERT_TRUE(mutex.open(name));
    EXPECT_EQ(mutex.lock(20), LockResult::TimedOut);
    holder.kill(SIGKILL);
    holder.wait();
    // Abandoned means that the lock was taken, with the news that its last holder died. It
    // therefore needs an unlock like Locked does. The news comes once: the next lock returns plain
    // Locked.
    EXPECT_EQ(mutex.lock(10000), LockResult::Abandoned);
    mutex.unlock();
    EXPECT_EQ(mutex.lock(0), LockResult::Locked);
    mutex.unlock();
}

TEST(ProcessMutex, IsRecursiveForItsOwner)
{
    NamedMutex mutex;
    ASSERT_TRUE(mutex.open(freshName("Vemu2ConfigMutex")));
    EXPECT_EQ(mutex.lock(0), LockResult::Locked);
    // The second lock by the same owner returns at once instead of timing out, and each lock gets
    // its own unlock.
    EXPECT_EQ(mutex.lock(0), LockResult::Locked);
    mutex.unlock();
    mutex.unlock();
}

TEST(ProcessEvent, WakesAcrossProcessesAndTimesOut)
{
    const std::string ping = freshName("ping"), pong = freshName("pong");
    NamedEvent out, in;
    ASSERT_TRUE(out.open(ping));
    ASSERT_TRUE(in.open(pong));
    // Nobody has signalled yet, so a new event must start unset and this wait must run out.
    EXPECT_FALSE(in.wait(20)); // kernel clock, kept short
    HelperProcess echo({"echo-event", ping, pong});
    // The helper is started only after both events exist here, and its line shows that it is
    // listening before ping is set.
    ASSERT_EQ(echo.readLine(), "ready");
    out.set();
    EXPECT_TRUE(in.wait(20000));
    EXPECT_EQ(echo.wait(), 0);
}

TEST(ProcessEvent, AutoResetLetsOneWaitThrough)
{
    ProcessEventStorage storage;
    ProcessEvent event(&storage);
    // An event is a flag, not a counter: two sets before a wait let one wait through, and the
    // second wait finds it cleared. A reset likewise takes back a set that nobody has waited for.
    event.set();
    event.set(); // not counted
    EXPECT_TRUE(event.wait(0));
    EXPECT_FALSE(event.wait(0));
    event.set();
    event.reset();
    EXPECT_FALSE(event.wait(0));
}

TEST(ProcessWait, AWaitForAProcessThatIsNoChildEndsWhenItExits)
{
    HelperProcess parent({"sleeper"});
    // The sleeper prints the id of a process it started itself. That is a grandchild of this test,
    // which waitpid cannot wait for.
    const pid_t grandchild = static_cast<pid_t>(std::stol(parent.readLine()));
    // The handle is opened while the process surely runs, before the signal is sent, so it cannot
    // come to stand for a later process with the same id.
    ProcessHandle handle(grandchild);
    ASSERT_GE(handle.fd(), 0);
    EXPECT_EQ(handle.wait(10), ProcessWait::TimedOut);
    EXPECT_FALSE(handle.hasEnded());
    ::kill(grandchild, SIGTERM);
    EXPECT_EQ(handle.wait(20000), ProcessWait::Exited);
    // The exit status goes to the parent that reaps the process, so the handle knows that it ended
    // but not how.
    EXPECT_FALSE(handle.exitCode()); // not ours to reap
    EXPECT_EQ(parent.wait(), 0);
}

TEST(ProcessWait, AProcessThatIsNotThereCountsAsEnded)
{
    pid_t gone;
    {
        HelperProcess p({"hang"});
        gone = p.pid();
    } // killed and reaped
    // The id no longer belongs to a process, and that is answered as Exited rather than as an
    // error or a timeout.
    EXPECT_EQ(waitForProcessExit(gone, 1000), ProcessWait::Exited);
}

TEST(Processes, StartsAProgramOfTheProgramFolderAndGetsItsExitCode)
{
    std::string error;
    // The upper-case name with its extension finds platform_ipc_helper in the program folder, by
    // the mapping that programFileName does.
    auto pid = startProgram("PLATFORM_IPC_HELPER.EXE", {"register", "1", "up"}, &error);
    ASSERT_TRUE(pid) << error;
    ProcessHandle child(*pid);
    EXPECT_EQ(child.wait(20000), ProcessWait::Exited);
    EXPECT_EQ(child.exitCode(), 0);

    // Starting and succeeding are separate: an unknown mode still yields a process id, and the
    // failure shows later as exit code 2.
    auto bad = startProgram("platform_ipc_helper", {"no-such-mode"});
    ASSERT_TRUE(bad);
    ProcessHandle failing(*bad);
    failing.wait(20000);
    EXPECT_EQ(failing.exitCode(), 2);

    EXPECT_FALSE(startProgram("no_such_program", {}, &error));
    EXPECT_FALSE(startProgram("../bin/x", {}));
}

TEST(Processes, AProgramStartedByPathSeesItsArgvAndInheritsNoDescriptor)
{
    // Such a descriptor would normally survive exec. It stays open across the start, so the report
    // would list a fourth descriptor if the starter let it through.
    const int leaked = ::open("/dev/null", O_RDONLY); // without close-on-exec
    ASSERT_GE(leaked, 3);
    const std::string report = (std::filesystem::current_path() / "report.txt").string();
    const auto helper = programFolder() / "platform_ipc_helper";
    std::string error;
    // The first entry becomes argv[0], independent of the path. No shell takes part, so "*" and
    // "$HOME" arrive unexpanded and "two words" stays one argument.
    auto pid = startProgramAt(helper, {"any name", "report", report, "two words", "*", "$HOME"}, &error);
    ::close(leaked);
    ASSERT_TRUE(pid) << error;
    ProcessHandle child(*pid);
    ASSERT_EQ(child.wait(20000), ProcessWait::Exited);
    EXPECT_EQ(child.exitCode(), 0);
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "arg any name\narg report\narg " + report +
                              "\narg two words\narg *\narg $HOME\nfd 0\nfd 1\nfd 2\n");

    EXPECT_FALSE(startProgramAt("platform_ipc_helper", {}, &error)) << "a relative path";
    EXPECT_NE(error.find("absolute"), std::string::npos);
    EXPECT_FALSE(startProgramAt(programFolder() / "no_such_program", {}));
}

TEST(Processes, AStartedProgramGetsFreshSignalsWhateverItsStarterBlocksOrIgnores)
{
    const std::string report = (std::filesystem::current_path() / "signals.txt").string();
    // Blocked signals and ignored signals both survive exec, so a starter that does nothing about
    // them would pass them on. They are set only around the start and put back at once, to leave
    // the rest of this test process alone.
    sigset_t stop, before;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &stop, &before);
    struct sigaction ignore{}, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGINT, &ignore, &previous);
    // The status file belongs to grep itself, which inherits its signal state through the shell.
    // The kernel lists SigBlk before SigIgn, which fixes the order of the two lines read below.
    auto pid = startProgramAt("/bin/sh", {"sh", "-c", "grep -E '^Sig(Blk|Ign)' /proc/self/status > " + report});
    ::sigaction(SIGINT, &previous, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(pid);
    ProcessHandle child(*pid);
    ASSERT_EQ(child.wait(20000), ProcessWait::Exited);
    std::ifstream in(report);
    std::string blocked, ignored;
    std::getline(in, blocked);
    std::getline(in, ignored);
    EXPECT_EQ(blocked, "SigBlk:\t0000000000000000");
    // SIGINT is bit 2 (value 0x2), SIGTERM bit 15 (0x4000).
    const unsigned long ignoredMask = std::stoul(ignored.substr(ignored.find('\t') + 1), nullptr, 16);
    // 0x4002 is 0x4000 plus 0x2, so only the two signals named above are tested and other ignored
    // ones do not matter.
    EXPECT_EQ(ignoredMask & 0x4002ul, 0ul) << ignored;
}

TEST(Processes, TheLoginNameIsTheUsersEntryInTheUserDatabase)
{
    const passwd *entry = ::getpwuid(::geteuid());
    EXPECT_EQ(loginName(), entry ? entry->pw_name : "");
}

TEST(SharedMemory, TwoRuntimeFoldersNeverShareAnAreaOrAMutex)
{
    // Copied into a string, since the setenv below may invalidate the pointer that getenv returns.
    const std::string ours = std::getenv("XDG_RUNTIME_DIR");
    const std::string theirs = (std::filesystem::current_path() / "other-runtime").string();
    std::filesystem::create_directory(theirs);
    std::filesystem::permissions(theirs, std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", theirs.c_str(), 1);
    // The helpers take over the environment as it is when they start, so both must be created
    // before the variable is switched back.
    HelperProcess sharer({"share", "mhMapFile", "their text"});
    HelperProcess holder({"hold-mutex", "mxStateViewer"});
    ::setenv("XDG_RUNTIME_DIR", ours.c_str(), 1);
    ASSERT_EQ(sharer.readLine(), "created");
    ASSERT_EQ(holder.readLine(), "locked");

    SharedMemory area;
    // A helper holds an area and a mutex of these very names in the other folder. Getting a new,
    // zeroed area and a free mutex here shows that the folder is part of their identity.
    ASSERT_TRUE(area.open("mhMapFile", 4096));
    EXPECT_TRUE(area.created());
    EXPECT_EQ(static_cast<const char *>(area.data())[0], 0);
    NamedMutex mutex;
    ASSERT_TRUE(mutex.open("mxStateViewer"));
    EXPECT_EQ(mutex.lock(0), LockResult::Locked);
    mutex.unlock();
}

TEST(Processes, ProgramNamesMapToOneLinuxName)
{
    // Case and the extension are dropped, so differing spellings meet in one file name. Anything
    // with a path in it, and "..", gives an empty name.
    EXPECT_EQ(programFileName("LINKCTL.EXE"), "linkctl");
    EXPECT_EQ(programFileName("linkctl.exe"), "linkctl");
    EXPECT_EQ(programFileName("Linkctl"), "linkctl");
    EXPECT_EQ(programFileName("C:\\WINDOWS\\SYSTEM\\LINKCTL.EXE"), "");
    EXPECT_EQ(programFileName("/bin/sh"), "");
    EXPECT_EQ(programFileName(".."), "");
}

TEST(FileLock, RangesExcludeOtherOpensAndFreeWhenUnlocked)
{
    // Two opens of one file in one process are enough, because the locks belong to the open file
    // and not to the process.
    const int a = ::open("vemu2.log", O_RDWR | O_CREAT, 0600);
    const int b = ::open("vemu2.log", O_RDWR);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_TRUE(tryLockRange(a, 0, 1));
    EXPECT_FALSE(tryLockRange(b, 0, 1));
    EXPECT_TRUE(tryLockRange(b, 1, 10)); // another range
    EXPECT_TRUE(unlockRange(a, 0, 1));
    EXPECT_TRUE(tryLockRange(b, 0, 1));
    ::close(b); // closing the file lets its locks go
    // This range covers both ranges that b had locked, so it would fail if either were left.
    EXPECT_TRUE(tryLockRange(a, 0, 100));
    ::close(a);
}
