// The read-out core on a scripted link and a manual tick: the messages it sends, the boxes it
// shows, the records it returns, for the good paths and every way a read-out can fail.

#include "charges/readout/read_out_core.h"
#include "charges/records/charge_strings.h"

#include <deque>
#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace charges::readout;
using Bytes = std::vector<std::uint8_t>;

// A link without hardware. Tests set whether it opens and connects, queue incoming packets in
// inbox, and find what the core wrote in sent, oldest first.
struct ScriptedLink final : ReadOutLink {
    bool opens = true;
    bool connected = true;
    int closes = 0;
    std::deque<Bytes> inbox;
    std::vector<Bytes> sent;
    bool Open() override { return opens; }
    void Close() override { ++closes; }
    bool Connected() override { return connected; }
    // Hands out one packet per call and 0 when nothing waits. A packet longer than the buffer is
    // cut, and its rest is lost.
    int Read(std::uint8_t *buffer, std::uint32_t size) override {
        if (inbox.empty())
            return 0;
        Bytes packet = inbox.front();
        inbox.pop_front();
        const std::size_t n = std::min<std::size_t>(size, packet.size());
        std::copy_n(packet.begin(), n, buffer);
        return static_cast<int>(n);
    }
    bool Write(std::span<const std::uint8_t> packet) override {
        sent.emplace_back(packet.begin(), packet.end());
        return true;
    }
    // Returns true for 0xF00 alone, which the failure test uses to report the lost connection. The
    // 0x100 sent by Deliver gives false, and the core goes on to read.
    bool Notify(std::uint64_t, std::int64_t lParam) override { return lParam == 0xF00; }
};

// Keeps the last value the core showed. PostNotify merely counts, so a test that expects a posted
// notification has to deliver it with OnNotify itself.
struct RecordingView final : ReadOutView {
    bool timer = false;
    int expected = -1, received = 0, progress = 0, posts = 0;
    bool ended = false;
    void StartTimer() override { timer = true; }
    void StopTimer() override { timer = false; }
    void ShowExpected(int count) override { expected = count; }
    void ShowReceived(int count) override { received = count; }
    void ShowProgress(int percent) override { progress = percent; }
    void SetWaitCursor(bool) override {}
    void PostNotify() override { ++posts; }
    void EndDialog() override { ended = true; }
};

// Answers boxes from the queue first. Once that is empty, it says Yes to a yes/no question and Ok
// to everything else.
struct BoxPrompter final : ui::Prompter {
    std::vector<std::string> shown;
    std::deque<ui::Answer> answers;
    std::function<void()> whileUp;
    ui::Answer Ask(const std::string &text, ui::Buttons buttons, ui::Severity, const std::string &) override {
        shown.push_back(text);
        // The hook is taken out before it is called, so it runs for one box and cannot start
        // itself again through a box shown inside it.
        if (whileUp)
            std::exchange(whileUp, nullptr)();
        if (!answers.empty()) {
            const ui::Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == ui::Buttons::YesNo ? ui::Answer::Yes : ui::Answer::Ok;
    }
};

// Boxes are compared by string id through the program's own texts, so a reworded message does not
// break the tests.
std::string Text(unsigned id) { return charges::ChargeTexts().text(id); }

// Byte 0 is the message type and byte 3 the length of the elements that follow, each written as
// tag, length, value. Here four elements of three bytes make 12: 16 the format, 1 the count, 3 the
// lost records and 208 the status, where 0 means success.
Bytes StartResponse(int format, int count, int lost = 0, int status = 0) {
    return {1, 0, 0, 12, 16, 1, std::uint8_t(format), 1, 1, std::uint8_t(count), 3, 1, std::uint8_t(lost),
            208, 1, std::uint8_t(status)};
}
// Built like the start response with three elements, so the length is 9. Element 1 now tells how
// many records are still pending.
Bytes EndResponse(int pending, int lost = 0) {
    return {5, 0, 0, 9, 1, 1, std::uint8_t(pending), 3, 1, std::uint8_t(lost), 208, 1, 0};
}
// Wraps a value in one element with tag 32. The 41 characters of kLine give 41 in byte 5 and, with
// tag and length counted, 43 in byte 3. Byte 2 stays zero. Both lengths are single bytes, so a
// value may have at most 253.
Bytes Record(std::uint8_t sub, const Bytes &value) {
    Bytes m(6 + value.size());
    m[0] = 16;
    m[1] = sub;
    m[3] = std::uint8_t(value.size() + 2);
    m[4] = 32;
    m[5] = std::uint8_t(value.size());
    std::copy(value.begin(), value.end(), m.begin() + 6);
    return m;
}
Bytes TextRecord(std::uint8_t sub, const std::string &line) { return Record(sub, Bytes(line.begin(), line.end())); }
// An acknowledge repeats the record's sub number, so that it can be matched to the record. Answer
// 0 accepts and 0x10 rejects.
Bytes Ack(std::uint8_t sub, std::uint8_t answer) { return {17, sub, 0, 3, 208, 1, answer}; }

// The last byte is the requested format: 1 here, while a request for sum counters carries 3.
const Bytes kStartText = {0, 1, 0, 3, 16, 1, 1};
// Ends the read-out. It has no elements, hence the zero length.
const Bytes kEnd = {4, 2, 0, 0};
const std::string kLine = "01.02.99\t12:00\t00:01:00\t5\tK23\t0\t\t0711\t2\t7";
const Bytes kCallRecord = {0x0F, 0x03, 0x62, 0x0E, 0x1E, 0x00, 0x02, 0x05, 0x21, 0x01,
                           0x01, 0x00, 0x04, 0x09, 0x11, 0x00, 0x03, 0x00, 0x00, 0x00};

class ReadOutCoreTest : public ::testing::Test {
protected:
    void Make(ReadOutCore::Setup setup = {}) { core = std::make_unique<ReadOutCore>(link, view, prompter, setup); }
    // Opens, sees the connection and sends the start.
    void Connect(ReadOutCore::Setup setup = {}) {
        Make(setup);
        core->Start();
        // The first tick leaves the core waiting for the connection. The second finds the link
        // connected and sends the start message, which is therefore sent[0] in the tests.
        core->OnTimer();
        ASSERT_EQ(core->State(), ReadOutState::WaitConnect);
        core->OnTimer();
        ASSERT_EQ(core->State(), ReadOutState::Start);
    }
    void Deliver(Bytes packet) {
        // The core reads the packet inside OnNotify, so state, view and sent messages can be
        // checked as soon as Deliver returns.
        link.inbox.push_back(std::move(packet));
        core->OnNotify(0, 0x100);
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            core->OnTimer();
    }
    int Shown(unsigned id) { return static_cast<int>(std::count(prompter.shown.begin(), prompter.shown.end(), Text(id))); }

