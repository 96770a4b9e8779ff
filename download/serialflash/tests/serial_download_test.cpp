// The download protocol on a manual clock against a scripted PABX: each test plays
// the PABX's side frame by frame and checks what the core sends, its state, its
// timers and what the user is told.
#include "download/serialflash/serial_download.h"

#include "download/image/change_to_binary.h"
#include "download/image/change_to_intel.h"
#include "download/serialflash/serialflash_texts.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/message_target.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>

using namespace serialflash;
using download::AckFrame;
using download::NakFrame;

namespace {

// Well formed: five digits, then three capital letters.
constexpr const char *kPassword = "12345ABC";

// The far end of the line in memory: a test fills incoming and inspects sent, while timers run on
// the event loop and so on the test's manual clock. Flags and counters record what the core asked
// of its host.
class ScriptedHost final : public DownloadHost {
public:
    // The core needs the host at construction, so the pointer back is set later; until then a
    // timer message is ignored.
    explicit ScriptedHost(platform::EventLoop &loop)
        : m_timers(loop, "SerialflashTest", "", [this](const platform::Message &m) {
              if (m.id == platform::kMsgTimer && core)
                  core->OnTimer(static_cast<int>(m.wParam));
              return platform::LResult(0);
          })
    {
    }

    // Bytes beyond the buffer stay for the next read, and an empty line gives 0.
    int Read(std::span<std::uint8_t> buffer) override
    {
        const std::size_t n = std::min(buffer.size(), incoming.size());
        std::copy_n(incoming.begin(), n, buffer.begin());
        incoming.erase(0, n);
        return static_cast<int>(n);
    }
    int Write(std::span<const std::uint8_t> bytes) override
    {
        // Failed attempts count as well; sent holds only frames that went out.
        ++writeAttempts;
        if (failWrites > 0) {
            --failWrites;
            return 0;
        }
        sent.emplace_back(reinterpret_cast<const char *>(bytes.data()), bytes.size());
        return static_cast<int>(bytes.size());
    }
    bool PortOpen() const override { return portOpen; }
    void ReopenPort(PortSettings settings) override { reopened.push_back(settings); }
    void ApplyPortSettings(PortSettings settings) override { applied.push_back(settings); }
    void SetTimer(int id, int periodMs) override
    {
        m_timers.setTimer(static_cast<std::uint64_t>(id), periodMs);
        // The flag follows the core's requests, not the expiry: it stays set after a timer has
        // fired until the core kills that timer.
        running[id] = true;
    }
    void KillTimer(int id) override
    {
        m_timers.killTimer(static_cast<std::uint64_t>(id));
        running[id] = false;
    }
    ui::Prompter &Prompter() override { return prompter; }
    // Plays the dialog's part: the port closes and the core resets its protocol half through the
    // call back.
    void ResetValuesAndDialog() override
    {
        ++resets;
        portOpen = false;
        core->ResetProtocol();
    }
    void WriteActiveMarker(int value) override { activeMarker = value; }
    void ShowStatus(const std::string &text) override { status = text; }
    void ShowValues(float, int, int) override {}
    void ShowTitlePercent(int percent) override { titlePercent = percent; }
    void SetProgressRange(int maximum) override { progressRange = maximum; }
    void SetProgressPosition(int) override {}
    void StepProgress() override { ++progressSteps; }
    void ShowPabxVersion(const std::string &version, const std::string &) override { pabxVersion = version; }
    void CloseImageFile() override {}
    void DebugLine(const std::string &line) override { lines.push_back(line); }
    void Trace(const std::string &line) override { lines.push_back(line); }

    // The map is ordered, so the ids come out ascending and compare directly with an expected
    // list.
    std::vector<int> RunningTimers() const
    {
        std::vector<int> ids;
        for (auto [id, on] : running)
            if (on)
                ids.push_back(id);
        return ids;
    }

