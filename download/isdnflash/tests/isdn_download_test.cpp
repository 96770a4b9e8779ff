// The ISDN download on a manual clock against a scripted service library: each test
// plays the PABX's packets and checks what the core sends, its state, its timers,
// the library calls and what the user is told.
#include "download/isdnflash/isdn_download.h"

#include "download/image/change_to_binary.h"
#include "download/image/change_to_intel.h"
#include "download/isdnflash/isdn_packets.h"
#include "download/isdnflash/isdnflash_texts.h"
#include "download/protocol/download_frames.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/message_target.h"
#include "protocol/svc/svc_interface.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>

using namespace isdnflash;
using download::AckFrame;
using download::NakFrame;
using namespace std::string_literals;

namespace {

constexpr const char *kPassword = "Fernladen";

// Plays the service library without a line: calls return at once, and those the tests look at
// leave a count or their arguments in public fields. Packets flow the other way through
// `incoming`, which a test fills and ReceiveData empties.
class ScriptedService final : public svc::CSvcInterface {
public:
    ~ScriptedService() override = default;
    int Release() override { return 0; }
    int Open(platform::Handle, std::uint32_t *, std::uint32_t) override { return 0; }
    int Close() override { ++closes; return 0; }
    int Connect(std::uint32_t *connection, std::uint32_t, const char *, const char *, std::uint32_t, std::uint32_t,
                platform::Handle, std::uint32_t) override
    {
        *connection = 42;
        ++connects;
        return 0;
    }
    int Disconnect(std::uint32_t connection, std::uint32_t) override
    {
        disconnected.push_back(connection);
        return 0;
    }
    int ConnectResp(std::uint32_t connection, std::uint32_t, std::uint32_t accept, const char *user,
                    const char *text, std::uint32_t) override
    {
        answered = {connection, accept};
        answeredUser = user;
        answeredText = text;
        return 0;
    }
    int SendData(std::uint32_t, const std::uint8_t *data, std::uint32_t length, std::uint32_t) override
    {
        // Counted before the failure check, so sendAttempts covers failed sends too, while `sent`
        // holds just those that went through. With failSends = 2, three calls give sendAttempts 3
        // and one entry in `sent`.
        ++sendAttempts;
        if (failSends > 0) {
            --failSends;
            return 1;
        }
        sent.emplace_back(reinterpret_cast<const char *>(data), length);
        return 0;
    }
    int ReceiveData(std::uint32_t, std::uint8_t *buffer, std::uint32_t size, std::uint32_t) override
    {
        if (incoming.empty())
            return 0;
        const std::string packet = incoming.front();
        incoming.pop_front();
        // A packet larger than the buffer loses its rest, which is not kept for the next call:
        // 3000 bytes read with size 2048 give 2048.
        const std::size_t n = std::min<std::size_t>(size, packet.size());
        std::copy_n(packet.begin(), n, buffer);
        return static_cast<int>(n);
    }
    int ConfigDialog(platform::Handle) override { return 0; }
    int GetConnectionNumbers(std::uint32_t, char *, char *, std::uint32_t, std::uint32_t) override { return 0; }

    std::deque<std::string> incoming;
    std::vector<std::string> sent;
    std::vector<std::uint32_t> disconnected;
    std::pair<std::uint32_t, std::uint32_t> answered{};
    std::string answeredUser, answeredText;
    int connects = 0, closes = 0, sendAttempts = 0, failSends = 0;
};

// Runs the core's timers on the test's event loop and records what the core shows. `core` has to
// be set before anything calls ResetValuesAndDialog, which uses it unchecked; timer messages
// before that are dropped.
class ScriptedHost final : public IsdnDownloadHost {
public:
    explicit ScriptedHost(platform::EventLoop &loop)
        : m_timers(loop, "IsdnflashTest", "", [this](const platform::Message &m) {
              if (m.id == platform::kMsgTimer && core)
                  core->OnTimer(static_cast<int>(m.wParam));
              return platform::LResult(0);
          })
    {
    }