    // The core works on the link, the view and the prompter, so they are declared before it and
    // outlive it.
    ScriptedLink link;
    RecordingView view;
    BoxPrompter prompter;
    std::unique_ptr<ReadOutCore> core;
};

TEST_F(ReadOutCoreTest, ThreeOfThreeAreAcknowledgedEndedAndReturned) {
    Connect();
    ASSERT_EQ(link.sent.back(), kStartText);
    Deliver(StartResponse(1, 3));
    EXPECT_EQ(core->State(), ReadOutState::Records);
    EXPECT_EQ(view.expected, 3);
    for (int i = 0; i < 3; ++i)
        Deliver(TextRecord(7, kLine));
    // Five messages: the start, three acknowledges and the end.
    ASSERT_EQ(link.sent.size(), 5u);
    EXPECT_EQ(link.sent[1], Ack(7, 0));
    EXPECT_EQ(link.sent[3], Ack(7, 0));
    EXPECT_EQ(link.sent[4], kEnd) << "end goes out after the third acknowledge, without the timer";
    EXPECT_EQ(core->State(), ReadOutState::EndSent);
    EXPECT_EQ(view.received, 3);
    EXPECT_EQ(view.progress, 100);
    Deliver(EndResponse(0));
    EXPECT_TRUE(view.ended);
    EXPECT_EQ(link.closes, 1);
    EXPECT_TRUE(prompter.shown.empty());
    auto list = core->TakeResult();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), 3u);
    EXPECT_EQ(list->GetAt(0)->external, "0711");
}

TEST_F(ReadOutCoreTest, EachFormatDecodesItsRecords) {
    struct Row { int format; Bytes value; const char *external; };
    const Bytes extended = {0x0F, 0x03, 0x62, 0x0E, 0x1E, 0, 0, 9, 0x12, 0x30, 0x01,
                            0x04, 1,    0,    4,    0x09, 0x11, 0, 7, 0, 0, 0};
    const Row rows[] = {
        {1, Bytes(kLine.begin(), kLine.end()), "0711"},
        {2, kCallRecord, "0911"},
        {3, {0x12, 0x00, 0x02, 0x5F}, ""},
        {4, extended, "0911"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.format);
        // Clearing the link makes sent[1] the first acknowledge in every round. Connect then
        // builds a new core.
        link = {};
        view = {};
        // Format 3 carries sum counters, so that row also requests them. Otherwise the answer
        // would not fit the request.
        Connect({.sumCounters = row.format == 3});
        Deliver(StartResponse(row.format, 1));
        Deliver(Record(1, row.value));
        EXPECT_EQ(link.sent[1], Ack(1, 0));
        Deliver(EndResponse(0));
        auto list = core->TakeResult();
        ASSERT_TRUE(list);
        ASSERT_EQ(list->Count(), 1u);
        EXPECT_EQ(list->GetAt(0)->external, row.external);
    }
}

