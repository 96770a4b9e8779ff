// The serial-record transfer against a scripted Comline object on the manual clock: the records
// and their checksums, the greeting, ACK and NAK, the go-ahead, time-outs, cancel and retry.
#include "cti_fixtures.h"
#include "serial_fixtures.h"

#include "lcr/core/tlangde_texts.h"
#include "lcr/link/interface_serial.h"
#include "lcr/link/serial_records.h"
#include "lcr/link/v24_transfer.h"

namespace lcr::test {
namespace {

std::string Text(const ByteVector &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The checksum is the two's complement of the low byte of the sum of the characters between the
// colon and the checksum, taken as ASCII and not as the bytes they spell. For the end record,
// "00000001" adds up to 181 hex; the low byte is 81, and 100 - 81 gives 7F.
TEST(SerialRecordsTest, RecordsCarryTheirChecksums)
{
    struct Case {
        ByteVector record;
        const char *bytes;
    } const cases[] = {
        {serial::DataRecord(0, Hex("12 34")), "\x02:020000001234B4\x03\r\n"},
        {serial::LcrSwitchRecord(true), "\x02:99000002010B\x03\r"},
        {serial::LcrSwitchRecord(false), "\x02:99000002000C\x03\r"},
        {serial::EndRecord(), "\x02:000000017F\x03\r\n"},
        {serial::SettingsRecord(2, 5), "\x02:8B00000225FD\x03\r"},
        {serial::SettingsRecord(2, 10), "\x02:8B0000022AF1\x03\r"},
        {serial::SettingsRecord(1, 5), "\x02:8B0000021003\x03\r"},
        {serial::DataConnectRecord(), "\x02LCR 00\x03\r\n"},
        {serial::GreetingAcknowledge(), "\x06\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Text(c.record), c.bytes);
    EXPECT_EQ(serial::LcrSwitchRecord(true).size(), 16u);
    EXPECT_EQ(serial::SettingsRecord(0, 0).size(), 16u);
    // 25 bytes become 50 hex digits. STX and colon, eight digits of header, two of checksum and
    // the closing ETX, CR and LF add 15, which makes 65.
    EXPECT_EQ(serial::DataRecord(0, ByteVector(25, 0xAB)).size(), 65u);
}

// Other bytes are skipped, and the first ACK or NAK settles the answer whatever follows it.
// Without either the answer stays open.
TEST(SerialRecordsTest, TheFirstAckOrNakAmongTheNewBytesDecides)
{
    struct Case {
        const char *bytes;
        serial::RecordAnswer answer;
    } const cases[] = {
        {"xy\x06", serial::RecordAnswer::Accepted}, {"\x15\x06", serial::RecordAnswer::Refused},
        {"\x06\x15", serial::RecordAnswer::Accepted}, {"GO", serial::RecordAnswer::None},
        {"", serial::RecordAnswer::None},
    };
    for (const Case &c : cases) {
        const std::string text = c.bytes;
        EXPECT_EQ(serial::ScanAnswer(ByteVector(text.begin(), text.end())).answer, c.answer) << text;
    }
}

class V24TransferTest : public LcrDocTest {
protected:
    // Mode 2 and depth 5 are what the tests expect to find as "25" in the settings record.
    V24TransferTest() : doc(Environment(), true)
    {
        doc.m_bLcrEnabled = true;
        doc.m_nFallbackMode = 2;
        doc.m_nTotalFallbackDepth = 5;
    }
    void WithTable(std::size_t length)
    {
        doc.m_pLcrTable.resize(length);
        for (std::size_t i = 0; i < length; ++i)
            doc.m_pLcrTable[i] = std::uint8_t(i);
        doc.m_bTableOptimized = true; // a bare byte run, not an image to compact
    }
    V24Transfer &Begin()
    {
        transfer = std::make_unique<V24Transfer>(view, sio, 0x77, clock, TlangdeTable());
        transfer->Prepare(kJobSend, &doc);
        transfer->Start();
        return *transfer;
    }
    // Queues the bytes and raises one notification, so a text split over two calls reaches the
    // transfer in two pieces.
    void Arrive(std::string_view text)
    {
        sio.Queue(text);
        transfer->OnCommNotify();
    }
    // The PABX answers every record with ACK (and the data connect with "GO") until told otherwise.
    void Greet()
    {
        Arrive("TRANS K120\x03\r\n");
        clock.advance(300);
        transfer->Poll();
    }
    // Answers the written records in order, including those that its own answers bring about, and
    // keeps its place between calls. nakAt is an index into sio.written, where the greeting's
    // acknowledgement counts as well; the record at that index gets a NAK and the run stops there.
    void AckAll(std::size_t nakAt = SIZE_MAX)
    {
        while (!transfer->Ended() && acked < sio.written.size()) {
            // The record is copied before anything arrives, since an answer can make the transfer
            // write again and the list grow.
            const std::string record = Text(sio.written[acked++]);
            if (record == "\x06\r\n")
                continue;
            if (acked - 1 == nakAt)
                return Arrive("\x15");
            Arrive(record.find("LCR 00") != std::string::npos ? "\x06GO" : "\x06");
        }
    }
    std::vector<std::string> Records() const
    {
        std::vector<std::string> out;
        for (const ByteVector &r : sio.written)
            out.push_back(Text(r));
        return out;
    }

    CTarifloadDoc doc;
    FakeSio sio;
    RecordingView view;
    std::unique_ptr<V24Transfer> transfer;
    std::size_t acked = 0;
};

TEST_F(V24TransferTest, ASendGoesGreetingSwitchSettingsConnectDataAndEnd)
{
    WithTable(60);
    Begin();
    EXPECT_EQ(view.range, 102);
    EXPECT_EQ(transfer->Phase(), 0x10u);
    EXPECT_EQ(view.statuses, std::vector<unsigned>{kTextWaitingForPabx});
    EXPECT_EQ(transfer->TimerDue(), clock.monotonicMs() + 30000);
    Arrive("TRANS K1");
    EXPECT_TRUE(sio.written.empty()) << "the greeting is collected until it is whole";
    Arrive("20 ready\x03\r\n");
    ASSERT_EQ(Records(), std::vector<std::string>{"\x06\r\n"});
    // 299 ms and then 1 ms test the pause from both sides: no record before it is over, the switch
    // as soon as it is.
    clock.advance(299);
    transfer->Poll();
    EXPECT_EQ(sio.written.size(), 1u) << "the switch waits 300 ms after the greeting";
    clock.advance(1);
    transfer->Poll();
    EXPECT_EQ(transfer->Phase(), 0x20u);
    AckAll();
    const std::vector<std::string> expected = {
        "\x06\r\n",
        "\x02:99000002010B\x03\r",
        "\x02:8B00000225FD\x03\r",
        "\x02LCR 00\x03\r\n",
        Text(serial::DataRecord(0, ByteView(doc.m_pLcrTable).first(25))),
        Text(serial::DataRecord(25, ByteView(doc.m_pLcrTable).subspan(25, 25))),
        Text(serial::DataRecord(50, ByteView(doc.m_pLcrTable).subspan(50, 10))),
        "\x02:000000017F\x03\r\n",
    };
    EXPECT_EQ(Records(), expected);
    // The six characters after STX and colon are the byte count and the offset in hex. 60 bytes
    // split into 25, 25 and 10, so the counts are 19, 19 and 0A and the offsets 0000, 0019 and
    // 0032.
    EXPECT_EQ(expected[4].substr(2, 6), "190000");
    EXPECT_EQ(expected[5].substr(2, 6), "190019");
    EXPECT_EQ(expected[6].substr(2, 6), "0A0032");
    EXPECT_EQ(view.result, kResultOk);
    EXPECT_EQ(view.progress, 102);
    EXPECT_FALSE(sio.open);
    EXPECT_EQ(sio.releases, 1);
    EXPECT_TRUE(view.failures.empty());
}

TEST_F(V24TransferTest, WithoutATableTheEndFollowsTheSettings)
{
    Begin();
    EXPECT_EQ(view.range, 2);
    Greet();
    AckAll();
    EXPECT_EQ(Records().back(), "\x02:000000017F\x03\r\n");
    // The four are the greeting's acknowledgement, the switch, the settings and the end. Without a
    // table the data connect is left out too.
    EXPECT_EQ(sio.written.size(), 4u);
    EXPECT_EQ(view.result, kResultOk);
    EXPECT_EQ(view.progress, 2);
}

TEST_F(V24TransferTest, ANakFailsTheStepAndLaterBytesAreOnlyDiscarded)
{
    WithTable(60);
    Begin();
    Greet();
    // Index 4 comes after the greeting's acknowledgement, the switch, the settings and the data
    // connect.
    AckAll(4); // the first data record
    EXPECT_EQ(transfer->Phase(), 0xA0u);
    ASSERT_EQ(view.failures.size(), 1u);
    EXPECT_EQ(view.failures[0], "Fehler bei der Übertragung: 00000061");
    EXPECT_TRUE(view.retryShown);
    EXPECT_FALSE(transfer->TimerDue());
    const std::size_t records = sio.written.size();
    // After the failure, late answers must still be taken out of the port but must not start
    // another record or end the dialog.
    Arrive("\x06\x06GO");
    EXPECT_EQ(sio.written.size(), records);
    EXPECT_TRUE(sio.incoming.empty());
    EXPECT_FALSE(transfer->Ended());
}

TEST_F(V24TransferTest, AShortWriteFailsTheStep)
{
    Begin();
    Greet(); // the acknowledgement's result is not used
    // Set after the switch has gone out in full, so the ACK below brings on the settings record as
    // the first short write.
    sio.shortWrites = true;
    Arrive("\x06");
    EXPECT_EQ(transfer->Phase(), 0xA0u);
    EXPECT_EQ(view.failures.size(), 1u);
}

TEST_F(V24TransferTest, SilenceTimesOutWithBit28AndTheRetryOpensAnew)
{
    Begin();
    clock.advance(30000);
    transfer->Poll();
    ASSERT_EQ(view.failures.size(), 1u);
    // Bit 28 is 10000000 hex and marks the time-out; the 11 below it belongs to the wait for the
    // greeting. The switch, which has 5000 ms for its answer, gives 21 in the same way.
    EXPECT_EQ(view.failures[0], "Fehler bei der Übertragung: 10000011");
    EXPECT_FALSE(sio.open);
    transfer->Retry();
    EXPECT_TRUE(sio.open);
    EXPECT_EQ(transfer->Phase(), 0x10u);
    EXPECT_FALSE(view.retryShown);
    Greet();
    clock.advance(5000);
    transfer->Poll();
    ASSERT_EQ(view.failures.size(), 2u);
    EXPECT_EQ(view.failures[1], "Fehler bei der Übertragung: 10000021") << "no answer to the switch";
    transfer->Retry();
    Greet();
    AckAll();
    EXPECT_EQ(view.result, kResultOk);
}

TEST_F(V24TransferTest, ATableBeyondTheOffsetFieldIsRefusedBeforeAnyRecord)
{
    // The offset field has four hex digits and ends at FFFF, 65535. A table of 65536 bytes is one
    // beyond that and is refused before the library is even bound.
    WithTable(65536);
    Begin();
    EXPECT_EQ(sio.binds, 0);
    EXPECT_EQ(view.failures.size(), 1u);
    transfer->Cancel();
    EXPECT_EQ(view.result, kResultCancel);
}

TEST_F(V24TransferTest, TheLibraryOrPortMissing)
{
    // When the library cannot be bound or the port cannot be opened, the dialog stays without a
    // timer until Cancel. A failed setup between the two tells the user and ends the dialog at
    // once. Once the library is bound it has to be released exactly once on either way out.
    sio.bindWorks = false;
    Begin();
    EXPECT_FALSE(transfer->Ended()) << "waits for Cancel";
    EXPECT_FALSE(transfer->TimerDue());
    transfer->Cancel();
    EXPECT_EQ(view.result, kResultCancel);

    sio = FakeSio();
    sio.setupResult = -1;
    Begin();
    EXPECT_EQ(view.told, std::vector<unsigned>{kTextCannotOpenMedium});
    EXPECT_EQ(view.result, kResultCancel);
    EXPECT_EQ(sio.releases, 1);

    sio = FakeSio();
    sio.openResult = -1;
    // The view is renewed as well, because the statuses of the earlier cases would otherwise still
    // be in the list.
    view = RecordingView();
    Begin();
    EXPECT_EQ(view.statuses, std::vector<unsigned>{kTextCannotOpenMedium});
    EXPECT_FALSE(transfer->Ended());
    EXPECT_FALSE(transfer->TimerDue());
    transfer->Cancel();
    EXPECT_EQ(sio.releases, 1);
}

TEST_F(V24TransferTest, CancelClosesThePortAndLetsTheLibraryGo)
{
    // Cancel comes while the switch record is still waiting for its answer, so closing the port
    // and releasing the library cannot depend on a finished transfer.
    Begin();
    Greet();
    transfer->Cancel();
    EXPECT_EQ(view.result, kResultCancel);
    EXPECT_FALSE(sio.open);
    EXPECT_EQ(sio.releases, 1);
}

TEST_F(V24TransferTest, ReadAndDownloadRequestGiveOneAtOnceWithoutTouchingThePort)
{
    int loads = 0;
    InterfaceSetup setup;
    // The loader counts its calls and reports failure. The count of 0 shows that reading and
    // requesting return 1 before the library is looked for, while the 1 from TestInterface comes
    // after one attempt to load it.
    setup.comlineLoader = [&](platform::Library &) { ++loads; return false; };
    CInterfaceV24 v24(setup);
    EXPECT_EQ(v24.ReceiveLCRData(doc), 1);
    EXPECT_EQ(v24.RequestLCRDownload(doc), 1);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(v24.TestInterface(), 1);
    EXPECT_EQ(loads, 1);
}

} // namespace
} // namespace lcr::test
