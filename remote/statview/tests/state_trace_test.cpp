/*
 * Checks the trace lines, the handover to a viewer, the log file and the shared area against real
 * registry values, files and memory. Most tests write a Debug section first and then make a
 * tracer, because a tracer reads its settings only once, at its first call. What came out is read
 * back from the log file or from a viewer living in the test itself. A manual clock fixes the time
 * stamps and the day.
 */
#include "remote/statview/state_trace.h"

#include "platform/event_loop.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/message_target.h"
#include "platform/registry.h"
#include "platform/shared_memory.h"
#include "remote/statview/shared_messages.h"
#include "remote/statview/viewer_area.h"
#include "ui/prompter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

using namespace statview;
using platform::RegistryRoot;
using platform::RegistryValue;

namespace {

constexpr std::int64_t kMorning = 1766131626005; // 2025-12-19 08:07:06.005 UTC
constexpr std::int64_t kDay = 24 * 3600 * 1000;

void writeDebug(const std::string &program, std::uint32_t level, std::uint32_t timeStamp, std::uint32_t logFile)
{
    // Must match the key that the traits build from the same program name, or the tracer reads
    // zeros and writes nothing.
    const std::string key = "Software\\Dravo\\" + program + "\\Debug";
    ASSERT_TRUE(platform::registry::write(RegistryRoot::CurrentUser, key, "Level", RegistryValue::number(level)));
    ASSERT_TRUE(platform::registry::write(RegistryRoot::CurrentUser, key, "Time Stamp", RegistryValue::number(timeStamp)));
    ASSERT_TRUE(platform::registry::write(RegistryRoot::CurrentUser, key, "Write log file", RegistryValue::number(logFile)));
}

std::string logText()
{
    auto contents = platform::readWholeFile(TraceLogPath(), 1 << 20);
    // A missing log reads as "", so expecting "" also covers the case that no file was made.
    return contents.ok() ? contents.bytes : std::string();
}

struct Deliverable {
    const char *program;
    std::function<ModuleTraits()> traits;
};

const Deliverable kPabxsvc{"Services Zelko", PabxsvcTraits};
const Deliverable kRemotesvc{"Marvik", RemotesvcTraits};
const Deliverable kIsdnport{"CAPI control", IsdnportTraits};
const Deliverable kTarifload{"Tarifdesk PABX", [] { return TarifloadTraits("Tarifdesk PABX"); }};

// A State Viewer inside the test: the area and the target, and what it took.
class InProcessViewer {
public:
    // With takesLines false the viewer still answers and counts, but leaves the text in the area,
    // so a test can inspect it or let it fill up.
    explicit InProcessViewer(bool takesLines = true)
        : m_target("StateViewer", kViewerTitle, [this, takesLines](const platform::Message &m) {
              if (m.id == SharedMessages().stateViewerNotification) {
                  ++notifications;
                  if (takesLines)
                      taken += TakeFromArea(text(), kViewerAreaSize);
              }
              return platform::LResult{0};
          })
    {
        EXPECT_TRUE(m_area.open(kDefaultAreaName, kViewerAreaSize));
    }
    char *text() { return static_cast<char *>(m_area.data()); }

    std::string taken;
    int notifications = 0;

private:
    platform::SharedMemory m_area;
    // Declared last and so destroyed first: no message can reach the handler once the area or the
    // counters are gone.
    platform::CallbackTarget m_target;
};

class StateTraceTest : public ::testing::Test {
protected:
    platform::ManualClock clock{kMorning};
    // Takes the clock by name, so clock has to be declared before it.
    platform::EventLoop loop{clock};
};

} // namespace