TEST_F(ReadOutCoreTest, CountZeroEndsAtOnceAndSaysNothingIsStoredUnlessInBatch) {
    // Both rounds must succeed with an empty list. They differ in the box alone, since a batch run
    // has nobody to read it.
    for (const bool batch : {false, true}) {
        SCOPED_TRACE(batch);
        link = {};
        prompter.shown.clear();
        Connect({.batchRead = batch});
        Deliver(StartResponse(1, 0));
        EXPECT_EQ(link.sent.back(), kEnd);
        EXPECT_EQ(core->State(), ReadOutState::EndSent);
        Deliver(EndResponse(0));
        EXPECT_TRUE(core->Ended());
        EXPECT_EQ(Shown(44434), batch ? 0 : 1);
        auto list = core->TakeResult();
        ASSERT_TRUE(list) << "an empty store is a successful read-out";
        EXPECT_EQ(list->Count(), 0u);
    }
}

TEST_F(ReadOutCoreTest, TextFormatToASumCounterRequestIsToldOnceAndRead) {
    Connect({.sumCounters = true});
    // Sum counters were requested as format 3, but the answer names format 1. The core tells this
    // once, not once per record, and decodes by the confirmed format.
    EXPECT_EQ(link.sent.back(), (Bytes{0, 1, 0, 3, 16, 1, 3}));
    Deliver(StartResponse(1, 2));
    Deliver(TextRecord(1, kLine));
    Deliver(TextRecord(2, kLine));
    Deliver(EndResponse(0));
    EXPECT_EQ(Shown(44451), 1);
    EXPECT_EQ(prompter.shown.size(), 1u);
    ASSERT_TRUE(core->TakeResult());
}

TEST_F(ReadOutCoreTest, SilentAfterTwoOfFiveEndsAfterFiftyTicksKeepingTheTwo) {
    Connect();
    Deliver(StartResponse(1, 5));
    Deliver(TextRecord(1, kLine));
    Deliver(TextRecord(2, kLine));
    // Two of five records are 40 percent.
    EXPECT_EQ(view.progress, 40);
    // The silence is counted from the last record: 49 ticks change nothing, the fiftieth ends the
    // read-out. The end message still goes out, but its answer is not waited for.
    Ticks(49);
    EXPECT_FALSE(core->Ended());
    Ticks(1);
    EXPECT_EQ(link.sent.back(), kEnd);
    EXPECT_EQ(Shown(44436), 1);
    EXPECT_TRUE(core->Ended());
    auto list = core->TakeResult();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), 2u);
}

TEST_F(ReadOutCoreTest, PendingRecordsStartAgainWithTheConfirmedFormatAndCountOn) {
    Connect();
    Deliver(StartResponse(2, 1));
    Deliver(Record(1, kCallRecord));
    ASSERT_EQ(link.sent.back(), kEnd);
    // The end response reports 4 records still pending, so the core starts again instead of
    // finishing.
    Deliver({5, 0, 0, 9, 1, 1, 4, 3, 1, 0, 0xD0, 1, 0});
    // The second start asks for format 2, which the first response confirmed, and not for format 1
    // as requested at first.
    EXPECT_EQ(link.sent.back(), (Bytes{0, 1, 0, 3, 16, 1, 2}));
    EXPECT_EQ(core->State(), ReadOutState::StartAgain);
    Deliver(StartResponse(2, 4));
    // The new count is added to what was already read: 1 + 4 = 5.
    EXPECT_EQ(view.expected, 5);
    for (int i = 0; i < 4; ++i)
        Deliver(Record(1, kCallRecord));
    EXPECT_EQ(link.sent.back(), kEnd);
    Deliver(EndResponse(0));
    auto list = core->TakeResult();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), 5u);
}