    void SetTimer(int id, int periodMs) override
    {
        m_timers.setTimer(static_cast<std::uint64_t>(id), periodMs);
        // `running` follows SetTimer and KillTimer alone, so a timer that has fired still counts
        // as running until the core kills it.
        running[id] = true;
    }
    void KillTimer(int id) override
    {
        m_timers.killTimer(static_cast<std::uint64_t>(id));
        running[id] = false;
    }
    ui::Prompter &Prompter() override { return prompter; }
    void ResetValuesAndDialog() override
    {
        ++resets;
        core->ResetProtocol();
    }
    int LoadSoftware() override
    {
        ++loads;
        return loadSoftware ? loadSoftware() : 0;
    }
    void WriteActiveMarker(int value) override { activeMarker = value; }
    void ShowServiceResult(int) override {}
    void ShowStatus(const std::string &text) override { status = text; }
    void ShowValues(float, int, int) override {}
    void ShowTitlePercent(int) override {}
    void SetProgressRange(int maximum) override { progressRange = maximum; }
    void SetProgressPosition(int) override {}
    void StepProgress() override { ++progressSteps; }
    void ShowPabxVersion(const std::string &version, const std::string &date) override
    {
        pabxVersion = version;
        pabxDate = date;
    }
    void ShowConnected(bool on) override { connected = on; }
    void EnableFileOpen(bool on) override { fileOpen = on; }
    void ShowTimeStart() override { showTime.push_back("start"); }
    void ShowTimeUpdate() override { showTime.push_back("update"); }
    void ShowTimeStop() override { showTime.push_back("stop"); }
    void ShowTimeClear() override { showTime.push_back("clear"); }
    void DebugLine(const std::string &line) override { lines.push_back(line); }
    void Trace(const std::string &line) override { lines.push_back(line); }

    std::vector<int> RunningTimers() const
    {
        std::vector<int> ids;
        for (auto [id, on] : running)
            if (on)
                ids.push_back(id);
        return ids;
    }

    IsdnDownload *core = nullptr;
    std::function<int()> loadSoftware;
    std::map<int, bool> running;
    ui::ScriptedPrompter prompter;
    std::vector<std::string> lines, showTime;
    int resets = 0, loads = 0, progressSteps = 0, progressRange = -1;
    std::optional<int> activeMarker;
    std::optional<bool> connected, fileOpen;
    std::string status, pabxVersion, pabxDate;

private:
    platform::CallbackTarget m_timers;
};

// S2 records of 16 bytes each, with an end record.
std::string ImageText(int records)
{
    std::string text;
    char hex[8];
    for (int r = 0; r < records; ++r) {
        // Each data byte is the low byte of its own address. The last of 20 records starts at
        // 0x130, so the address field's second byte is in use and the data repeats from record 16
        // on.
        const unsigned address = r * 16;
        std::string record = "S214";
        // 0x14 = 20 counts the bytes that follow: 3 address, 16 data and 1 checksum. The checksum
        // is the one's complement of the low byte of count, address and data summed: record 0 has
        // 0x14 + 0x78 = 0x8C and so ends in 73.
        unsigned sum = 0x14 + ((address >> 16) & 0xFF) + ((address >> 8) & 0xFF) + (address & 0xFF);
        std::snprintf(hex, sizeof hex, "%06X", address);
        record += hex;
        for (int i = 0; i < 16; ++i) {
            const unsigned b = (r * 16 + i) & 0xFF;
            sum += b;
            std::snprintf(hex, sizeof hex, "%02X", b);
            record += hex;
        }
        std::snprintf(hex, sizeof hex, "%02X", (~sum) & 0xFF);
        text += record + hex + "\r\n";
    }
    return text + "S804000000FB\r\n";
}

std::string Packet(const std::string &frame)
{
    // Received packets carry the frame's length, high byte first, where sent ones have a fixed
    // prefix: a 3-byte ACK becomes 01 00 03 and the frame.
    std::string packet{char(0x01), char(frame.size() >> 8), char(frame.size() & 0xFF)};
    return packet + frame;
}

std::string Text(std::string_view body) { return download::TextPacket(body); }

// The literal is split after \x02 because a hex escape takes in the hex digits that follow it,
// here the 2. Of the two versions the tests expect the one behind OEM, 1.90, and with it a text
// download.
const std::string kVersionInfo = "\x02" "2OK K97n V2.30 -- OEM: V1.90 15.03.99   \x03";

class IsdnDownloadTest : public ::testing::Test {
protected:
    IsdnDownloadTest() : loop(clock), host(loop), binary(chooser), core(host, binary, text)
    {
        host.core = &core;
        core.Attach(&service);
        core.SetLogin("User Name", kPassword);
        core.SetBlockSetting(125); // text blocks of 100 characters
        host.loadSoftware = [this] {
            const std::string image = ImageText(20);
            binary.Convert(image, false);
            text.Convert(image);
            download::VersionFile file;
            file.version = "2.40";
            file.date = "Mar 15 1999";
            core.SetVersionFile(file);
            return 1;
        };
    }