TEST_F(StateTraceTest, WritesTheExactLineOfEachDeliverableLevelAndStamp)
{
    struct Case {
        const Deliverable *deliverable;
        unsigned level;
        std::uint32_t configured;
        std::uint32_t stamp;
        const char *expected;
    };
    // The cases cover the level below, at and above the configured one. An empty expected text
    // means the line was dropped, as with level 3 against 2.
    const Case cases[] = {
        {&kIsdnport, 1, 2, 0, "Isdnport: Alert[PLCI 0x00000101]\r\n"},
        {&kIsdnport, 2, 2, 0, "Isdnport:   ...Alert[PLCI 0x00000101]\r\n"},
        {&kIsdnport, 3, 2, 0, ""},
        {&kPabxsvc, 1, 2, 0, "Pabxsvc: Alert[PLCI 0x00000101]\r\n"},
        {&kPabxsvc, 2, 2, 0, "Pabxsvc:  ...Alert[PLCI 0x00000101]\r\n"},
        {&kRemotesvc, 2, 5, 1, "[08:07:06.005] Remotesvc:   ...Alert[PLCI 0x00000101]\r\n"},
        {&kTarifload, 1, 1, 1, "[08:07:06.005] Tarifload: Alert[PLCI 0x00000101]\r\n"},
        {&kTarifload, 2, 1, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.deliverable->program) + " level " + std::to_string(c.level));
        // Without this the lines of the previous case would still be in the log and break the
        // exact comparison.
        std::filesystem::remove(TraceLogPath());
        writeDebug(c.deliverable->program, c.configured, c.stamp, 1);
        // A new tracer for each case, since an old one would keep the level and stamp of the case
        // before.
        StateTracer tracer(c.deliverable->traits(), clock);
        tracer.StateTrace(c.level, "Alert[PLCI 0x%8.8X]", 0x101u);
        EXPECT_EQ(logText(), c.expected);
    }
}

TEST_F(StateTraceTest, HexLinesAreWrittenAsPlainText)
{
    writeDebug("Services Zelko", 6, 0, 1);
    StateTracer tracer(PabxsvcTraits(), clock);
    const std::uint8_t pi[] = {0x03, 0x01, 0x80, 0x00};
    tracer.StateTraceHex(5, "PI-TPDU: ", pi, sizeof pi);
    // The percent signs must come out unchanged, which shows that the text is not used as a
    // format. The count 1 takes only the first byte, 03.
    tracer.StateTraceHex(5, "%d %s: ", pi, 1);
    // Level 7 is above the configured 6, so this line is missing from the expected log.
    tracer.StateTraceHex(7, "too deep: ", pi, 1);
    EXPECT_EQ(logText(), "Pabxsvc:  ...PI-TPDU: 03 01 80 00\r\nPabxsvc:  ...%d %s: 03\r\n");
}

TEST_F(StateTraceTest, LevelZeroOrMissingLooksNothingUpAndMakesNoFile)
{
    InProcessViewer viewer;
    ui::ScriptedPrompter prompter;
    // The first round finds no key, and the Isdnport traits create it. The second sets level 0
    // with stamp and log switched on, which must not matter.
    for (bool missing : {true, false}) {
        if (!missing)
            writeDebug("CAPI control", 0, 1, 1);
        StateTracer tracer(IsdnportTraits(), clock);
        tracer.SetPrompter(&prompter);
        tracer.StateTrace(1, "Open");
        EXPECT_EQ(tracer.ConfiguredLevel(), 0u);
    }
    // A viewer is running here, yet it hears nothing: setUp returns at level 0 before it looks for
    // one or opens the log.
    EXPECT_EQ(viewer.notifications, 0);
    EXPECT_FALSE(std::filesystem::exists(TraceLogPath()));
    EXPECT_TRUE(prompter.Asked().empty());
    EXPECT_TRUE(platform::registry::keyExists(RegistryRoot::CurrentUser, "Software\\Dravo\\CAPI control\\Debug"))
        << "Isdnport makes its key when it is missing";
}

TEST_F(StateTraceTest, AViewerGetsEachLineThroughTheArea)
{
    // The viewer has to exist before the first trace call, because that call is when the tracer
    // looks for it.
    InProcessViewer viewer;
    writeDebug("Marvik", 2, 0, 0);
    StateTracer tracer(RemotesvcTraits(), clock);
    tracer.StateTrace(1, "OnInitDialog");
    tracer.StateTrace(2, "%s", "detail");
    tracer.StateTrace(3, "not written");
    EXPECT_EQ(viewer.taken, "Remotesvc: OnInitDialog\r\nRemotesvc:   ...detail\r\n");
    // Two notifications for three calls: level 3 is above the configured 2 and never reaches the
    // area.
    EXPECT_EQ(viewer.notifications, 2);
}