    SerialDownload *core = nullptr;
    std::string incoming;
    std::vector<std::string> sent;
    std::vector<std::string> lines;
    std::vector<PortSettings> reopened, applied;
    std::map<int, bool> running;
    ui::ScriptedPrompter prompter;
    int failWrites = 0, writeAttempts = 0, resets = 0, progressSteps = 0, progressRange = -1;
    int titlePercent = -1;
    // Empty until the core writes the marker, which differs from a written 0.
    std::optional<int> activeMarker;
    bool portOpen = true;
    std::string status, pabxVersion;

private:
    // Declared last, so it goes first and its callback cannot meet members already destroyed.
    platform::CallbackTarget m_timers;
};

// 20 S2 records of 16 bytes: a small image, with its checksum known to the converter.
std::string SmallImageText()
{
    std::string text;
    for (int r = 0; r < 20; ++r) {
        const unsigned address = r * 16;
        // An S2 record: 0x14 is the count of the bytes that follow, three of address, sixteen of
        // data and one checksum.
        std::string record = "S214";
        unsigned sum = 0x14 + ((address >> 16) & 0xFF) + ((address >> 8) & 0xFF) + (address & 0xFF);
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06X", address);
        record += hex;
        for (int i = 0; i < 16; ++i) {
            // Each data byte is the low byte of its own address, so the pattern starts again at 00
            // in record 16.
            const unsigned b = (r * 16 + i) & 0xFF;
            sum += b;
            std::snprintf(hex, sizeof hex, "%02X", b);
            record += hex;
        }
        // Ones' complement of the low byte of the sum. Record 0: 0x14 plus 0x78 for the data 00 to
        // 0F is 0x8C, which gives 73.
        std::snprintf(hex, sizeof hex, "%02X", (~sum) & 0xFF);
        text += record + hex + "\r\n";
    }
    return text;
}

// Every test starts with both image forms converted, a password and the settings in place. The
// core refers to host and images, so it is declared after them and destroyed before them.
class SerialDownloadTest : public ::testing::Test {
protected:
    SerialDownloadTest() : loop(clock), host(loop), binary(chooser), text(), core(host, binary, text)
    {
        host.core = &core;
        const std::string image = SmallImageText();
        binary.Convert(image, false);
        text.Convert(image);
        core.SetPassword(kPassword);
        core.SetDataSettings("57600,8N2");
        // Three of the 103 bytes are framing: 0x02, the "3" and 0x03.
        core.SetBlockSetting(103); // text blocks of 100 characters
    }

    // One notification per call, whatever the number of bytes; a test can thus deliver half a
    // frame or two at once.
    void Receive(const std::string &bytes)
    {
        host.incoming += bytes;
        core.OnCommNotify(1);
    }
    void Advance(std::int64_t ms)
    {
        // Moving the clock runs nothing by itself; the pump delivers the timers that are due.
        clock.advance(ms);
        loop.pump();
    }
    std::string LastSent() const { return host.sent.empty() ? std::string() : host.sent.back(); }
    bool Asked(unsigned id) const
    {
        // Compares only the beginning, because a message may carry details after the fixed text.
        // Earlier questions of the same test count too.
        for (const auto &q : host.prompter.Asked())
            if (q.text.starts_with(Texts().text(id)))
                return true;
        return false;
    }

    // Version reply, Yes, and the frames up to the given state.
    void ReachState(int state, const std::string &reply = "OK K97n V1.90 -- 01.02.98 \n")
    {
        core.RequestVersion();
        Receive(reply);
        Advance(2000);
        // A failed ASSERT leaves only this helper, not the test that called it, so a caller that
        // depends on the state checks it again.
        ASSERT_EQ(core.State(), 0);
        if (state == 0)
            return;
        Receive(download::LoginReply());
        if (state == 4)
            return;
        Receive(download::ReadyLine());
        if (state == 5)
            return;
        // The PABX accepts the rate by echoing the frame; the start frame follows after the 6000
        // ms sleep timer.
        Receive(core.DataRateFrame());
        Advance(6000);
        // The same point in both modes: the start frame is out, and the state is 7 for binary and
        // 1 for text.
        if (state == 7 || state == 1)
            return;
        // Binary mode takes one more ACK, as the range frame goes between the start and the erase.
        if (core.BinaryMode())
            Receive(AckFrame());
        Receive(AckFrame());
        if (state == 2)
            return;
        Receive(download::ErasedFrame());
    }

