/*
 * Exercises the trace log through its public functions and checks the bytes that reach the disk.
 * Each case first puts marker, old log or link in place and only then writes, because the first
 * write settles whether and where the process traces. The fixture's manual clock fixes the log's
 * name and the time stamps, so both can be compared literally.
 */
#include "data/tracelog/tracelog.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// 2001-02-03 04:05:06.007 UTC
constexpr std::int64_t kFirstWrite = 981173106007;
// kFirstWrite in UTC, with the year cut to two digits.
constexpr const char *kLogName = "S010203-040506.Lg";

// Binary mode keeps the CR LF pairs as written, so they can be compared.
std::string contents(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the contents of a file that already exists.
void touch(const fs::path &p, const std::string &text = "")
{
    std::ofstream(p, std::ios::binary) << text;
}

// The comparison adds 1 for each match and 0 otherwise.
int logFileCount()
{
    int n = 0;
    for (const auto &e : fs::directory_iterator(fs::current_path()))
        n += e.path().extension() == ".Lg";
    return n;
}

// Each case runs in a fresh working directory (the hermetic runner), with the
// once-only state forgotten and a manual clock in a time zone far from UTC.
class TraceLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Five hours behind UTC: local time would be 23:05:06 on the day before, so a mix-up
        // changes both the log's name and the stamps.
        setenv("TZ", "EST5", 1);
        tzset();
        tracelog::resetForTest();
        tracelog::setClock(&clock);
    }
    // The clock is a member of the fixture, so the log must let go of it before the fixture is
    // destroyed.
    void TearDown() override
    {
        tracelog::resetForTest();
        tracelog::setClock(nullptr);
    }
    platform::ManualClock clock{kFirstWrite};
};

TEST_F(TraceLog, WithoutTheMarkerNothingIsEverWritten)
{
    EXPECT_EQ(LogString("Constructor()"), 0);
    touch("##Trace.###"); // too late: the first write decided
    EXPECT_EQ(LogString("Constructor()"), 0);
    EXPECT_EQ(LogTimeStamp(), 0);
    TraceLine("App", "InitInstance()");
    EXPECT_EQ(logFileCount(), 0);
}

TEST_F(TraceLog, TheMarkerNameIsMatchedExactly)
{
    // One name differs in case only, the other lacks the last character.
    touch("##trace.###");
    touch("##Trace.##");
    EXPECT_EQ(LogString("x"), 0);
    EXPECT_EQ(logFileCount(), 0);
}

TEST_F(TraceLog, WithTheMarkerTheFirstWriteCreatesAUtcNamedPrivateLog)
{
    touch("##Trace.###");
    EXPECT_NE(LogTimeStamp(), 0);
    LogString("CData_FileExRam");
    LogString(": ");
    LogString("Open() fails!");
    LogString("\r\n");
    // 06.007 plus 1.5 seconds gives the 07.507 of the second line.
    clock.advance(1500);
    TraceLine("CLayerPP_Cti", "Write().");
    // The leading zero byte shows that the dump goes by the count and does not stop at a NUL.
    const unsigned char frame[] = {0x00, 0x0A, 0xFF};
    LogHex(frame, 3);
    LogHex(frame, 0);
    LogHex(frame, -5);

    ASSERT_TRUE(fs::exists(kLogName));
    EXPECT_EQ(contents(kLogName), "[04:05:06.007] CData_FileExRam: Open() fails!\r\n"
                                  "[04:05:07.507] CLayerPP_Cti: Write().\r\n"
                                  "{ 00 0a ff }{ }{ }");
    // The mask drops the file type bits and leaves the permissions.
    struct stat st {};
    ASSERT_EQ(stat(kLogName, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);
    EXPECT_EQ(logFileCount(), 1);
}

TEST_F(TraceLog, HexDumpStopsAtTheLimit)
{
    touch("##Trace.###");
    std::string bytes(200, '\x11');
    LogHex(bytes.data(), 200);
    SetLogHexLimit(64);
    LogHex(bytes.data(), 200);
    LogHex(bytes.data(), 3);

    std::string expected = "{ ";
    for (int i = 0; i < 128; ++i)
        expected += "11 ";
    expected += "}{ ";
    for (int i = 0; i < 64; ++i)
        expected += "11 ";
    expected += "}{ 11 11 11 }";
    EXPECT_EQ(contents(kLogName), expected);
    // Two characters of "{ " and 128 times three make 386, the index of the closing brace.
    EXPECT_EQ(expected.find('}'), 386u); // 387 characters for the first dump
}

TEST_F(TraceLog, AnOldLogOfTheSameNameIsReplaced)
{
    touch("##Trace.###");
    // Longer than the new text, so a log that was not emptied would show the old tail.
    touch(kLogName, "an older run's much longer trace\r\n");
    LogString("new\r\n");
    EXPECT_EQ(contents(kLogName), "new\r\n");
}

TEST_F(TraceLog, ALiveLogOfAnotherRunIsLeftAlone)
{
    touch("##Trace.###");
    touch(kLogName, "live\r\n");
    // A second open file holds the lock, as the first process of the same second would.
    const int holder = ::open(kLogName, O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // flock locks belong to the open file, not to the process, so this one conflicts with the
    // log's own open even within one process.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    EXPECT_EQ(LogString("second run\r\n"), 0);
    // The failed attempt is final: later writes do not try again.
    EXPECT_EQ(LogString("more\r\n"), 0);
    EXPECT_EQ(contents(kLogName), "live\r\n");
    ::close(holder);
}

TEST_F(TraceLog, ALinkAtTheLogNameIsNotFollowed)
{
    touch("##Trace.###");
    touch("victim", "precious");
    fs::create_symlink("victim", kLogName);
    EXPECT_EQ(LogString("x"), 0);
    EXPECT_EQ(contents("victim"), "precious");
}

} // namespace