    void Notify(std::uint16_t code, platform::LParam lParam = 0) { core.OnNotify(svc::NotificationWord(code), lParam); }
    void Receive(const std::string &packet)
    {
        // The packet has to be queued first, because the core fetches it while it handles the
        // notification. Its answer is out when Receive returns, so tests check it without pumping
        // the loop.
        service.incoming.push_back(packet);
        Notify(svc::SVC_DATARECEIVED);
    }
    void Advance(std::int64_t ms)
    {
        // Time stands still unless a test comes here, so without Advance no timer comes due,
        // however many packets are played.
        clock.advance(ms);
        loop.pump();
    }
    std::string LastSent() const { return service.sent.empty() ? std::string() : service.sent.back(); }
    int Asked(unsigned id) const
    {
        int n = 0;
        // Compares beginnings, since the core may append to a text, as it does with the versions
        // in the overwrite question. The count runs from the start of the test, so tests that loop
        // compare with an earlier count.
        for (const auto &q : host.prompter.Asked())
            n += q.text.starts_with(Texts().text(id));
        return n;
    }

    // Connected, identified, and the frames up to the given state.
    void ReachState(int state, const std::string &manufacturer = "\x01\x00\x20K97n OEM: V1.90"s,
                    const std::string &versionInfo = kVersionInfo)
    {
        // Each packet is the answer the current state waits for, so the order is fixed. After the
        // version information a text download is in state 3 and a binary one in 5, and binary
        // needs one more ACK before the erase is confirmed.
        core.OnConnect();
        Notify(svc::SVC_CONNECTED);
        Receive(manufacturer);
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(core.State(), 1);
        if (state == 1)
            return;
        Receive(Packet(AckFrame()));
        if (state == 2)
            return;
        // This packet brings up the overwrite question. With no answer queued the download goes
        // on; a test that wants No or Cancel stops at state 2, queues the answer and sends the
        // packet itself.
        Receive(Packet(versionInfo));
        if (state == 3 || state == 5)
            return;
        if (core.BinaryMode())
            Receive(Packet(AckFrame()));
        Receive(Packet(download::ErasedFrame()));
        ASSERT_EQ(core.State(), 4);
    }

