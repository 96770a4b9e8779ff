/*
 * Checks that tracing depends on the log file already being there: the log appends to an existing
 * file but does not create one. The tests create or remove the file themselves, write through a
 * log object with a manual clock, and then look at the file on disk.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "link/core/link_trace.h"

using namespace pabxlink;

namespace {

// Binary mode keeps the carriage returns, which the expected text contains.
std::string readAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// 5 March 2024 07:08:09 in the test's local time zone.
void setClock(platform::ManualClock &clock)
{
    std::tm t{};
    // Years count from 1900 and months from 0, so 124 and 2 mean March 2024.
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    // Lets mktime work out whether summer time applies on that date.
    t.tm_isdst = -1;
    clock.setEpochMs(static_cast<std::int64_t>(std::mktime(&t)) * 1000);
}

} // namespace

TEST(LinkTrace, WithoutTheFileNothingIsWrittenOrCreated)
{
    const std::string path = "vemu2.log";
    platform::ManualClock clock;
    LinkTraceLog log(path, "linkctl", clock);
    EXPECT_EQ(log.init(), 0u);
    log.write(kTraceError, "x");
    EXPECT_FALSE(exists(path));
    // Even with the mask on, a missing file is not created.
    log.setMask(kLinkTraceMaskOn);
    log.write(kTraceError, "x");
    EXPECT_FALSE(exists(path));
}

TEST(LinkTrace, LinesOfLevelsInTheMask)
{
    const std::string path = "vemu2.log";
    // An empty file is enough for init() to turn the mask on.
    std::ofstream(path).close();
    platform::ManualClock clock;
    setClock(clock);
    LinkTraceLog log(path, "pabxcfg", clock);
    EXPECT_EQ(log.init(), kLinkTraceMaskOn);
    log.write(kTraceCheck, "x");
    // This level is outside the mask, so the expected text has two lines for three writes.
    log.write(kTraceDetail, "never");
    log.write(kTraceEvent, "Open %s failed !", "COM2");
    EXPECT_EQ(readAll(path), "[05.03.24 07:08:09] pabxcfg: x\r\n[05.03.24 07:08:09] pabxcfg: Open COM2 failed !\r\n");
}

TEST(LinkTrace, RemovedFileStopsTracingQuietly)
{
    const std::string path = "vemu2.log";
    std::ofstream(path).close();
    platform::ManualClock clock;
    LinkTraceLog log(path, "linkctl", clock);
    log.init();
    std::remove(path.c_str());
    log.write(kTraceError, "x");
    EXPECT_FALSE(exists(path));
}

TEST(LinkTrace, DefaultFileIsInTheMachineFolder)
{
    // Needs PABX_MACHINE_DIR in the environment, since a string cannot be built from a null
    // pointer.
    EXPECT_EQ(LinkTracePath(), std::string(std::getenv("PABX_MACHINE_DIR")) + "/vemu2.log");
}
