/*
 * Saves files, reads them back and looks at the folder around them, to pin down what a save leaves
 * on disk when it succeeds, fails or is killed midway; the last two tests check where folders and
 * data files are looked up. Names are relative and some tests count the entries of the current
 * folder, so those counts hold only if the test starts in an empty one. Write failures come from a
 * replaced write function, kills from a step callback inside a forked child.
 */
#include "platform/files.h"
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;

namespace {

std::string contents(const fs::path &p)
{
    return readWholeFile(p, 1 << 20).bytes;
}

mode_t modeOf(const fs::path &p)
{
    struct stat st {};
    ::stat(p.c_str(), &st);
    // The mask drops the file type and keeps the permission, set-id and sticky bits, so a regular
    // file's 0100640 becomes 0640. If stat fails, the zeroed struct gives 0.
    return st.st_mode & 07777;
}

// Hidden entries count too, which matters because the temporary files start with a dot.
int entryCount(const fs::path &folder)
{
    int n = 0;
    for ([[maybe_unused]] const auto &e : fs::directory_iterator(folder))
        ++n;
    return n;
}

TEST(AtomicSave, ReplacesContentsAndKeepsTheOldMode)
{
    ASSERT_TRUE(saveFileAtomically("doc.elg", "first"));
    ::chmod("doc.elg", 0640);
    // The length is given because a plain literal would end at the nul: 6 + 1 + 8 = 15 bytes.
    ASSERT_TRUE(saveFileAtomically("doc.elg", std::string("second\0with nul", 15)));
    EXPECT_EQ(contents("doc.elg"), std::string("second\0with nul", 15));
    EXPECT_EQ(modeOf("doc.elg"), 0640u);
    EXPECT_EQ(entryCount("."), 1);

    SaveOptions secret;
    secret.newFileMode = 0600;
    ASSERT_TRUE(saveFileAtomically("secret", "x", nullptr, secret));
    EXPECT_EQ(modeOf("secret"), 0600u);
}

TEST(AtomicSave, AFailedWriteLeavesTheOldFileWhole)
{
    ASSERT_TRUE(saveFileAtomically("doc.elg", "old contents"));
    struct Failure {
        const char *name;
        WriteFunction write;
    };
    int calls = 0;
    // None of these writes a byte; they only report a result, with errno set wherever it is -1. In
    // the second, a first call for all 37 bytes claims 18 and the next one fails, so the save has
    // to carry on after a short write to meet the error.
    const Failure failures[] = {
        {"disk full at once", [](int, const char *, std::size_t) -> long { errno = ENOSPC; return -1; }},
        {"short write, then error",
         [&calls](int, const char *, std::size_t size) -> long {
             if (calls++ == 0)
                 return static_cast<long>(size / 2);
             errno = EIO;
             return -1;
         }},
        {"writes nothing", [](int, const char *, std::size_t) -> long { return 0; }},
    };
    for (const Failure &f : failures) {
        SCOPED_TRACE(f.name);
        ScopedWriteFunction seam(f.write);
        std::string why;
        EXPECT_FALSE(saveFileAtomically("doc.elg", "new contents, much longer than before", &why));
        EXPECT_NE(why.find("doc.elg"), std::string::npos) << why;
        EXPECT_EQ(contents("doc.elg"), "old contents");
        EXPECT_EQ(entryCount("."), 1); // no temporary file left
    }
    EXPECT_TRUE(saveFileAtomically("doc.elg", "after the seam"));
}

// A writer killed at any step of a save leaves the old file or the new one whole, and once the
// file is saved again nothing of the killed writer is left in the folder.
TEST(AtomicSave, AKilledSaveLeavesNothingBehind)
{
    const std::string longer(100000, 'n');
    for (const SaveStep step : {SaveStep::Created, SaveStep::Written, SaveStep::Flushed, SaveStep::Named,
                                SaveStep::Replaced}) {
        SCOPED_TRACE(static_cast<int>(step));
        ASSERT_TRUE(saveFileAtomically("doc.elg", "old"));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Installed after the fork, so only the child has it and the parent's later saves run
            // undisturbed.
            ScopedSaveStepFunction killed([step](SaveStep now) {
                if (now == step)
                    ::raise(SIGKILL);
            });
            // The signal should end the child inside this call. If the step never came, the exit
            // below gives status 0, the WIFSIGNALED check fails, and the child still does not go
            // on to run the parent's tests.
            saveFileAtomically("doc.elg", longer);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string now = contents("doc.elg");
        EXPECT_TRUE(now == "old" || now == longer);
        // The new contents show only at Replaced; a kill at Named, one step earlier, still leaves
        // the old ones.
        EXPECT_EQ(now == longer, step == SaveStep::Replaced);
        ASSERT_TRUE(saveFileAtomically("doc.elg", "again"));
        EXPECT_EQ(contents("doc.elg"), "again");
        EXPECT_EQ(entryCount("."), 1) << "nothing of the killed writer is left";
    }
}

TEST(AtomicSave, TheTemporaryFileOfALiveWriterIsLeftAlone)
{
    ASSERT_TRUE(saveFileAtomically("doc.elg", "old"));
    // The name is made of a dot, the file name, the writer's pid and a suffix. The parent's pid
    // belongs to a running process other than this one.
    const std::string live = ".doc.elg." + std::to_string(::getppid()) + ".AbC123";
    // This pid is above the Linux maximum of 4194304, so no such writer can be alive; the file
    // stays because it belongs to another document.
    const std::string other = ".other.elg.999999999.AbC123";
    std::ofstream{live} << "another writer's";
    std::ofstream{other} << "another file's";
    ASSERT_TRUE(saveFileAtomically("doc.elg", "new"));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(other));
}

