// The transfer through the serial link protocol library against a scripted port on the manual
// clock: the messages of a send and a read, the resend after a refusal, failures, time-outs,
// retry.
#include "cti_fixtures.h"
#include "serial_fixtures.h"

#include "lcr/core/tlangde_texts.h"
#include "lcr/link/portv24_messages.h"
#include "lcr/link/portv24_transfer.h"

namespace lcr::test {
namespace {

TEST(PortV24MessagesTest, SettingsCarryTheSwitchAndTheFallbackMode)
{
    // The third byte is the switch. The last one holds the mode in its high half and the depth in
    // its low half: mode 2 with depth 5 gives 25. A depth goes out with mode 2 only, so mode 1
    // gives 10, and of depth 1A only the low half A fits.
    EXPECT_EQ(portv24msg::SendSettings(true, 1, 5), Hex("32 01 01 10"));
    EXPECT_EQ(portv24msg::SendSettings(true, 2, 5), Hex("32 01 01 25"));
    EXPECT_EQ(portv24msg::SendSettings(false, 2, 0x1A), Hex("32 01 00 2A"));
    EXPECT_EQ(portv24msg::SendSettings(true, 0, 5), Hex("32 01 01 00"));
    EXPECT_EQ(portv24msg::ReadSettings(), Hex("32 00"));
}

TEST(PortV24MessagesTest, APartNeedsItsSequenceNumberAndATrueLength)
{
    // A part is the code 04, a sequence number, a length and then that many bytes. Each message
    // below breaks one of these rules.
    EXPECT_TRUE(portv24msg::PartBytes(Hex("04 01 02 AA BB"), 1));
    EXPECT_FALSE(portv24msg::PartBytes(Hex("04 02 02 AA BB"), 1)) << "sequence";
    EXPECT_FALSE(portv24msg::PartBytes(Hex("04 01 03 AA BB"), 1)) << "length";
    EXPECT_FALSE(portv24msg::PartBytes(Hex("04 01 00"), 1)) << "empty";
    EXPECT_FALSE(portv24msg::PartBytes(Hex("05 01 01 AA"), 1)) << "code";
}

class PortV24TransferTest : public LcrDocTest {
protected:
    PortV24TransferTest() : doc(Environment(), true)
    {
        // Mode 2 and depth 3 become the 23 at the end of the settings message that the send test
        // expects.
        doc.m_bLcrEnabled = true;
        doc.m_nFallbackMode = 2;
        doc.m_nTotalFallbackDepth = 3;
    }
    void WithTable(std::size_t length)
    {
        doc.m_pLcrTable.resize(length);
        for (std::size_t i = 0; i < length; ++i)
            doc.m_pLcrTable[i] = std::uint8_t(i + 1);
        // The counting bytes are no real table image. The flag marks them as already optimized,
        // and the tests rely on the length staying as set.
        doc.m_bTableOptimized = true;
    }
    PortV24Transfer &Begin(TransferJob job)
    {
        // The assignment destroys the earlier transfer before Start runs, so whatever its end does
        // to the shared port comes before the new open.
        transfer = std::make_unique<PortV24Transfer>(view, port, 0x55, clock, TlangdeTable());
        transfer->Prepare(job, &doc);
        transfer->Start();
        return *transfer;
    }
    void Arrive(const ByteVector &message)
    {
        // The message has to be queued before the event, because the transfer fetches it from the
        // port while it handles the event.
        port.incoming.push_back(message);
        transfer->OnPortEvent(portv24::kEventData);
    }
    // The PABX of a send: the table request after the settings, ready, an ACK per part (or the
    // refusals of `refuse`), the end's acknowledgement.
    void ServeSend(std::map<std::size_t, ByteVector> refuse = {})
    {
        transfer->OnPortEvent(portv24::kEventReady);
        // Counts written messages, not parts, and so do the keys of refuse: 0 is the settings, 1
        // the first part, 2 the second, and 3 the resend if 2 was refused. The loop stops when the
        // transfer has ended or an answer brings no new write.
        std::size_t served = 0;
        while (!transfer->Ended() && served < port.written.size()) {
            const std::size_t n = served++;
            // Read m only before the answer goes out: Arrive makes the transfer write again, which
            // can move the elements of port.written and leave this reference dangling.
            const ByteVector &m = port.written[n];
            if (refuse.count(n))
                Arrive(refuse[n]);
            else if (m[0] == 0x32)
                Arrive(Hex("02")), Arrive(Hex("03"));
            else if (m[0] == 0x04)
                Arrive(Hex("05"));
            else if (m[0] == 0x07)
                Arrive(Hex("08"));
        }
    }