    platform::ManualClock clock;
    platform::EventLoop loop;
    ScriptedHost host;
    ui::ScriptedFileChooser chooser;
    CChangeToBinary binary;
    CChangeToIntel text;
    SerialDownload core;
};

TEST_F(SerialDownloadTest, TextDownloadRunsThroughEveryStateToTheEnd)
{
    core.RequestVersion();
    EXPECT_EQ(LastSent(), "*90\r");
    EXPECT_EQ(host.RunningTimers(), std::vector<int>{kVersionTimer});
    Receive("OK K97n V1.90 -- 01.02.98 \n");
    // One millisecond short of the version timer: the reply is complete but must not be evaluated
    // yet.
    Advance(1999);
    EXPECT_TRUE(host.sent.size() == 1);
    Advance(1);
    EXPECT_FALSE(core.BinaryMode());
    EXPECT_EQ(host.pabxVersion, "1.90");
    // The login: 0x02, "0", the password, 0x03 and a carriage return.
    EXPECT_EQ(LastSent(), "\x02" "012345ABC\x03\r");
    EXPECT_EQ(host.RunningTimers(), std::vector<int>{kReplyTimer});

    Receive(download::LoginReply());
    EXPECT_EQ(core.State(), 4);
    EXPECT_EQ(host.RunningTimers(), std::vector<int>{kLongReplyTimer});
    Receive(download::ReadyLine());
    // "57600,8N2" becomes "9" and 57600; the part after the comma is not sent.
    EXPECT_EQ(LastSent(), "\x02" "957600\x03");
    Receive("\x02" "957600\x03");
    EXPECT_EQ(host.RunningTimers(), std::vector<int>{kSleepTimer});
    EXPECT_TRUE(host.reopened.empty());
    Advance(5999);
    // The port keeps the login settings through the whole pause and changes only when the timer
    // expires.
    EXPECT_TRUE(host.reopened.empty());
    Advance(1);
    EXPECT_EQ(host.reopened, std::vector<PortSettings>{PortSettings::Data});
    EXPECT_EQ(LastSent(), download::StartFrame());
    EXPECT_EQ(core.State(), 1);

    Receive(AckFrame());
    EXPECT_EQ(LastSent(), download::EraseFrame());
    // The marker goes to 1 with the erase; should the program end from here on, the next start
    // offers the download again.
    EXPECT_EQ(host.activeMarker, 1);
    EXPECT_EQ(host.RunningTimers(), std::vector<int>{kLongReplyTimer});
    Receive(download::ErasedFrame());
    EXPECT_EQ(core.State(), 3);
    std::string joined;
    // Plays the PABX: acknowledges block after block and collects the payload without the two
    // leading bytes and the closing 0x03.
    while (LastSent().starts_with("\x02" "3")) {
        const std::string frame = LastSent();
        EXPECT_LE(frame.size(), 103u);
        joined += frame.substr(2, frame.size() - 3);
        const std::size_t before = host.sent.size();
        Receive(AckFrame());
        // Past the last block an ACK brings no new frame. LastSent() would still show that block,
        // so without this exit the loop would not end.
        if (host.sent.size() == before)
            break;
    }
    std::string expected = SmallImageText();
    // Line feeds are not transmitted, carriage returns are: 20 records of 46 characters shrink
    // from 920 to 900.
    std::erase(expected, '\n');
    EXPECT_EQ(joined, expected);
    EXPECT_TRUE(host.RunningTimers().empty()); // an ACK past the last block sends nothing
    Receive(download::EotFrame());
    EXPECT_EQ(LastSent(), download::RestartFrame());
    EXPECT_EQ(core.State(), 6);
    Receive(AckFrame());
    EXPECT_TRUE(Asked(kTextSuccess));
    EXPECT_EQ(host.activeMarker, 0);
    // The final ACK triggers no further frame; the port just returns to the login settings.
    EXPECT_EQ(LastSent(), download::RestartFrame());
    EXPECT_EQ(host.applied, std::vector<PortSettings>{PortSettings::Login});
    EXPECT_EQ(core.State(), 0);
    // Success ends without the reset that the failure paths go through.
    EXPECT_EQ(host.resets, 0);
}

TEST_F(SerialDownloadTest, BinaryDownloadSendsRangeAndChecksummedBlocks)
{
    // The first line alone would give 2.30; with an OEM line the version shown is taken from
    // there.
    ReachState(7, "OK K97n V2.30 -- 15.03.99 \nOEM: V1.23\n");
    EXPECT_TRUE(core.BinaryMode());
    EXPECT_EQ(host.pabxVersion, "1.23");
    EXPECT_EQ(core.State(), 7);
    // The image spans 0x100000 bytes: 1032 blocks of 1016 are 1048512, and the remaining 64 need
    // one block more.
    EXPECT_EQ(core.BlockCount(), 1033u);
    // One progress step stands for ten blocks: 1033 / 10 is 103.
    EXPECT_EQ(host.progressRange, 103);
    Receive(AckFrame());
    // After the ";" come 00000000 and 00100000 in hex digits, then the image checksum.
    EXPECT_EQ(LastSent(), "\x02;0000000000100000" + binary.m_strChecksum + "\x03");
    Receive(AckFrame());
    Receive(download::ErasedFrame());
    const std::string first = LastSent();
    ASSERT_EQ(first.size(), 1024u);
    // The length is given because the header contains zero bytes. Bytes 4 and 5 are the size of
    // the whole frame, high byte first: 0x0400 is 1024, 1016 of data and 8 of framing.
    EXPECT_EQ(first.substr(0, 6), std::string("\x02:\x00\x00\x04\x00", 6));
    // The first block is already out, so 1032 ACKs bring the last one.
    for (std::uint32_t i = 1; i < 1033; ++i)
        Receive(AckFrame());
    const std::string last = LastSent();
    // 64 bytes of data and 8 of framing, 0x48 in the header.
    ASSERT_EQ(last.size(), 72u);
    EXPECT_EQ(last.substr(0, 6), std::string("\x02:\x00\x00\x00\x48", 6));
    // The checksum sits before the closing 0x03. The value fits the complement of the low byte of
    // 0x02 + 0x3A + 0x48 + 64 * 0xFF = 0x4044: 0x44 gives 0xBB, with the image's end filled with
    // 0xFF.
    EXPECT_EQ(static_cast<unsigned char>(last[70]), 0xBB);
    // Index 1032 of 1033 is 99.9 percent, cut to 99.
    EXPECT_EQ(host.titlePercent, 99);
    EXPECT_EQ(host.progressSteps, 103);
    Receive(download::EotFrame());
    Receive(AckFrame());
    EXPECT_TRUE(Asked(kTextSuccess));
}

TEST_F(SerialDownloadTest, TimeoutsRepeatNothingAndTheEleventhEndsTheDownload)
{
    ReachState(3);
    const std::size_t sent = host.sent.size();
    for (int i = 0; i < 10; ++i) {
        Advance(3000);
        if (i == 4)
            Receive(NakFrame()); // a NAK resends, but does not clear the time-outs
    }
    // Ten time-outs sent nothing; the one extra frame answers the NAK.
    EXPECT_EQ(host.sent.size(), sent + 1);
    EXPECT_EQ(core.Timeouts(), 10);
    EXPECT_EQ(host.resets, 0);
    // Ten are tolerated, so this one goes over the limit.
    Advance(3000);
    EXPECT_TRUE(Asked(kTextTimeout));
    EXPECT_EQ(host.resets, 1);
    EXPECT_TRUE(host.RunningTimers().empty());
}

TEST_F(SerialDownloadTest, TenNaksPerBlockAreToleratedTheEleventhEnds)
{
    ReachState(3);
    for (int block = 0; block < 3; ++block) {
        const std::string frame = LastSent();
        for (int i = 0; i < 10; ++i) {
            Receive(NakFrame());
            EXPECT_EQ(LastSent(), frame);
        }
        // The ACK clears the NAK count: thirty NAKs over three blocks are harmless, eleven on one
        // block are not.
        Receive(AckFrame());
    }
    EXPECT_EQ(host.resets, 0);
    for (int i = 0; i < 11; ++i)
        Receive(NakFrame());
    EXPECT_TRUE(Asked(kTextTooManyErrors));
    EXPECT_EQ(host.resets, 1);
}

TEST_F(SerialDownloadTest, RefusedVersionRepliesAreAskedAgainEveryTwoSeconds)
{
    core.RequestVersion();
    for (int i = 1; i <= 10; ++i) {
        Receive("NOK\r\n");
        Advance(2000);
        EXPECT_EQ(LastSent(), "*90\r");
        // The first request plus one for each refusal so far.
        EXPECT_EQ(host.sent.size(), static_cast<std::size_t>(i + 1));
    }
    Receive("NOK\r\n");
    Advance(2000);
    EXPECT_TRUE(Asked(kTextTimeout));
    // The eleventh refusal ends with the time-out text and without another request.
    EXPECT_EQ(host.sent.size(), 11u);
}

TEST_F(SerialDownloadTest, WrongModelStopsBeforeTheLogin)
{
    download::VersionFile file;
    // The file is for a different model than the K97n that replies, so neither the question nor
    // the login may follow.
    file.model = "K53v";
    core.SetVersionFile(file);
    core.RequestVersion();
    Receive("OK K97n V2.30 -- 15.03.99 \n");
    Advance(2000);
    EXPECT_TRUE(Asked(kTextWrongAnswer));
    EXPECT_EQ(host.sent, std::vector<std::string>{"*90\r"});
}

TEST_F(SerialDownloadTest, NoAnswerNoDownload)
{
    host.prompter.Queue(ui::Answer::No);
    core.RequestVersion();
    Receive("OK K97n V2.30 -- 15.03.99 \n");
    Advance(2000);
    EXPECT_EQ(host.resets, 1);
    // Only the version request went out; the password is not sent before the user has agreed.
    EXPECT_EQ(host.sent.size(), 1u);
}

struct PasswordCase {
    const char *name;
    std::string password;
    bool login;
};
// Without this, GoogleTest would print the parameter as raw bytes.
void PrintTo(const PasswordCase &c, std::ostream *os) { *os << c.name; }
class PasswordSetting : public SerialDownloadTest, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordSetting, LogsInOnlyWithAWellFormedPassword)
{
    core.SetPassword(GetParam().password);
    core.SetDebug(true);
    // Starts at the login directly, without the version request; the form of the password is
    // checked here before anything is written.
    core.OnStart();
    if (GetParam().login) {
        EXPECT_EQ(LastSent(), "\x02" "0" + GetParam().password + "\x03\r");
        for (const auto &line : host.lines)
            EXPECT_EQ(line.find(GetParam().password), std::string::npos) << line;
        // Control bytes show as letters, 0x02 as s, 0x03 as e and the carriage return as r; the
        // eight password characters become asterisks.
        EXPECT_NE(std::find(host.lines.begin(), host.lines.end(), "Send: s0********er"), host.lines.end());
    } else {
        EXPECT_TRUE(host.sent.empty());
        EXPECT_TRUE(Asked(kTextNoPassword));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PasswordSetting,
                         ::testing::Values(PasswordCase{"WellFormed", "55555XYZ", true},
                                           PasswordCase{"Missing", "", false},
                                           PasswordCase{"LowerCase", "12345abc", false},
                                           PasswordCase{"TooShort", "1234ABC", false},
                                           PasswordCase{"LettersFirst", "ABC12345", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Unexpected input per state, and the rows that keep the state.
struct RowCase {
    // The input is what the PABX sends, except for the word "Timeout", which makes the test
    // advance the clock instead.
    const char *name;
    int state;
    std::string input;
    bool error;
    int nextState;
    std::string resent; // empty: nothing sent
    int timer;          // the timer running afterwards, 0 none
};
void PrintTo(const RowCase &c, std::ostream *os) { *os << c.name; }
class StateRow : public SerialDownloadTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(StateRow, FollowsTheStateTable)
{
    const auto &row = GetParam();
    ReachState(row.state);
    // Stops here if the helper did not get that far; the row would otherwise test another state.
    ASSERT_EQ(core.State(), row.state);
    const std::size_t before = host.sent.size();
    // The ready line and the erase run on the 20 s timer, the other states of the table on the 3 s
    // one.
    if (row.input == "Timeout")
        Advance(row.state == 4 || row.state == 2 ? 20000 : 3000);
    else
        Receive(row.input);
    EXPECT_EQ(Asked(kTextWrongAnswer), row.error);
    if (row.error) {
        EXPECT_EQ(host.resets, 1);
        // An error has reset the protocol, so the remaining columns do not apply.
        return;
    }
    EXPECT_EQ(core.State(), row.nextState);
    if (row.resent.empty())
        EXPECT_EQ(host.sent.size(), before);
    else
        EXPECT_EQ(LastSent(), row.resent);
    EXPECT_EQ(host.RunningTimers(), row.timer ? std::vector<int>{row.timer} : std::vector<int>{});
}

const std::string kEot = download::EotFrame();
const std::string kLogin = "\x02" "012345ABC\x03\r";

// All rows run in text mode, the helper's default reply being V1.90, so state 7 does not occur. A
// time-out during the erase goes on with the short timer, while one at the ready line keeps the
// long one.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateRow,
    ::testing::Values(
        RowCase{"LoginNak", 0, NakFrame(), false, 0, kLogin, kReplyTimer},
        RowCase{"LoginTimeout", 0, "Timeout", false, 0, "", kReplyTimer},
        RowCase{"LoginAck", 0, AckFrame(), true, 0, "", 0},
        RowCase{"ReadyNak", 4, NakFrame(), true, 0, "", 0},
        RowCase{"ReadyTimeout", 4, "Timeout", false, 4, "", kLongReplyTimer},
        RowCase{"RateNak", 5, NakFrame(), false, 5, "\x02" "957600\x03", kReplyTimer},
        RowCase{"RateTimeout", 5, "Timeout", false, 5, "", kReplyTimer},
        RowCase{"RateEot", 5, kEot, true, 0, "", 0},
        RowCase{"StartNak", 1, NakFrame(), false, 1, download::StartFrame(), kReplyTimer},
        RowCase{"StartTimeout", 1, "Timeout", false, 1, "", kReplyTimer},
        RowCase{"StartGarbage", 1, "\x02xyz\x03", true, 0, "", 0},
        RowCase{"EraseNak", 2, NakFrame(), false, 2, download::EraseFrame(), kLongReplyTimer},
        RowCase{"EraseTimeout", 2, "Timeout", false, 2, "", kReplyTimer},
        RowCase{"EraseEot", 2, kEot, true, 0, "", 0},
        RowCase{"BlocksGarbage", 3, "\x02?\x03", true, 0, "", 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SerialDownloadTest, ReplyInPiecesIsHandledOnceAndASecondFrameIsDropped)
{
    ReachState(3);
    const std::uint32_t index = core.BlockIndex();
    Receive("\x02\x06");
    // Without the closing 0x03 the frame is incomplete and must change nothing.
    EXPECT_EQ(core.BlockIndex(), index);
    // Completes the first ACK and brings a second one in the same read. One ACK may release one
    // block; taking both would skip past a block not yet acknowledged.
    Receive(std::string("\x03\x02\x06\x03", 4));
    EXPECT_EQ(core.BlockIndex(), index + 1);
}

TEST_F(SerialDownloadTest, WriteFailuresAreRepeatedThenTheUserIsAsked)
{
    // The first attempt of a text frame does not count, so four failures pass without a question.
    host.failWrites = 4;
    core.SendFrame("*90\r");
    EXPECT_EQ(host.writeAttempts, 5);
    EXPECT_FALSE(Asked(kTextRetryWrite));
    host.writeAttempts = 0;
    host.failWrites = 6;
    host.prompter.Queue(ui::Answer::Yes);
    core.SendFrame("*90\r");
    EXPECT_TRUE(Asked(kTextRetryWrite));
    // Six failures and the success that follows; the Yes in between allowed further attempts.
    EXPECT_EQ(host.writeAttempts, 7);
    EXPECT_EQ(host.resets, 0);

    host.writeAttempts = 0;
    host.failWrites = 4;
    host.prompter.Queue(ui::Answer::No);
    const std::uint8_t bytes[] = {1, 2, 3};
    EXPECT_FALSE(core.Send(bytes)); // the first attempt of a byte buffer counts
    // All four attempts failed and the No ended it, one failure earlier than a text frame allows.
    EXPECT_EQ(host.writeAttempts, 4);
    EXPECT_EQ(host.resets, 1);
}

TEST(BlockSetting, TooLargeOrEmptyBlocksReadAs1024)
{
    platform::ManualClock clock;
    platform::EventLoop loop(clock);
    ScriptedHost host(loop);
    ui::ScriptedFileChooser chooser;
    CChangeToBinary binary(chooser);
    CChangeToIntel text;
    SerialDownload core(host, binary, text);
    // Both edges: three bytes are framing, so 4 is the smallest setting that still carries a
    // character, and 1024 is the largest frame.
    for (auto [setting, expected] : {std::pair{1024u, 1024u}, {1025u, 1024u}, {3u, 1024u}, {0u, 1024u}, {4u, 4u}, {512u, 512u}}) {
        core.SetBlockSetting(setting);
        EXPECT_EQ(core.BlockSetting(), expected) << setting;
    }
}

} // namespace