TEST_F(StateTraceTest, OnlyPabxsvcLeavesTheViewersTextAsItFindsIt)
{
    for (const Deliverable *d : {&kPabxsvc, &kTarifload}) {
        InProcessViewer viewer(false);
        // Written before the tracer's first call, which opens the area and, except for Pabxsvc,
        // empties it.
        std::strcpy(viewer.text(), "left over\r\n");
        writeDebug(d->program, 1, 0, 0);
        StateTracer tracer(d->traits(), clock);
        tracer.StateTrace(1, "x");
        const std::string text = TakeFromArea(viewer.text(), kViewerAreaSize);
        // Both sides are booleans: the old text must survive for Pabxsvc and be gone for
        // Tarifload.
        EXPECT_EQ(text.starts_with("left over"), d == &kPabxsvc) << d->program << ": " << text;
    }
}

TEST_F(StateTraceTest, ALineTheFullAreaHasNoRoomForIsCountedAndStillLogged)
{
    InProcessViewer viewer(false); // never empties the area
    writeDebug("Tarifdesk PABX", 1, 0, 1);
    StateTracer tracer(TarifloadTraits("Tarifdesk PABX"), clock);
    const std::string text(200, 'a');
    for (int i = 0; i < 25; ++i)
        tracer.StateTrace(1, "%s", text.c_str());
    // "Tarifload: " has 11 characters, the text 200 and the line end 2, so a line takes 213 bytes.
    const std::size_t lineSize = 11 + 200 + 2;
    // One byte stays reserved for the closing zero. An area of 4096 bytes would hold 4095 / 213 =
    // 19 lines, or 4047 characters, and leave 6 of the 25 counted as without room.
    const std::size_t fitting = (kViewerAreaSize - 1) / lineSize;
    EXPECT_EQ(std::strlen(viewer.text()), fitting * lineSize);
    EXPECT_EQ(tracer.LinesWithoutRoom(), 25 - fitting);
    // The log gets all 25 lines, 5325 bytes, whether or not the area had room.
    EXPECT_EQ(logText().size(), 25 * lineSize);
}

TEST_F(StateTraceTest, AViewerWithoutAnAreaShowsTheMessageOnceAndTurnsTracingOff)
{
    // Only the target exists, not the area, so the tracer finds a viewer but cannot open its
    // memory.
    platform::CallbackTarget viewer("StateViewer", kViewerTitle, [](const platform::Message &) { return 0; });
    writeDebug("Marvik", 2, 0, 1);
    ui::ScriptedPrompter prompter;
    StateTracer tracer(RemotesvcTraits(), clock);
    tracer.SetPrompter(&prompter);
    tracer.StateTrace(1, "one");
    // Returns at the first level comparison, because the failed first call set the level to 0;
    // hence a single message.
    tracer.StateTrace(1, "two");
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, "Could not initialize shared memory area.");
    EXPECT_EQ(tracer.ConfiguredLevel(), 0u);
    // The log was asked for, but setUp gives up at the viewer before it gets to the file.
    EXPECT_FALSE(std::filesystem::exists(TraceLogPath()));
}