TEST_F(ReadOutCoreTest, ServiceMediumPrefixesWhatItSendsAndDropsTheFirstByteReceived) {
    Connect({.serviceMedium = true});
    EXPECT_EQ(link.sent.back(), (Bytes{0xFE, 0, 1, 0, 3, 16, 1, 1}));
    // Without its first byte nothing is left of this packet, so it is passed over without a box
    // and the state stays as it was.
    Deliver({0x01});
    EXPECT_EQ(core->State(), ReadOutState::Start) << "a one-byte packet is ignored";
    EXPECT_TRUE(prompter.shown.empty());
    Bytes response = StartResponse(1, 1);
    response.insert(response.begin(), 0xFE);
    Deliver(response);
    EXPECT_EQ(core->State(), ReadOutState::Records);
    Bytes record = TextRecord(3, kLine);
    // The first byte is dropped whatever its value: the response came with FE, this record comes
    // with 55. Sent messages always begin with FE here.
    record.insert(record.begin(), 0x55);
    Deliver(record);
    EXPECT_EQ(link.sent[1], (Bytes{0xFE, 17, 3, 0, 3, 208, 1, 0}));
}

TEST_F(ReadOutCoreTest, ARecordNoDecodeTakesIsRejectedKeptByThePabxAndCounted) {
    Connect();
    Deliver(StartResponse(1, 2));
    Deliver(TextRecord(4, "not a record"));
    // The refusal leaves the record in the PABX, and it does not count towards the two expected.
    // The end goes out after the two good records that follow.
    EXPECT_EQ(link.sent.back(), Ack(4, 0x10));
    EXPECT_EQ(Shown(44435), 1);
    Deliver(TextRecord(5, kLine));
    Deliver(TextRecord(6, kLine));
    EXPECT_EQ(link.sent.back(), kEnd);
    Deliver(EndResponse(0));
    EXPECT_EQ(core->Rejected(), 1);
    auto list = core->TakeResult();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), 2u);
}

// One row per way a read-out fails: what it shows, and whether the records are returned.
struct FailureRow {
    // The name selects the steps in the test body and also becomes part of the test's name, so it
    // must be unique and consist of letters, digits or underscores.
    const char *name;
    unsigned message;
    bool result;
};

// The parameter is an index into kFailures.
class ReadOutFailure : public ReadOutCoreTest, public ::testing::WithParamInterface<int> {};

const FailureRow kFailures[] = {
    {"OpenFails", 44452, false},
    {"DisconnectWhileWaiting", 44452, false},
    {"NeverConnectsInThirtySeconds", 44452, false},
    {"StartNotAnswered", 44436, false},
    {"StartResponseWithoutStatus", 44435, false},
    {"StartResponseStatusTwo", 44435, false},
    {"FormatFive", 44437, false},
    {"BadStartResponseAfterRecords", 44435, true},
    {"EndResponseWithoutStatus", 44435, true},
    {"EndNotAnswered", 44436, true},
};

// Brings the read-out to the point where the named failure occurs, then checks the same outcome
// for all rows: ended, one box with the row's message and no other, and a result or none. A name
// without a branch of its own would run the steps of EndNotAnswered, so a new row needs its branch
// here.
TEST_P(ReadOutFailure, EndsWithOneMessage) {
    const FailureRow &row = kFailures[GetParam()];
    const std::string name = row.name;
    if (name == "OpenFails") {
        link.opens = false;
        Make();
        core->Start();
        core->OnTimer();
    } else if (name == "DisconnectWhileWaiting" || name == "NeverConnectsInThirtySeconds") {
        link.connected = false;
        Make();
        core->Start();
        core->OnTimer();
        if (name == "DisconnectWhileWaiting") {
            core->OnNotify(0x30, 0xF00);
        } else {
            // The tick above opened the link. From then on kConnectTicks ticks are allowed: one
            // fewer must not end the read-out, the last one must.
            Ticks(ReadOutCore::kConnectTicks - 1);
            EXPECT_FALSE(core->Ended());
            Ticks(1);
        }
        EXPECT_EQ(link.closes, 1);
    } else {
        Connect();
        if (name == "StartNotAnswered")
            Ticks(50);
        else if (name == "StartResponseWithoutStatus")
            Deliver({1, 0, 0, 6, 16, 1, 1, 1, 1, 3});
        else if (name == "StartResponseStatusTwo")
            Deliver(StartResponse(1, 3, 0, 2));
        else if (name == "FormatFive") {
            // Formats 1 to 4 can be decoded. For any other the PABX did open a read-out, so the
            // core still sends the end message.
            Deliver(StartResponse(5, 3));
            EXPECT_EQ(link.sent.back(), kEnd);
        } else {
            // One record of one is read, so the end message is already out and the core waits for
            // its answer. Failures from here on keep the record, which is why these rows expect a
            // result.
            Deliver(StartResponse(1, 1));
            Deliver(TextRecord(1, kLine));
            if (name == "BadStartResponseAfterRecords") {
                // Three pending records make the core start again, and the second start response
                // then carries the bad status 7.
                Deliver(EndResponse(3));
                Deliver(StartResponse(1, 3, 0, 7));
            } else if (name == "EndResponseWithoutStatus") {
                // This end response has its pending element but lacks the status element 208.
                Deliver({5, 0, 0, 3, 1, 1, 0});
            } else {
                Ticks(50);
            }
        }
    }
    EXPECT_TRUE(core->Ended());
    EXPECT_TRUE(view.ended);
    EXPECT_EQ(Shown(row.message), 1);
    EXPECT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(core->TakeResult() != nullptr, row.result);
}

