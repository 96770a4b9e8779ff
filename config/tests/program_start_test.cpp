// The program itself, started as a user starts it.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;
};

// The text in `environment` goes to the shell unquoted, so "-u DISPLAY -u WAYLAND_DISPLAY" reaches
// env as separate options, while the program's path stays one word.
Outcome RunProgram(const std::string &environment) {
    const std::string command = "env " + environment + " '" PABXCFG_PROGRAM "' 2>&1";
    Outcome out;
    FILE *pipe = ::popen(command.c_str(), "r");
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        out.output += buffer;
    // If popen fails, the status -1 does not count as a normal exit, so the exit code stays -1 and
    // cannot pass for the expected 1.
    const int status = pipe ? ::pclose(pipe) : -1;
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

TEST(ProgramStart, WithoutADisplayItEndsAtOnceSayingWhy) {
    const Outcome out = RunProgram("-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
    EXPECT_EQ(out.exitCode, 1) << "a plain failure, not Qt's abort";
    EXPECT_NE(out.output.find("pabxcfg: no display: set DISPLAY or WAYLAND_DISPLAY, or run under Xvfb"),
              std::string::npos)
        << out.output;
}

} // namespace