TEST_F(StateTraceTest, TheLogHoldsOneDayOnly)
{
    writeDebug("Marvik", 1, 0, 1);
    std::int64_t fileMade = kMorning - kDay;
    // Replaces the file time the log sees with fileMade. The lambda holds a reference, so later
    // assignments change the age of the log at once.
    ScopedFileTimeReader seam([&](int) { return std::optional<std::int64_t>(fileMade); });
    // The folder must exist before the old log can be planted in it, as no tracer has run yet.
    ASSERT_TRUE(platform::ensureFolder(platform::stateFolder()));
    ASSERT_TRUE(platform::saveFileAtomically(TraceLogPath(), "yesterday\r\n"));
    {
        StateTracer tracer(RemotesvcTraits(), clock);
        tracer.StateTrace(1, "first today");
    }
    EXPECT_EQ(logText(), "Remotesvc: first today\r\n") << "a log of an earlier day starts afresh";

    fileMade = kMorning;
    StateTracer running(RemotesvcTraits(), clock);
    running.StateTrace(1, "second today");
    EXPECT_EQ(logText(), "Remotesvc: first today\r\nRemotesvc: second today\r\n") << "today's log is appended to";

    // The clock moves on while fileMade stays, so the log is now a day old. The running tracer
    // still appends to it instead of starting afresh.
    clock.advance(kDay); // past midnight
    running.StateTrace(1, "after midnight");
    EXPECT_EQ(logText(), "Remotesvc: first today\r\nRemotesvc: second today\r\nRemotesvc: after midnight\r\n");

    fileMade = kMorning; // the next process of the new day finds yesterday's log
    // Its first call finds a log of the day before and starts it anew, while running still has its
    // own log open from earlier.
    StateTracer nextDay(RemotesvcTraits(), clock);
    nextDay.StateTrace(1, "new day");
    running.StateTrace(1, "still running");
    EXPECT_EQ(logText(), "Remotesvc: new day\r\nRemotesvc: still running\r\n")
        << "a process that ran past midnight follows the log of the new day";
}

TEST_F(StateTraceTest, TheLogIsPrivateAndNeverWrittenThroughALink)
{
    writeDebug("Marvik", 1, 0, 1);
    {
        StateTracer tracer(RemotesvcTraits(), clock);
        tracer.StateTrace(1, "x");
    }
    EXPECT_EQ(std::filesystem::status(TraceLogPath()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    const auto target = std::filesystem::path(TraceLogPath()).parent_path() / "elsewhere";
    // The name has to be free, because create_symlink fails on an existing path.
    std::filesystem::remove(TraceLogPath());
    ASSERT_TRUE(platform::saveFileAtomically(target, "keep\n"));
    std::filesystem::create_symlink(target, TraceLogPath());
    StateTracer tracer(RemotesvcTraits(), clock);
    tracer.StateTrace(1, "x");
    // The level reads 0 only because opening the log was refused; the registry still says 1.
    EXPECT_EQ(tracer.ConfiguredLevel(), 0u) << "a log that cannot be opened turns tracing off";
    EXPECT_EQ(platform::readWholeFile(target, 100).bytes, "keep\n");
}

TEST(CSharedMemTest, CreatingAnExistingAreaFailsQuietlyAndOpeningAMissingOneTellsTheUser)
{
    ui::ScriptedPrompter prompter;
    CSharedMem first(&prompter), second(&prompter), missing(&prompter);
    ASSERT_EQ(first.Open(1, nullptr, 0, kViewerAreaSize), 1);
    EXPECT_EQ(static_cast<char *>(first.m_pView)[0], 0);
    std::strcpy(static_cast<char *>(first.m_pView), "kept");
    // The null name above stands for "mhMapFile", so both calls mean the same area.
    EXPECT_EQ(second.Open(1, "mhMapFile", 0, kViewerAreaSize), 0) << "made already";
    EXPECT_NE(second.m_hMapping, nullptr);
    EXPECT_EQ(second.m_pView, nullptr);
    EXPECT_TRUE(prompter.Asked().empty());
    // Open first closes the handle kept from the failed attempt, so the same object can be used
    // again.
    ASSERT_EQ(second.Open(0, nullptr, 0, kViewerAreaSize), 1);
    EXPECT_STREQ(static_cast<char *>(second.m_pView), "kept") << "opening leaves the text";

    EXPECT_EQ(missing.Open(0, "no such area", 0, 16), 0);
    // The list was empty until here, so this one message comes from the missing area alone.
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, kSharedMemoryFailedText);
    // Closing after a failed Open is allowed, and the destructor will close once more.
    missing.Close();
    EXPECT_EQ(missing.m_hMapping, nullptr);
}