// The range follows the size of the table, so a new row is run without a change here.
INSTANTIATE_TEST_SUITE_P(Rows, ReadOutFailure, ::testing::Range(0, int(std::size(kFailures))),
                         [](const auto &info) { return std::string(kFailures[info.param].name); });

TEST_F(ReadOutCoreTest, BadMessagesAreToldAndTheReadOutGoesOn) {
    Connect();
    Deliver({1, 0, 0, 20, 16, 1}); // element area longer than the message
    EXPECT_EQ(Shown(44435), 1);
    // A running timer shows that the core is still waiting, and the valid start response that
    // follows is accepted.
    EXPECT_TRUE(view.timer);
    Deliver(StartResponse(1, 1));
    Deliver({16, 1, 0, 0});                    // record without element
    Deliver({16, 1, 0, 2, 32, 0});             // empty record
    Bytes big = TextRecord(1, std::string(130, 'x'));
    Deliver(big);                              // over 128 bytes
    // One box for the start response and one for each of the three bad records.
    EXPECT_EQ(Shown(44435), 4);
    EXPECT_EQ(link.sent.size(), 1u) << "no acknowledge for a bad record message";
    Deliver(TextRecord(1, kLine));
    Deliver(EndResponse(0));
    ASSERT_TRUE(core->TakeResult());
}

TEST_F(ReadOutCoreTest, LostRecordsAreToldWithTheirTotal) {
    Connect();
    // Two records lost by the start response and three by the end response are told together as 5,
    // in a single box at the end.
    Deliver(StartResponse(1, 1, 2));
    Deliver(TextRecord(1, kLine));
    Deliver(EndResponse(0, 3));
    std::string text = Text(44433);
    text.replace(text.find("%d"), 2, "5");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0], text);
}

TEST_F(ReadOutCoreTest, CancelAsksAndOnYesEndsKeepingRecordsAlreadyRead) {
    Connect();
    // The first question gets No and the read-out continues. The queue is then empty, so the
    // second one gets the default Yes.
    prompter.answers = {ui::Answer::No};
    core->OnCancel();
    EXPECT_FALSE(core->Ended());
    EXPECT_EQ(Shown(44431), 1);
    core->OnCancel();
    EXPECT_EQ(link.sent.back(), kEnd);
    EXPECT_TRUE(core->Ended());
    EXPECT_FALSE(core->TakeResult()) << "cancelled before the first record";

    // The second round cancels after one of three records: the end message goes out again, but now
    // there is a result to keep.
    link = {};
    prompter.shown.clear();
    Connect();
    Deliver(StartResponse(1, 3));
    Deliver(TextRecord(1, kLine));
    core->OnCancel();
    EXPECT_EQ(link.sent.back(), kEnd);
    auto list = core->TakeResult();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Count(), 1u);
}

TEST_F(ReadOutCoreTest, ANotificationWhileABoxIsUpIsHandledAfterItCloses) {
    Connect();
    Deliver(StartResponse(1, 2));
    // A box lets notifications and timer ticks through while it is open. Both are called here with
    // a record waiting, and the core must leave it in the inbox until the box has closed.
    prompter.whileUp = [this] {
        link.inbox.push_back(TextRecord(1, kLine));
        core->OnNotify(0, 0x100);
        core->OnTimer();
        EXPECT_EQ(view.received, 0) << "nothing is read inside the box";
    };
    // After the box the core does not read on directly but posts itself one notification. The view
    // only counts it, so the test delivers it below.
    const int posts = view.posts;
    Deliver({1, 0}); // too short: the box ends the receive loop
    EXPECT_EQ(view.posts, posts + 1);
    EXPECT_EQ(view.received, 0);
    core->OnNotify(0, 0); // the notification the box posted
    EXPECT_EQ(view.received, 1);
}

} // namespace