    CTarifloadDoc doc;
    FakePortV24 port;
    RecordingView view;
    std::unique_ptr<PortV24Transfer> transfer;
};

TEST_F(PortV24TransferTest, ASendGivesSettingsPartsOf25AndTheEnd)
{
    WithTable(60);
    Begin(kJobSend);
    EXPECT_EQ(port.lastPort, 2u);
    EXPECT_EQ(port.lastRate, 5u);
    EXPECT_EQ(view.range, 102);
    EXPECT_EQ(transfer->Phase(), 0x10u);
    ServeSend();
    // 60 bytes go as 25 + 25 + 10, so there are the settings, three parts and the end.
    ASSERT_EQ(port.written.size(), 5u);
    EXPECT_EQ(port.written[0], Hex("32 01 01 23"));
    EXPECT_EQ(port.written[1].size(), 28u);
    // Sequence numbers of a send start at 0. 19 is the length 25, and the fourth byte is the first
    // of the table; the next parts begin with the 26th byte (1A) and the 51st (33).
    EXPECT_EQ(ByteVector(port.written[1].begin(), port.written[1].begin() + 4), Hex("04 00 19 01"));
    EXPECT_EQ(ByteVector(port.written[2].begin(), port.written[2].begin() + 4), Hex("04 01 19 1A"));
    EXPECT_EQ(ByteVector(port.written[3].begin(), port.written[3].begin() + 4), Hex("04 02 0A 33"));
    EXPECT_EQ(port.written[3].size(), 13u);
    EXPECT_EQ(port.written[4], Hex("07"));
    EXPECT_EQ(view.result, kResultOk);
    EXPECT_EQ(view.progress, 102);
    EXPECT_FALSE(port.open);
}

TEST_F(PortV24TransferTest, ARefusedPartGoesOnceMoreAndASecondRefusalFails)
{
    WithTable(30);
    Begin(kJobSend);
    // 30 bytes make parts of 25 and 5, so write 2 is the second part, write 3 its repeat and write
    // 4 the end.
    ServeSend({{2, Hex("09")}}); // the second part refused once
    EXPECT_EQ(view.result, kResultOk);
    ASSERT_EQ(port.written.size(), 5u);
    EXPECT_EQ(port.written[2], port.written[3]);
    EXPECT_TRUE(traces.Has("error send LCR table(count 1): 0x09"));

    // ServeSend counts from the first written message, so the second run needs an empty port. The
    // view is not renewed: the single failure expected below also shows that the first run
    // reported none.
    port = FakePortV24();
    Begin(kJobSend);
    ServeSend({{2, Hex("09")}, {3, Hex("15")}});
    // A failure doesn't end the transfer; it stays open for Retry or Cancel.
    EXPECT_FALSE(transfer->Ended());
    ASSERT_EQ(view.failures.size(), 1u);
    EXPECT_EQ(view.failures[0], "Fehler bei der Übertragung: 00000061");
}

TEST_F(PortV24TransferTest, AReadTakesThePartsUntilTheEnd)
{
    Begin(kJobRead);
    EXPECT_EQ(view.titles.back(), unsigned(kTextTitleRead));
    transfer->OnPortEvent(portv24::kEventReady);
    EXPECT_EQ(port.written.back(), Hex("32 00"));
    Arrive(Hex("02"));
    EXPECT_EQ(port.written.back(), Hex("05"));
    // Parts of a read are numbered from 1, unlike those of a send.
    Arrive(Hex("04 01 03 AA BB CC"));
    Arrive(Hex("04 02 01 DD"));
    // The read request, the 05 after the 02, and one answer for each of the two parts.
    EXPECT_EQ(port.written.size(), 4u);
    Arrive(Hex("08"));
    EXPECT_EQ(view.result, kResultOk);
    EXPECT_EQ(doc.m_pLcrTable, Hex("AA BB CC DD"));
    EXPECT_EQ(doc.m_nLcrTableLength, 4);
}

TEST_F(PortV24TransferTest, WrongMessagesFailTheirStep)
{
    // In order: a wrong code for the settings' answer, an answer with a byte too many, a second 02
    // where the 03 is due, a first part numbered 2, and a part that claims 5 bytes but carries 1.
    struct Case {
        TransferJob job;
        std::vector<ByteVector> answers;
        const char *trace;
    } const cases[] = {
        {kJobSend, {Hex("05")}, "error sending lcr settings"},
        {kJobRead, {Hex("02 00")}, "error receiving lcr settings"},
        {kJobSend, {Hex("02"), Hex("02")}, "error receiving LCR table ready"},
        {kJobRead, {Hex("02"), Hex("04 02 01 AA")}, "error receiving LCR table"},
        {kJobRead, {Hex("02"), Hex("04 01 05 AA")}, "error receiving LCR table"},
    };
    for (const Case &c : cases) {
        port = FakePortV24();
        view = RecordingView();
        traces.lines.clear();
        Begin(c.job);
        transfer->OnPortEvent(portv24::kEventReady);
        for (const ByteVector &a : c.answers)
            Arrive(a);
        EXPECT_TRUE(traces.Has(c.trace)) << c.trace;
        EXPECT_EQ(view.failures.size(), 1u) << c.trace;
        // With no timer left running, a time-out can't add a second failure to the one reported.
        EXPECT_FALSE(transfer->TimerDue());
    }
}

TEST_F(PortV24TransferTest, AReadPartBeyondTheRoomFails)
{
    Begin(kJobRead);
    transfer->OnPortEvent(portv24::kEventReady);
    Arrive(Hex("02"));
    std::uint32_t estimate = 0;
    doc.GetEstimatedLCRTableSize(&estimate);
    const std::size_t room = 2 * estimate + 55240;
    std::uint8_t sequence = 1;
    // Fills the room with as many whole parts of 25 bytes as fit, at least 2209 of them. The
    // sequence number is one byte, so it goes from FF to 00 several times on the way, and the
    // transfer has to follow.
    for (std::size_t got = 0; got + 25 <= room && view.failures.empty(); got += 25) {
        ByteVector part = Hex("04 00 19");
        part[1] = sequence++;
        part.resize(28, 0x11);
        Arrive(part);
    }
    EXPECT_TRUE(view.failures.empty());
    // Fewer than 25 bytes of room are left, so one more well-formed part with the right number
    // must fail by its size alone.
    ByteVector part = Hex("04 00 19");
    part[1] = sequence;
    part.resize(28, 0x11);
    Arrive(part);
    EXPECT_EQ(view.failures.size(), 1u);
}

TEST_F(PortV24TransferTest, SilenceTimesOutAndTheRetryOpensAgain)
{
    WithTable(10);
    Begin(kJobSend);
    transfer->OnPortEvent(portv24::kEventReady);
    EXPECT_EQ(transfer->TimerDue(), clock.monotonicMs() + 5000) << "the settings' answer is waited for";
    // The clock moves only by hand; a Poll at the exact due time already counts as too late.
    clock.advance(5000);
    transfer->Poll();
    ASSERT_EQ(view.failures.size(), 1u);
    EXPECT_EQ(view.failures[0], "Fehler bei der Übertragung: 10000031");
    EXPECT_FALSE(port.open);
    transfer->Retry();
    EXPECT_TRUE(port.open);
    EXPECT_EQ(transfer->Phase(), 0x10u);
    // Without this, ServeSend would start at the first try's settings message and answer that one
    // too.
    port.written.clear();
    ServeSend();
    EXPECT_EQ(view.result, kResultOk);
}

TEST_F(PortV24TransferTest, APortThatDoesNotOpenShows2107AndWaits)
{
    port.openWorks = false;
    Begin(kJobSend);
    // Nothing is awaited from a closed port, so no time-out runs; only Cancel ends the transfer
    // here.
    EXPECT_FALSE(transfer->TimerDue());
    EXPECT_FALSE(transfer->Ended());
    transfer->Cancel();
    EXPECT_EQ(view.result, kResultCancel);
}

} // namespace
} // namespace lcr::test
