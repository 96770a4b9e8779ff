// pabxsecret as a real program: the secret from standard input, read back by the store.
#include "platform/folders.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/secret_store.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

using namespace platform;

namespace {

// Returns the program's exit code, or -1 both when it could not be started and when a signal ended
// it, so neither case can pass for one of the codes 0, 1 and 2 that the tests expect.
int runWithInput(const std::vector<std::string> &arguments, const std::string &input)
{
    // The input goes through a file, so the program meets end of file right after the last byte.
    // Each call overwrites the same file in the current folder, so calls must not overlap.
    const std::string inputFile = (std::filesystem::current_path() / "stdin.txt").string();
    EXPECT_TRUE(saveFileAtomically(inputFile, input));
    std::vector<std::string> argv{PABXSECRET_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of argv, so argv must be complete before they are
    // taken. The null pointer at the end is how posix_spawn finds the end of the list.
    std::vector<char *> args;
    for (auto &a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputFile.c_str(), O_RDONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Checks the stored form before opening it: it must carry the marker and must not contain the
// start of the test passwords in clear.
std::string unsealed(secrets::Scope scope, const std::string &stored)
{
    EXPECT_TRUE(secrets::isProtected(stored)) << stored;
    EXPECT_EQ(stored.find("Geheim"), std::string::npos);
    return secrets::unprotect(scope, stored).value;
}

} // namespace

TEST(Pabxsecret, StoresARegistryValueOfEitherScope)
{
    const std::string key = "Software\\Dravo\\Services Zelko\\Configuration";
    // One line end is not part of the secret, whether LF or CRLF: "Geheim 2\r\n" reads back as
    // "Geheim 2".
    ASSERT_EQ(runWithInput({"--registry", "user", key, "Password"}, "Geheim 1\n"), 0);
    ASSERT_EQ(runWithInput({"--registry", "machine", key, "Password"}, "Geheim 2\r\n"), 0);
    EXPECT_EQ(unsealed(secrets::Scope::CurrentUser,
                       registry::readString(RegistryRoot::CurrentUser, key, "Password").value_or("")),
              "Geheim 1");
    EXPECT_EQ(unsealed(secrets::Scope::Machine,
                       registry::readString(RegistryRoot::LocalMachine, key, "Password").value_or("")),
              "Geheim 2");
}

TEST(Pabxsecret, StoresAnIniValueOfTheDataOrConfigFolder)
{
    // Input without a line end is complete too. Values in both folders are opened with the user's
    // scope.
    ASSERT_EQ(runWithInput({"--ini", "data", "Chargelog.ini", "General", "Password"}, "Geheim 3"), 0);
    ASSERT_EQ(runWithInput({"--ini", "config", "Isdnflash.ini", "Service", "Password"}, "Geheim 4\n"), 0);
    EXPECT_EQ(unsealed(secrets::Scope::CurrentUser,
                       profileString(dataFolder() / "Chargelog.ini", "General", "Password", "")),
              "Geheim 3");
    EXPECT_EQ(unsealed(secrets::Scope::CurrentUser,
                       profileString(configFolder() / "Isdnflash.ini", "Service", "Password", "")),
              "Geheim 4");
}

TEST(Pabxsecret, RefusesBadPlacesAndAMissingSecretWithoutWritingAnything)
{
    // An unknown root word ends with 2, a refused file name or secret with 1.
    EXPECT_EQ(runWithInput({"--registry", "everyone", "Software\\X", "P"}, "x\n"), 2);
    EXPECT_EQ(runWithInput({"--ini", "data", "../escape.ini", "S", "K"}, "x\n"), 1);
    EXPECT_EQ(runWithInput({"--ini", "data", "x.ini", "S", "K"}, ""), 1);
    EXPECT_EQ(runWithInput({"--ini", "data", "x.ini", "S", "K"}, std::string(2000, 'x')), 1);
    // Both calls that named x.ini failed over their input, so the file must not even exist empty.
    EXPECT_FALSE(std::filesystem::exists(dataFolder() / "x.ini"));
    EXPECT_FALSE(std::filesystem::exists(dataFolder().parent_path() / "escape.ini"));
}