TEST(AtomicSave, WritesThroughALinkToItsTarget)
{
    fs::create_directory("real");
    ASSERT_TRUE(saveFileAtomically("real/doc.elg", "old"));
    fs::create_symlink("real/doc.elg", "link.elg");
    ASSERT_TRUE(saveFileAtomically("link.elg", "new"));
    // Renaming a temporary file onto the link's own name would have turned the link into a regular
    // file.
    EXPECT_TRUE(fs::is_symlink("link.elg"));
    EXPECT_EQ(contents("real/doc.elg"), "new");
}

TEST(AtomicSave, FailsOnAMissingFolderOrAFolderInTheWay)
{
    std::string why;
    EXPECT_FALSE(saveFileAtomically("no/such/folder/doc", "x", &why));
    EXPECT_FALSE(why.empty());
    fs::create_directory("adir");
    EXPECT_FALSE(saveFileAtomically("adir", "x"));
    EXPECT_TRUE(fs::is_directory("adir"));
}

TEST(WholeFileRead, HonoursTheLimitAndTellsMissingFromBroken)
{
    ASSERT_TRUE(saveFileAtomically("ten", "0123456789"));
    EXPECT_EQ(fileSize("ten"), 10u);
    EXPECT_FALSE(fileSize("none").has_value());

    FileContents r = readWholeFile("ten", 10);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.bytes, "0123456789");
    EXPECT_EQ(readWholeFile("ten", 9).status, ReadStatus::TooLarge);
    EXPECT_EQ(readWholeFile("none", 9).status, ReadStatus::Missing);
    fs::create_directory("adir");
    EXPECT_EQ(readWholeFile("adir", 9).status, ReadStatus::Failed);
    ASSERT_TRUE(saveFileAtomically("empty", ""));
    EXPECT_TRUE(readWholeFile("empty", 0).ok());
    // A file whose size says less than it holds is read to its end all the same.
    const FileContents status = readWholeFile("/proc/self/status", 1 << 20);
    ASSERT_TRUE(status.ok());
    EXPECT_EQ(status.bytes.rfind("Name:", 0), 0u);
    EXPECT_GT(status.bytes.size(), 100u);
}

TEST(Folders, FollowTheEnvironment)
{
    const fs::path root = std::getenv("PABX_TEST_ROOT");
    EXPECT_EQ(configFolder(), root / "config/pabx");
    EXPECT_EQ(dataFolder(), root / "data/pabx");
    EXPECT_EQ(stateFolder(), root / "state/pabx");
    EXPECT_EQ(runtimeFolder(), root / "runtime/pabx");
    EXPECT_EQ(machineFolder(), root / "machine");

    setenv("XDG_CONFIG_HOME", "relative/not/allowed", 1);
    // A relative path in the variable is ignored in favour of the default under HOME. The answer
    // changes within one process, so it cannot be remembered from the first call.
    EXPECT_EQ(configFolder(), fs::path(std::getenv("HOME")) / ".config/pabx");
    unsetenv("PABX_MACHINE_DIR");
    EXPECT_EQ(machineFolder(), "/etc/xdg/pabx");
}

TEST(Folders, DataFilesComeFromTheDataFolderThenTheProgramFolder)
{
    EXPECT_TRUE(findDataFile("Tkkonfig.def").empty());
    // The test program's own folder stands in for the program folder.
    const fs::path own = findDataFile("platform_tests");
    EXPECT_EQ(own, programFolder() / "platform_tests");

    const fs::path target = dataFileForWriting("Tkkonfig.def");
    EXPECT_EQ(target, dataFolder() / "Tkkonfig.def");
    ASSERT_TRUE(saveFileAtomically(target, "x"));
    EXPECT_EQ(findDataFile("Tkkonfig.def"), target);
    EXPECT_EQ(findDataFile("TKKONFIG.DEF"), target); // letter case does not matter
    // A file already there under another spelling is reused, so no second file differing only in
    // case appears.
    EXPECT_EQ(dataFileForWriting("tkkonfig.DEF"), target);
}

} // namespace
