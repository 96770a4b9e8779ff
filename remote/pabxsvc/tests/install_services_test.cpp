// scripts/install-services into the test's own machine folder.
#include "platform/folders.h"
#include "platform/registry.h"
#include "platform/secret_store.h"
#include "remote/pabxsvc/kind_settings.h"
#include "remote/pabxsvc/svc_app.h"
#include "remote/statview/state_trace.h"
#include "remote/statview/trace_log_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace pabxsvc {
namespace {

namespace fs = std::filesystem;
using platform::RegistryRoot;

// The constructor lays out a programs folder in which two tools are links and two programs are
// stubs. A test then runs the script on it with Run and reads the result back with Machine. What
// lies in the folder decides what the script writes, so a program missing here has to be missing
// in the registry too.
class InstallServicesTest : public ::testing::Test {
protected:
    InstallServicesTest()
    {
        // HOME has to be set, because a path cannot be made from a null pointer.
        programs = fs::path(std::getenv("HOME")) / "programs";
        fs::create_directories(programs);
        // create_symlink throws when the link exists already, so each test needs a HOME without
        // these links.
        for (const char *tool : {"pabxsvc-install", "pabxsecret"})
            fs::create_symlink(fs::path(PROGRAM_FOLDER) / tool, programs / tool);
        // Two of the suite's programs are there.
        for (const char *program : {"pabxcfg", "chargelog"}) {
            std::ofstream(programs / program) << "#!/bin/sh\n";
            // This replaces the mode by 0700. A file made by ofstream has no execute bit, so
            // without it the stub could not be run as a program.
            fs::permissions(programs / program, fs::perms::owner_all);
        }
    }
    // The script's exit status; its output in *output.
    int Run(const std::string &arguments, const std::string &input = {}, std::string *output = nullptr)
    {
        // The input stands in single quotes and passes through %s, so it may hold line ends and
        // percent signs but no single quote. The arguments are left unquoted for the shell to
        // split: "--password Charge" arrives as two words. The pipeline's status is that of its
        // last command, the script, and 2>&1 puts error messages into the captured text.
        const std::string command = "printf '%s' '" + input + "' | " + INSTALL_SCRIPT + " --programs " +
                                    programs.string() + " " + arguments + " 2>&1";
        FILE *pipe = ::popen(command.c_str(), "r");
        std::string text;
        char buffer[512];
        // Reading to the end before pclose keeps the script from blocking on a full pipe or
        // writing into a closed one.
        while (pipe && std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        const int status = pipe ? ::pclose(pipe) : -1;
        if (output)
            *output = text;
        // pclose returns a wait status, not the exit code: exit 2 comes back as 0x0200 on Linux.
        // Without a pipe, or after an abnormal end, the result is -1, which no exit code can
        // equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A missing value reads as "-", which keeps it apart from a value that is there but empty.
    static std::string Machine(const char *key, const char *name)
    {
        return platform::registry::readString(RegistryRoot::LocalMachine, key, name).value_or("-");
    }

    fs::path programs;
};

TEST_F(InstallServicesTest, WritesTheLibraryAndThePresentProgramsOnce)
{
    std::string output;
    ASSERT_EQ(Run("", "", &output), 0) << output;
    EXPECT_EQ(Machine("Software\\Dravo\\Marvik\\Services", "Service Library 1"), "Pabxsvc");
    EXPECT_EQ(Machine("Software\\Dravo\\Services Zelko\\Configuration", "Application"), (programs / "pabxcfg").string());
    EXPECT_EQ(Machine("Software\\Dravo\\Services Zelko\\Charge", "Application"), (programs / "chargelog").string());
    // The fixture puts no program for LCR into the folder, so its entry must stay unwritten.
    EXPECT_EQ(Machine("Software\\Dravo\\Services Zelko\\LCR", "Application"), "-");
    EXPECT_NE(output.find("wrote Software\\Dravo\\Marvik\\Services\\Service Library 1 = Pabxsvc"), std::string::npos)
        << output;

    // Taken after the first run: the second run finds every value in place and must leave the file
    // alone, not write the same content again.
    const auto before = fs::last_write_time(platform::registry::fileOf(RegistryRoot::LocalMachine));
    ASSERT_EQ(Run("", "", &output), 0);
    EXPECT_EQ(output.find("wrote"), std::string::npos) << output;
    EXPECT_EQ(fs::last_write_time(platform::registry::fileOf(RegistryRoot::LocalMachine)), before);
}

TEST_F(InstallServicesTest, AMachineWidePasswordIsSealedAndReadByEveryUser)
{
    std::string output;
    // The password comes over standard input with a line end, which is not part of it: the last
    // check reads back "werk".
    ASSERT_EQ(Run("--password Charge", "werk\n", &output), 0) << output;
    const std::string stored = Machine("Software\\Dravo\\Services Zelko\\Charge", "Password");
    EXPECT_TRUE(platform::secrets::isProtected(stored));
    EXPECT_EQ(output.find("werk"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(platform::secrets::keyFile(platform::secrets::Scope::Machine).c_str(), &info), 0);
    // The mask drops the file type bits, so 0100644 becomes 0644. Other users have to read the
    // machine key to open the sealed password, but only its owner may write it.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    // A user's Pabxsvc takes it as the default.
    statview::StateTracer trace(statview::PabxsvcTraits());
    CSvcApp app(trace, nullptr);
    KindSettings charge(app, "Charge");
    EXPECT_EQ(charge.Password(), "werk");
}

TEST_F(InstallServicesTest, AFolderItCannotWriteIsRefusedChangingNothing)
{
    // A regular file stands where a folder is needed, so making "machine" below it fails whatever
    // the rights of the user running the test.
    const fs::path blocked = fs::path(std::getenv("HOME")) / "file";
    std::ofstream(blocked) << "x";
    ::setenv("PABX_MACHINE_DIR", (blocked / "machine").c_str(), 1);
    std::string output;
    EXPECT_EQ(Run("--password Charge", "werk\n", &output), 1) << output;
    EXPECT_NE(output.find("nothing changed"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(blocked / "machine"));
    // The folder is still unusable here, yet the status is 2 and not 1: an unknown kind is told
    // apart from a folder that cannot be written.
    EXPECT_EQ(Run("--password Nothing", "werk\n", &output), 2);
}

} // namespace
} // namespace pabxsvc

namespace pabxsvc {
namespace {

TEST(MachineSettingsTrace, ShowsNoUserNameOrPassword)
{
    const char *debug = "Software\\Dravo\\Services Zelko\\Debug";
    // Level and log switch are stored before the tracer is made, so that it finds them when it
    // starts.
    platform::registry::write(RegistryRoot::CurrentUser, debug, "Level", platform::RegistryValue::number(5));
    platform::registry::write(RegistryRoot::CurrentUser, debug, "Write log file", platform::RegistryValue::number(1));
    {
        // The inner block ends the application and then the tracer before the log is read, so
        // nothing is still waiting to be written.
        statview::StateTracer trace(statview::PabxsvcTraits());
        CSvcApp app(trace, nullptr);
        app.LM_WriteProfileString("LCR", "Password", "geheim");
        app.LM_WriteProfileString("LCR", "User Name", "anna");
        app.LM_WriteProfileString("LCR", "Application", "/opt/pabx/bin/tarifload");
        app.LM_GetProfileString("LCR", "Password");
        app.LM_GetProfileString("LCR", "User Name");
    }
    std::ifstream in(statview::TraceLogPath());
    // The extra parentheses around the first iterator keep the compiler from taking the line for a
    // function declaration.
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("LM_WriteProfileString:Dravo\\Services Zelko\\LCR\\Application=/opt/pabx/bin/tarifload"),
              std::string::npos)
        << log;
    // The access itself is traced with its value name; the two checks below make sure that the
    // contents are left out.
    EXPECT_NE(log.find("LM_GetProfileString:Dravo\\Services Zelko\\LCR\\Password="), std::string::npos);
    EXPECT_EQ(log.find("geheim"), std::string::npos);
    EXPECT_EQ(log.find("anna"), std::string::npos);
}

} // namespace
} // namespace pabxsvc