    // Members are built in this order: the loop needs the clock, the host the loop, and the core
    // the host and both converters, so it comes last and is destroyed first.
    platform::ManualClock clock;
    platform::EventLoop loop;
    ScriptedService service;
    ScriptedHost host;
    ui::ScriptedFileChooser chooser;
    CChangeToBinary binary;
    CChangeToIntel text;
    IsdnDownload core;
};

TEST_F(IsdnDownloadTest, TextDownloadRunsFromTheManufacturerQueryToTheRestartAndDisconnects)
{
    core.OnConnect();
    EXPECT_EQ(service.connects, 1);
    EXPECT_EQ(core.Connection(), 42u);
    Notify(svc::SVC_CONNECTED);
    EXPECT_EQ(LastSent(), "\x1A");
    EXPECT_EQ(host.connected, true);
    EXPECT_EQ(host.RunningTimers(), std::vector<int>{kReplyTimer});

    Receive("\x01\x00\x20 Dravo K97n OEM: V1.90"s);
    EXPECT_EQ(core.PabxModel(), "K97n");
    EXPECT_EQ(LastSent(), Text("\x02" "0\x03"));
    Receive(Packet(AckFrame()));
    EXPECT_EQ(LastSent(), Text("\x02" "1\x03"));
    EXPECT_EQ(core.State(), 2);

    Receive(Packet(kVersionInfo));
    EXPECT_EQ(host.loads, 1);
    EXPECT_EQ(core.PabxVersion(), "1.90");
    EXPECT_FALSE(core.BinaryMode());
    ASSERT_EQ(host.prompter.Asked().size(), 1u);
    EXPECT_EQ(host.prompter.Asked()[0].text, Texts().text(kTextOverwrite) +
                                                 "\nDatei \t\tV2.40  Mar 15 1999\nTK-Anlage \tV1.90  " + core.PabxDate());
    EXPECT_EQ(host.prompter.Asked()[0].buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(LastSent(), Text(download::EraseFrame()));
    EXPECT_EQ(host.RunningTimers(), std::vector<int>{kLongReplyTimer});
    EXPECT_EQ(host.fileOpen, false);
    EXPECT_EQ(core.State(), 3);

    Receive(Packet(download::ErasedFrame()));
    std::string blocks;
    // Acknowledges blocks until an ACK brings no new packet. LastSent() then still shows the last
    // block, so without comparing the counts the loop would not end.
    while (LastSent().starts_with(Text("\x02" "3"))) {
        const std::string packet = LastSent();
        // Drops the 3-byte prefix, STX and the '3' in front and the ETX behind: a packet of 106
        // characters leaves 100 characters of records.
        blocks += packet.substr(5, packet.size() - 6);
        const std::size_t before = service.sent.size();
        Receive(Packet(AckFrame()));
        if (service.sent.size() == before)
            break;
    }
    std::string records = ImageText(20);
    std::erase(records, '\n'); // the converter keeps the records' CR only
    EXPECT_EQ(blocks, records);
    EXPECT_TRUE(host.RunningTimers().empty()); // an ACK past the last block starts nothing
    // The EOT from the PABX, not the ACK for the last block, makes the core send the restart; the
    // ACK to that restart then ends the run.
    Receive(Packet(download::EotFrame()));
    EXPECT_EQ(LastSent(), Text(download::RestartFrame()));
    Receive(Packet(AckFrame()));
    EXPECT_EQ(service.disconnected, std::vector<std::uint32_t>{42});
    EXPECT_EQ(Asked(kTextSuccess), 1);
    EXPECT_EQ(host.activeMarker, 0);
    EXPECT_EQ(core.State(), 0);
    EXPECT_EQ(host.showTime, (std::vector<std::string>{"start", "stop", "clear"}));
}

TEST_F(IsdnDownloadTest, BinaryBlocksOf999BytesGoOutAs1010BytePacketsCheckedFromStx)
{
    // The version behind OEM is 2.30 here, against 1.90 in kVersionInfo, and the core picks binary
    // mode. It then sends one more frame and waits in state 5 for its ACK before it erases.
    ReachState(5, "\x01\x00\x20K97n"s, "\x02" "2OK K97n -- OEM: V2.30 15.03.99   \x03");
    ASSERT_TRUE(core.BinaryMode());
    ASSERT_EQ(core.State(), 5);
    EXPECT_TRUE(LastSent().starts_with(Text("\x02;")));
    Receive(Packet(AckFrame()));
    EXPECT_EQ(LastSent(), Text(download::EraseFrame()));
    Receive(Packet(download::ErasedFrame()));
    const std::string packet = LastSent();
    // 3 bytes of prefix, 6 of frame header, 999 of data, the check byte and ETX make 1010. The 03
    // EF in the header is 1007, the frame without the prefix.
    ASSERT_EQ(packet.size(), 1010u);
    EXPECT_EQ(packet.substr(0, 9), std::string("\xFE\x00\x00\x02:\x00\x00\x03\xEF", 9));
    // The sum runs from STX, index 3, to the last data byte, index 1007. Index 1008 holds the
    // one's complement of its low byte.
    unsigned sum = 0;
    for (std::size_t i = 3; i < 1008; ++i)
        sum += static_cast<unsigned char>(packet[i]);
    EXPECT_EQ(static_cast<unsigned char>(packet[1008]), (0xFF - sum) & 0xFF);
    EXPECT_EQ(packet.back(), download::kEtx);
    EXPECT_EQ(core.BlockCount(), 1050u); // 1 MiB in 999-byte blocks
}

TEST_F(IsdnDownloadTest, AnIncomingCallIsAnsweredWithTheConfiguredLogin)
{
    Notify(svc::SVC_CONNECT_IND, 77);
    EXPECT_EQ(core.Connection(), 77u);
    EXPECT_EQ(service.answered, (std::pair<std::uint32_t, std::uint32_t>{77, 1}));
    EXPECT_EQ(service.answeredUser, "User Name");
    EXPECT_EQ(service.answeredText, kPassword);
    for (const auto &line : host.lines)
        EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
}

TEST_F(IsdnDownloadTest, APacketWhoseLengthExceedsItsBytesIsDropped)
{
    ReachState(1);
    const std::size_t before = service.sent.size();
    // The header claims 9 bytes and 3 follow, so the packet must have no effect although those 3
    // would be a valid ACK. The explicit size keeps the zero byte in the string.
    Receive(std::string("\x01\x00\x09\x02\x06\x03", 6));
    EXPECT_EQ(core.State(), 1);
    EXPECT_EQ(service.sent.size(), before);
    EXPECT_EQ(host.resets, 0);
    // A length shorter than its data passes only its bytes: this is an ACK.
    Receive(std::string("\x01\x00\x03\x02\x06\x03\x15\x15", 8));
    EXPECT_EQ(core.State(), 2);
}

TEST_F(IsdnDownloadTest, AK53wvIsRecognised)
{
    ReachState(1, "\x01\x00\x20K53wv"s);
    EXPECT_EQ(core.PabxModel(), "K53wv");
}

TEST_F(IsdnDownloadTest, AVersionInformationOfExactly2KeepsTheEarlierVersion)
{
    ReachState(2, "\x01\x00\x20K97n OEM: V1.90"s);
    // A lone character without STX, ETX or fields. The run still moves on to state 3, and version
    // and date stay empty even though the manufacturer reply gave V1.90.
    Receive(Packet("2"));
    EXPECT_EQ(core.PabxVersion(), "");
    EXPECT_EQ(core.PabxDate(), "");
    EXPECT_FALSE(core.BinaryMode());
    EXPECT_EQ(core.State(), 3);
    EXPECT_EQ(host.pabxVersion, ""); // nothing shown
}

TEST_F(IsdnDownloadTest, NoChoosesAnotherImageAndCancellingTheChooserLeavesState2WithoutTimer)
{
    ReachState(2);
    host.prompter.Queue(ui::Answer::No);
    const auto load = host.loadSoftware;
    // The host counts before it calls the loader, so the first load sees 1 and succeeds, and the
    // second, after the No, returns 0 like a cancelled chooser.
    host.loadSoftware = [&] { return host.loads == 1 ? load() : 0; };
    Receive(Packet(kVersionInfo));
    EXPECT_EQ(host.loads, 2);
    EXPECT_EQ(core.State(), 2);
    EXPECT_TRUE(host.RunningTimers().empty());
    EXPECT_TRUE(core.File().version.empty());

    // File/Open now passes "Step", which state 2 does not expect.
    core.HandleFrame(kStepInput);
    EXPECT_EQ(Asked(kTextWrongAnswer), 1);
    EXPECT_EQ(core.State(), 0);
}

TEST_F(IsdnDownloadTest, CancelInTheQuestionRestartsThePabxAndDisconnectsOnItsAck)
{
    ReachState(2);
    host.prompter.Queue(ui::Answer::Cancel);
    Receive(Packet(kVersionInfo));
    EXPECT_EQ(core.State(), 7);
    EXPECT_EQ(LastSent(), Text(download::RestartFrame()));
    Receive(Packet(AckFrame()));
    EXPECT_EQ(service.disconnected, std::vector<std::uint32_t>{42});
    EXPECT_EQ(core.State(), 0);
}

TEST_F(IsdnDownloadTest, StopDuringTheBlocksRestartsWithoutSuccessOrDisconnect)
{
    ReachState(4);
    // Stop and Cancel send the same restart frame but wait in different states: the ACK in state 7
    // hangs up, the one in state 6 returns to idle with the connection kept.
    core.OnStop();
    EXPECT_EQ(core.State(), 6);
    EXPECT_EQ(LastSent(), Text(download::RestartFrame()));
    EXPECT_EQ(host.RunningTimers(), std::vector<int>{kLongReplyTimer});
    Receive(Packet(AckFrame()));
    EXPECT_EQ(core.State(), 0);
    EXPECT_EQ(Asked(kTextSuccess), 0);
    EXPECT_TRUE(service.disconnected.empty());
    EXPECT_FALSE(host.activeMarker.has_value());
}

TEST_F(IsdnDownloadTest, AMissingManufacturerReplyAsksAgainAndEndsWithAnError)
{
    core.OnConnect();
    Notify(svc::SVC_CONNECTED);
    // The reply timer runs for 3000 ms: nothing may happen at 2999, and the next millisecond
    // repeats the query and reports the error.
    Advance(2999);
    EXPECT_EQ(service.sent.size(), 1u);
    Advance(1);
    EXPECT_EQ(service.sent, (std::vector<std::string>{"\x1A", "\x1A"}));
    EXPECT_EQ(Asked(kTextWrongAnswer), 1);
    EXPECT_TRUE(core.AwaitingManufacturer());
    // A late reply is still read as the manufacturer's.
    Receive("\x01\x00\x20K97n"s);
    EXPECT_EQ(core.State(), 1);
}

TEST_F(IsdnDownloadTest, TooManyNaksInStates2To4RestartThePabxAndDisconnect)
{
    for (int state : {2, 3, 4}) {
        SCOPED_TRACE(state);
        // Each round ends with a disconnect; uncleared, the comparison with a single 42 would fail
        // from the second round on.
        service.sent.clear();
        service.disconnected.clear();
        ReachState(state);
        ASSERT_EQ(core.State(), state);
        const int asked = Asked(kTextTooManyErrors);
        // Ten NAKs are borne and the eleventh ends the run. The count must begin at zero in each
        // round, or earlier NAKs would end this one too soon.
        for (int i = 0; i < 10; ++i)
            Receive(Packet(NakFrame()));
        EXPECT_EQ(core.State(), state);
        EXPECT_EQ(Asked(kTextTooManyErrors), asked);
        Receive(Packet(NakFrame()));
        EXPECT_EQ(Asked(kTextTooManyErrors), asked + 1);
        EXPECT_EQ(core.State(), 7);
        EXPECT_EQ(LastSent(), Text(download::RestartFrame()));
        Receive(Packet(AckFrame()));
        EXPECT_EQ(service.disconnected, std::vector<std::uint32_t>{42});
        EXPECT_EQ(core.State(), 0);
    }
}

TEST_F(IsdnDownloadTest, ElevenTimeoutsEndTheRunWithTheTimeoutMessage)
{
    ReachState(1);
    // Every 3000 ms without an answer is one timeout; ten leave the run alive, and the eleventh,
    // at 33 seconds, ends it.
    for (int i = 0; i < 10; ++i)
        Advance(3000);
    EXPECT_EQ(core.Timeouts(), 10);
    EXPECT_EQ(Asked(kTextTimeout), 0);
    Advance(3000);
    EXPECT_EQ(Asked(kTextTimeout), 1);
    EXPECT_EQ(core.State(), 0);
    EXPECT_TRUE(host.RunningTimers().empty());
}

TEST_F(IsdnDownloadTest, ALostConnectionDuringADownloadResetsAndTellsTheUser)
{
    ReachState(4);
    Notify(svc::SVC_DISCONNECT);
    EXPECT_EQ(Asked(kTextConnectionLost), 1);
    EXPECT_EQ(core.State(), 0);
    EXPECT_EQ(core.Connection(), 0u);
    EXPECT_EQ(host.connected, false);
    // Idle, a lost connection is no news.
    Notify(svc::SVC_DISCONNECT);
    EXPECT_EQ(Asked(kTextConnectionLost), 1);
}

TEST_F(IsdnDownloadTest, AFailingSendIsRepeatedThenTheUserDecides)
{
    ReachState(1);
    // Exactly as many failures as the core makes attempts by itself: a sixth send would succeed,
    // so if the No were taken for a retry, sendAttempts would show 6.
    service.failSends = 5;
    service.sendAttempts = 0;
    host.prompter.Queue(ui::Answer::No);
    Receive(Packet(AckFrame()));
    EXPECT_EQ(service.sendAttempts, 5); // the first attempt and four further ones
    EXPECT_EQ(Asked(kTextRetryWrite), 1);
    EXPECT_EQ(core.State(), 0);
}

TEST_F(IsdnDownloadTest, AnUnexpectedFrameIsAProtocolErrorAndTheConnectionStays)
{
    // Each row holds a frame that its state does not wait for: an ACK moves state 1 on, yet state
    // 2 needs the version information and state 3 the end of the erase. Unlike too many NAKs, this
    // leaves the connection open.
    struct Row {
        int state;
        std::string frame;
    } rows[] = {{1, download::EotFrame()}, {2, AckFrame()}, {3, AckFrame()}, {4, download::ErasedFrame()}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.state);
        ReachState(row.state);
        const int asked = Asked(kTextWrongAnswer);
        Receive(Packet(row.frame));
        EXPECT_EQ(Asked(kTextWrongAnswer), asked + 1);
        EXPECT_EQ(core.State(), 0);
        EXPECT_TRUE(service.disconnected.empty());
    }
}

} // namespace
