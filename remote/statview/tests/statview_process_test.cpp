// The trace library between real processes: tracing children and the stand-in
// State Viewer.
#include "remote/statview/tests/child_process.h"

#include "platform/files.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

using statview::testing::ChildProcess;

namespace {

std::string work(const std::string &name) { return (std::filesystem::current_path() / name).string(); }

// An unreadable file gives the same empty text as an empty one, so a comparison with "" does not
// tell the two apart.
std::string fileText(const std::string &path)
{
    auto contents = platform::readWholeFile(path, 1 << 22);
    return contents.ok() ? contents.bytes : std::string();
}

// The tests that trace set their own level before they start a process, so none depends on a level
// left by another.
void traceSettings(std::uint32_t level)
{
    ASSERT_TRUE(platform::registry::write(platform::RegistryRoot::CurrentUser, "Software\\Dravo\\Marvik\\Debug",
                                          "Level", platform::RegistryValue::number(level)));
}

// The constructor returns once the viewer has said "ready", so lines traced afterwards meet a
// running viewer. file is declared before process because members are initialised in that order
// and process needs its value.
struct Viewer {
    explicit Viewer(const std::string &name)
        : file(work(name + ".txt")), process({STATVIEW_PROGRAM, file}, work(name + ".err"))
    {
        EXPECT_EQ(process.readLine(), "ready");
    }
    std::string text() const { return fileText(file); }
    std::string file;
    ChildProcess process;
};

struct Tracer {
    explicit Tracer(const std::string &name) : errors(work(name + ".err")), process({TRACE_CHILD_PROGRAM}, errors) {}
    // The child prints "ok" after its trace call has returned, so the files can be compared right
    // away.
    void trace(const std::string &command)
    {
        process.writeLine(command);
        ASSERT_EQ(process.readLine(), "ok") << command;
    }
    std::string standardError() const { return fileText(errors); }
    std::string errors;
    ChildProcess process;
};

} // namespace

// Level 2 lets the first two lines through and drops the one at level 3.
TEST(StatViewProcesses, AViewerTakesTheLinesOfATracedProcess)
{
    traceSettings(2);
    Viewer viewer("viewer");
    Tracer child("child");
    child.trace("1 OnInitDialog");
    child.trace("2 detail");
    child.trace("3 too deep");
    EXPECT_EQ(viewer.text(), "Remotesvc: OnInitDialog\r\nRemotesvc:   ...detail\r\n");
    EXPECT_EQ(child.standardError(), "");
}

TEST(StatViewProcesses, TwoProcessesTracingAtOnceLoseNoLineAndMixNone)
{
    traceSettings(1);
    Viewer viewer("viewer");
    Tracer a("a"), b("b");
    constexpr int kLines = 400;
    // Both bursts are requested before either answer is awaited, so the children trace at the same
    // time. Their lines add up to 18,180 bytes, more than the 4096-byte area holds, so the viewer
    // has to empty it in between.
    a.process.writeLine("burst " + std::to_string(kLines) + " from a");
    b.process.writeLine("burst " + std::to_string(kLines) + " from b");
    ASSERT_EQ(a.process.readLine(), "ok");
    ASSERT_EQ(b.process.readLine(), "ok");

    std::set<std::string> expected;
    for (int i = 0; i < kLines; ++i) {
        // getline takes off only the "\n", so the "\r" stays in the compared line.
        expected.insert("Remotesvc: from a " + std::to_string(i) + "\r");
        expected.insert("Remotesvc: from b " + std::to_string(i) + "\r");
    }
    std::istringstream lines(viewer.text());
    std::set<std::string> seen;
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_TRUE(expected.count(line)) << "not a whole line: " << line;
    seen.insert(expected.begin(), expected.end());
    EXPECT_EQ(count, 2 * kLines);
    EXPECT_EQ(a.standardError() + b.standardError(), "");
}

// The child finds no viewer at its first line and stays with standard error, although one is ready
// before the second.
TEST(StatViewProcesses, AViewerStartedAfterTheFirstTraceIsNotUsed)
{
    traceSettings(1);
    Tracer child("child");
    child.trace("1 before");
    Viewer viewer("viewer");
    child.trace("1 after");
    EXPECT_EQ(viewer.text(), "");
    EXPECT_EQ(child.standardError(), "Remotesvc: before\r\nRemotesvc: after\r\n");
}

TEST(StatViewProcesses, AStoppedViewerIsGivenUpUntilAnotherOneRuns)
{
    traceSettings(1);
    Viewer first("first");
    Tracer child("child");
    child.trace("1 one");
    first.process.signal(SIGSTOP);
    child.trace("1 two");   // waits for the stopped viewer once, in vain
    child.trace("1 three"); // no wait: straight to standard error
    Viewer second("second");
    child.trace("1 four");
    first.process.signal(SIGCONT);
    EXPECT_EQ(child.standardError(), "Remotesvc: three\r\n");
    EXPECT_EQ(second.text(), "Remotesvc: four\r\n");
    // Only 16 characters are compared (11 of prefix, "one" and "\r\n"), because the resumed viewer
    // may still add "two" after them.
    EXPECT_EQ(first.text().substr(0, 16), "Remotesvc: one\r\n");
    EXPECT_EQ(first.text().find("three"), std::string::npos);
}

// The signal has to lead to an ordinary exit with status 0.
TEST(StatViewProcesses, TheViewerEndsOnTerminate)
{
    Viewer viewer("viewer");
    viewer.process.signal(SIGTERM);
    EXPECT_EQ(viewer.process.wait(), 0);
}
