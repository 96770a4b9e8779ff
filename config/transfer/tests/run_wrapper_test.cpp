// scripts/with-simulated-pabx, the part of ./run that puts the PABX simulator behind the
// configuration program, with stub programs in place of the configuration program (and, for
// the simulator's failures, of the simulator).

#include "platform/folders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A file that does not exist reads as an empty string, so a missing file shows up as a failed
// comparison and not as an exception.
std::string Read(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The temporary stream is closed at the end of its statement, before
// the mode changes and before anyone runs the script; Linux refuses to execute a file that is
// still open for writing.
void Write(const fs::path &file, const std::string &text, bool executable = false) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    if (executable)
        ::chmod(file.c_str(), 0755);
}

struct Outcome {
    int exitCode = -1;
    std::string output; // stdout and stderr of the wrapper
};

// Gives each case a stub in place of the configuration program and a way to run the wrapper around
// it. What the stub saw is left in files under `work`, where the test reads it after the wrapper
// has ended.
class RunWrapper : public ::testing::Test {
protected:
    void SetUp() override {
        machine = platform::machineFolder();
        fs::create_directories(machine);
        work = fs::current_path() / "wrapper";
        fs::create_directories(work);
        // The stub records what it was given and what it found, then ends with code 7.
        program = work / "program";
        // The first echo truncates `seen` and the later ones append, so its first line is the
        // machine folder of this run. The port behind COM2 is tested from inside the stub, because
        // it need not exist once the wrapper returns. Code 7 is unlikely to come from the shell
        // itself, so finding it shows that the wrapper passes the program's code on.
        Write(program,
              "#!/bin/sh\n"
              "echo \"machine=$PABX_MACHINE_DIR\" > '" + (work / "seen").string() + "'\n"
              "echo \"args=$*\" >> '" + (work / "seen").string() + "'\n"
              "cat \"$PABX_MACHINE_DIR/serialports.ini\" >> '" + (work / "seen").string() + "' 2>/dev/null\n"
              "cp \"$PABX_MACHINE_DIR/registry.ini\" '" + (work / "registry.seen").string() + "' 2>/dev/null\n"
              "line=$(sed -n 's/^COM2=//p' \"$PABX_MACHINE_DIR/serialports.ini\" 2>/dev/null)\n"
              "[ -n \"$line\" ] && [ -e \"$line\" ] && echo line-alive >> '" + (work / "seen").string() + "'\n"
              "exit 7\n",
              true);
    }

    // Runs the wrapper with the given simulator, the stub and the arguments "one two". Reading
    // goes on until every holder of the pipe has closed it, so a simulator left behind with the
    // wrapper's output would keep this call waiting.
    Outcome Wrap(const fs::path &pabxsim) {
        const std::string command = std::string("'") + SCRIPTS_DIR + "/with-simulated-pabx' '" + pabxsim.string() +
                                    "' '" + program.string() + "' one two 2>&1";
        Outcome out;
        FILE *pipe = ::popen(command.c_str(), "r");
        char buffer[256];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe))
            out.output += buffer;
        const int status = pipe ? ::pclose(pipe) : -1;
        out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return out;
    }

    std::string Seen() { return Read(work / "seen"); }

    fs::path machine, work, program;
};

TEST_F(RunWrapper, WithoutALinkTheProgramTalksToTheSimulatorOnAPrivateCom2) {
    // Has a LinkSpeed but no Link entry, so the wrapper must not take the one for the other.
    const std::string registry = "[SOFTWARE\\Dravo\\Dravo TK-Anlage]\r\nLinkSpeed=sz:19200\r\n";
    Write(machine / "registry.ini", registry);
    const Outcome out = Wrap(PABXSIM_PROGRAM);
    EXPECT_EQ(out.exitCode, 7) << out.output;
    const std::string seen = Seen();
    EXPECT_NE(seen.find("args=one two"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("machine=" + machine.string() + "\n"), std::string::npos) << "a private machine folder";
    EXPECT_NE(seen.find("[Ports]\nCOM2=/dev/pts/"), std::string::npos) << seen;
    EXPECT_NE(seen.find("line-alive"), std::string::npos) << "the simulator's line is there while the program runs";
    EXPECT_EQ(Read(work / "registry.seen"), registry) << "the machine's other settings come along";

    // The user's settings are untouched, and the private folder and the simulator are gone.
    EXPECT_EQ(Read(machine / "registry.ini"), registry);
    EXPECT_FALSE(fs::exists(machine / "serialports.ini"));
    // "machine=" is 8 characters long, so the path starts at 8 and runs to the first newline. For
    // "machine=/tmp/x" the newline is at 14, and 14 - 8 gives the 6 characters of "/tmp/x".
    const std::string privateFolder = seen.substr(8, seen.find('\n') - 8);
    EXPECT_FALSE(fs::exists(privateFolder));
}

TEST_F(RunWrapper, AMachineWithALinkRunsTheProgramAsItIs) {
    // The same kind of entry in two spellings: upper case with CRLF, and lower case with a plain
    // newline and a backslash at the end of the section name. Both must count as a link.
    for (const char *registry : {"[SOFTWARE\\Dravo\\Dravo TK-Anlage]\r\nLink=sz:COM1\r\n",
                                 "[software\\dravo\\dravo tk-anlage\\]\nlink=sz:COM3\n"}) {
        SCOPED_TRACE(registry);
        Write(machine / "registry.ini", registry);
        const fs::path sim = work / "pabxsim-never";
        // This simulator only leaves a file behind, which proves it was started; the check below
        // expects that file to be absent.
        Write(sim, "#!/bin/sh\ntouch '" + (work / "sim-started").string() + "'\n", true);
        const Outcome out = Wrap(sim);
        EXPECT_EQ(out.exitCode, 7) << out.output;
        EXPECT_NE(Seen().find("machine=" + machine.string() + "\n"), std::string::npos) << Seen();
        EXPECT_FALSE(fs::exists(work / "sim-started"));
    }
}

TEST_F(RunWrapper, ASimulatorThatDoesNotStartIsReportedAndTheProgramNotRun) {
    const fs::path sim = work / "pabxsim-broken";
    // Gives its reason and fails without announcing a line. The wrapper has to repeat that reason
    // behind its own message.
    Write(sim, "#!/bin/sh\necho 'pabxsim: cannot open a pseudo-terminal'\nexit 1\n", true);
    const Outcome out = Wrap(sim);
    EXPECT_NE(out.exitCode, 0);
    EXPECT_NE(out.output.find("the simulator did not start: pabxsim: cannot open a pseudo-terminal"), std::string::npos)
        << out.output;
    // Writing `seen` is the first thing the stub does, so without the file it never ran.
    EXPECT_FALSE(fs::exists(work / "seen"));
}

TEST_F(RunWrapper, TheSimulatorStopsWhenTheProgramEndsEvenIfItHangsOn) {
    // A simulator that would run for ever and records its pid.
    const fs::path sim = work / "pabxsim-sleepy";
    // exec keeps the process id, so the number written by `echo $$` is also that of the sleep. The
    // announced line is a device that exists, and the wrapper goes on to run the program.
    Write(sim,
          "#!/bin/sh\necho $$ > '" + (work / "sim.pid").string() +
              "'\necho 'pabxsim line on /dev/null'\nexec sleep 600\n",
          true);
    const Outcome out = Wrap(sim);
    EXPECT_EQ(out.exitCode, 7) << out.output;
    // If the simulator never ran, the file is empty and stoi throws, which fails the test.
    const pid_t pid = std::stoi(Read(work / "sim.pid"));
    // Signal 0 delivers nothing and only asks whether the process exists. A dead child that nobody
    // has waited for would still answer, so this needs the simulator reaped as well as stopped.
    EXPECT_NE(::kill(pid, 0), 0) << "the simulator is gone";
}

} // namespace
