// The transfer over the computer-telephony link against a scripted link and PABX, on the manual
// clock: the frames of each job, its phases and progress, its failures, time-outs, cancel, retry.
#include "cti_fixtures.h"

#include "lcr/core/tlangde_texts.h"

namespace lcr::test {
namespace {

// Shared fixture: link records every message sent, pabx supplies the scripted answers and answered
// counts how many sent messages it has already seen. All three carry over between transfers, so a
// test that begins a second, unrelated transfer must first reset link, pabx and answered, and view
// too if it checks fresh results.
class CtiTransferTest : public LcrDocTest {
protected:
    // Replaces any earlier transfer and starts the new one at once, so phase, progress range and
    // first timer can be checked before the link reports a connection. The fakes are left as they
    // are.
    CtiTransfer &Begin(TransferJob job, CTarifloadDoc &target, CTarifloadDoc *readBack = nullptr,
                       std::string user = "lcrtest")
    {
        transfer = std::make_unique<CtiTransfer>(view, link, clock, TlangdeTable(), std::move(user));
        transfer->Prepare(job, &target, readBack);
        transfer->Start();
        return *transfer;
    }
    // Reports the link as up, then lets the script answer until nothing is left to say. In most
    // tests the whole job has run by the time this returns.
    void Connect()
    {
        transfer->OnLinkEvent(kCtiConnected);
        Serve();
    }
    // The PABX answers what was sent until it falls silent or the transfer has ended.
    void Serve()
    {
        // OnLinkEvent can append to link.sent while this loop runs, so the size is read again on
        // each round and the position is kept as an index. Each message is answered once; the
        // index survives between calls, which lets a later Serve go on where this one stopped.
        while (answered < link.sent.size() && !transfer->Ended()) {
            for (const ByteVector &answer : pabx.Answer(link.sent[answered++])) {
                // The answer is queued before the event is raised, because the transfer is only
                // told that data is there and has to fetch it from the link.
                link.incoming.push_back(answer);
                transfer->OnLinkEvent(kCtiData);
            }
        }
    }
    // Moves the manual clock first, so that Poll sees the new time, and then answers whatever the
    // time-out made the transfer send, such as a logout.
    void Advance(int ms)
    {
        clock.advance(ms);
        transfer->Poll();
        Serve();
    }
    // The data frames sent, without their envelope.
    std::vector<ByteVector> SentFrames() const
    {
        // Byte 5 is the message type, and 03 marks data; the payload starts at byte 7. The
        // four-byte transport connect, the login (type 01) and the logout (type 02) are left out,
        // so frame 0 is the first command after the login.
        std::vector<ByteVector> out;
        for (const ByteVector &m : link.sent)
            if (m.size() > 7 && m[5] == 0x03)
                out.emplace_back(m.begin() + 7, m.end());
        return out;
    }
    // Looks only at the last message sent, type 02 in byte 5. The size check guards against the
    // transport connect, which has just four bytes.
    bool LoggedOut() const { return !link.sent.empty() && link.sent.back().size() > 5 && link.sent.back()[5] == 2; }

    // Builds five records, of which the first ones up to selected carry flag 0x01; the very first
    // also gets 0x02, which comes out as the last byte of its written entry.
    void WithProviders(CTarifloadDoc &doc, int selected)
    {
        // Packed digits after the common prefix 010: 33 D0 stands for 01033, where the nibble D
        // says there is no third digit, and 08 80 stands for 010088.
        const std::uint8_t codes[][2] = {{0x01, 0xD0}, {0x33, 0xD0}, {0x08, 0x80}, {0x70, 0xD0}, {0x50, 0xD0}};
        for (int i = 0; i < 5; ++i)
            doc.m_pProviderList.push_back(
                Record(codes[i][0], codes[i][1], i < selected ? 0x01 | (i == 0 ? 0x02 : 0) : 0x00, "P"));
        doc.m_nProviders = 5;
        doc.m_nSelectedProviders = selected;
    }

    FakeLink link;
    RecordingView view;
    ScriptedPabx pabx;
    std::unique_ptr<CtiTransfer> transfer;
    std::size_t answered = 0;
};

TEST_F(CtiTransferTest, SendWritesSettingsProvidersAndTableInPartsThenLogsOut)
{
    CTarifloadDoc doc(Environment(), true);
    WithProviders(doc, 3);
    doc.m_bPabxDownload = false;
    doc.m_pLcrTable.resize(1000);
    // The pattern repeats every 256 bytes, which does not divide the part length of 489, so
    // swapped or repeated parts would show up in the comparison with pabx.tableIn.
    for (std::size_t i = 0; i < 1000; ++i)
        doc.m_pLcrTable[i] = std::uint8_t(i * 7);
    Begin(kJobSend, doc);
    // One step for the settings, 40 for the provider entries and 100 for the table.
    EXPECT_EQ(view.range, 141);
    EXPECT_EQ(transfer->Phase(), 0x10u);
    EXPECT_EQ(transfer->TimerDue(), clock.monotonicMs() + 30000);
    Connect();

    ASSERT_GE(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[0], Hex("03 01 80 00"));
    // The length byte 18 counts the 24 bytes after it. The user name goes out with its terminating
    // zero, hence 08 for seven letters.
    EXPECT_EQ(link.sent[1], Hex("02 F0 80 00 18 01 00 05 00 01 04 01 00 08 6C 63 72 74 65 73 74 00 02 00 04 4C 43 52 00"));
    const auto frames = SentFrames();
    // One settings block, 40 provider entries and four table parts; all 40 entries are written
    // however few are selected.
    ASSERT_EQ(frames.size(), 1u + 40 + 4);
    // 2A is 42: three bytes of block head (18 00 01) and the 39 bytes of the settings body.
    EXPECT_EQ(ByteVector(frames[0].begin(), frames[0].begin() + 6), Hex("1D 00 2A 18 00 01"));
    // An entry holds its index, the digit count, six digit places padded with zero and a last byte
    // taken from flag 0x02. Here that is index 0, five digits 01001 and 01.
    EXPECT_EQ(frames[1], Hex("1D 00 0C 1B 00 01 00 05 30 31 30 30 31 00 01"));
    EXPECT_EQ(frames[2], Hex("1D 00 0C 1B 00 01 01 05 30 31 30 33 33 00 00"));
    EXPECT_EQ(frames[3], Hex("1D 00 0C 1B 00 01 02 06 30 31 30 30 38 38 00"));
    // The fourth record exists but is not selected, so its place is written empty, as are those up
    // to index 39 (27 hex). This overwrites whatever the PABX held there.
    EXPECT_EQ(frames[4], Hex("1D 00 0C 1B 00 01 03 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(frames[40], Hex("1D 00 0C 1B 00 01 27 00 00 00 00 00 00 00 00"));
    // 1000 bytes make two full parts of 489 and a rest of 22; the empty part after them marks the
    // end of the table. The length in each frame is the part plus three, so 489 gives 492, or 01
    // EC.
    const std::size_t partLengths[] = {489, 489, 22, 0};
    for (int i = 0; i < 4; ++i) {
        const ByteVector &part = frames[std::size_t(41 + i)];
        EXPECT_EQ(part.size(), partLengths[i] + 6) << i;
        EXPECT_EQ(ByteVector(part.begin(), part.begin() + 4),
                  (ByteVector{'T', std::uint8_t((partLengths[i] + 3) >> 8), std::uint8_t(partLengths[i] + 3), 'Q'}));
    }
    EXPECT_EQ(pabx.tableIn, doc.m_pLcrTable);
    EXPECT_EQ(link.sent.back(), Hex("02 F0 80 00 11 02 07 05 00 01 04 01 00 08 6C 63 72 74 65 73 74 00"));
    EXPECT_EQ(view.result, kResultOk);
    // Each part adds its share of 100, rounded down: 48, 48 and 2.
    EXPECT_EQ(view.progress, 139);
    EXPECT_EQ(link.closes, 1);
    EXPECT_FALSE(link.bound);
}

TEST_F(CtiTransferTest, SendWithoutTableEndsAfterTheProviders)
{
    // The two rounds differ only in whether the document asks the PABX to download; the document
    // itself has no table in either.
    for (bool pabxDownload : {false, true}) {
        SCOPED_TRACE(pabxDownload);
        link = FakeLink();
        pabx = ScriptedPabx();
        answered = 0;
        CTarifloadDoc doc(Environment(), true), readBack(Environment(), true);
        WithProviders(doc, 2);
        doc.m_bPabxDownload = pabxDownload;
        pabx.table = Image({{0x01, 0x9D, "Anbieter"}}, {ChargeBlock(0x01, 0x9D)});
        Begin(kJobSend, doc, &readBack);
        // Only settings and entries count, 1 + 40. The document has no table to send, and the
        // later read-back does not widen the range set at the start.
        EXPECT_EQ(view.range, 41);
        Connect();
        EXPECT_EQ(view.result, kResultOk);
        EXPECT_EQ(pabx.downloadRequests, pabxDownload ? 1 : 0);
        // After the download request the PABX's table is read back into the read-back document.
        EXPECT_EQ(transfer->DocumentInWork(), pabxDownload ? &readBack : &doc);
        // Without the request the read-back document stays untouched, so its table is still empty.
        EXPECT_EQ(readBack.m_pLcrTable, pabxDownload ? pabx.table : ByteVector());
        if (pabxDownload) {
            EXPECT_EQ(view.titles.back(), unsigned(kTextTitleAwaitTable));
        }
    }
}

TEST_F(CtiTransferTest, ReadTakesSettingsProvidersAndTable)
{
    CTarifloadDoc target(Environment(), true);
    pabx.table = ByteVector(1200, 0x5A);
    Begin(kJobRead, target);
    Connect();
    EXPECT_EQ(view.result, kResultOk);
    // A read request names the block without a body; for providers the entry index follows, as in
    // the next frame.
    EXPECT_EQ(SentFrames()[0], Hex("1C 00 03 18 00 01"));
    EXPECT_EQ(SentFrames()[1], Hex("1C 00 04 1B 00 01 00"));
    EXPECT_TRUE(target.m_bLcrEnabled);
    EXPECT_EQ(target.m_nLcrMode, 1);
    EXPECT_EQ(target.m_nTotalFallbackDepth, 3);
    EXPECT_EQ(target.m_strServerNumber, "01805");
    EXPECT_EQ(target.m_dtSchedule, (LcrDateTime{15, 6, 2026, 30, 3}));
    EXPECT_EQ(target.m_dtReported, (LcrDateTime{1, 2, 2026, 5, 4}));
    EXPECT_EQ(target.m_strCarrierPrefix, "10");
    EXPECT_EQ(target.m_wAvgConnMinutes, 2);
    // The list keeps all 40 places, empty ones included, while the count of selected providers
    // covers only two.
    ASSERT_EQ(target.m_pProviderList.size(), 40u);
    EXPECT_EQ(target.m_nSelectedProviders, 2);
    EXPECT_EQ(target.m_pProviderList[0].code[0], 0x33);
    EXPECT_EQ(target.m_pProviderList[0].code[1], 0xD0);
    EXPECT_EQ(target.m_pProviderList[0].flags, 0x03);
    EXPECT_EQ(target.m_pProviderList[1].code[1], 0x70);
    EXPECT_EQ(target.m_pLcrTable, pabx.table);
    EXPECT_EQ(target.m_nLcrTableLength, 1200);
    // The last data frame acknowledges the final table part. The logout sent after it is not in
    // this list, since SentFrames keeps data messages only.
    EXPECT_EQ(SentFrames().back(), Hex("53 00 02 D0 00"));
}

// An answer saying that there is no table is a normal end of the read, not a failure.
TEST_F(CtiTransferTest, ReadOfAPabxWithoutTableEndsWithoutOne)
{
    CTarifloadDoc target(Environment(), true);
    Begin(kJobRead, target);
    Connect();
    EXPECT_EQ(view.result, kResultOk);
    EXPECT_TRUE(target.m_pLcrTable.empty());
}

// The table is asked for before anything is written. If it is usable the job ends there, which is
// why the range is 100 alone and the PABX sees no write.
TEST_F(CtiTransferTest, DownloadRequestWithAGoodTableOnlyReadsIt)
{
    CTarifloadDoc target(Environment(), true);
    pabx.table = Image({{0x01, 0x9D, "Anbieter"}}, {ChargeBlock(0x01, 0x9D)});
    Begin(kJobDownloadRequest, target);
    EXPECT_EQ(view.range, 100);
    Connect();
    EXPECT_EQ(view.result, kResultOk);
    EXPECT_EQ(SentFrames()[0], Hex("56 00 00"));
    EXPECT_TRUE(pabx.written.empty());
    EXPECT_EQ(target.m_pLcrTable, pabx.table);
}

TEST_F(CtiTransferTest, DownloadRequestWithoutTableWritesAndAsksTheServer)
{
    CTarifloadDoc target(Environment(), true);
    WithProviders(target, 1);
    Begin(kJobDownloadRequest, target);
    // No table at first; the PABX has one once it has fetched it.
    transfer->OnLinkEvent(kCtiConnected);
    const ByteVector fetched = Image({{0x01, 0x9D, "Anbieter"}}, {ChargeBlock(0x01, 0x9D)});
    // Same loop as Serve, written out so that the table can appear in the middle of the run: the
    // first read request must find none, and the read after the download request must find one.
    while (answered < link.sent.size() && !transfer->Ended()) {
        const ByteVector &sent = link.sent[answered++];
        // Bytes 7 and 10 are the command and its kind: 54 with 50 is the download request, while
        // 54 with 51 would be a table part.
        if (sent.size() > 10 && sent[7] == 'T' && sent[10] == 'P')
            pabx.table = fetched;
        for (const ByteVector &answer : pabx.Answer(sent)) {
            link.incoming.push_back(answer);
            transfer->OnLinkEvent(kCtiData);
        }
    }
    EXPECT_EQ(view.result, kResultOk);
    // Settings and 40 entries are written before the download is asked for, so the PABX has them
    // when it fetches.
    EXPECT_EQ(pabx.written.size(), 41u);
    EXPECT_EQ(pabx.downloadRequests, 1);
    EXPECT_EQ(target.m_pLcrTable, fetched);
}

TEST_F(CtiTransferTest, ARefusedTableIsKeptAsErrorFileAndTheDownloadAsked)
{
    CTarifloadDoc target(Environment(), true);
    pabx.table = Hex("01 02 03");
    // Replacements are keyed by the number of the sent message from 0, and an empty list means
    // silence. Before 46 come the transport connect, the login, the table read request, two
    // acknowledgements, the settings and 40 entries.
    pabx.replace[46] = {}; // the download request: the PABX goes quiet
    Begin(kJobDownloadRequest, target);
    Connect();
    EXPECT_EQ(view.told, std::vector<unsigned>{kTextTableRefused});
    // The refused bytes are kept exactly as received, while the document's own table stays empty.
    EXPECT_EQ(ReadFile("err_lcr.bin"), AsString(Hex("01 02 03")));
    EXPECT_TRUE(target.m_pLcrTable.empty());
    EXPECT_EQ(pabx.written.size(), 41u);
    EXPECT_EQ(SentFrames().back(), Hex("54 00 03 50 00 00"));
    EXPECT_EQ(view.titles.back(), unsigned(kTextTitleSend));
}

TEST_F(CtiTransferTest, OnlyTheLowNibbleOfThePiAnswerCounts)
{
    // 16 and 06 share the low nibble 6 and pass; 80 has 0 there and fails. The last row shows that
    // the second byte must still be 01.
    struct Case {
        const char *answer;
        bool accepted;
    } cases[] = {{"03 01 16 00", true}, {"03 01 06 00", true}, {"03 01 80 00", false}, {"03 02 16 00", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        link = FakeLink();
        pabx = ScriptedPabx();
        answered = 0;
        view = RecordingView();
        pabx.replace[0] = {Hex(c.answer)};
        CTarifloadDoc target(Environment(), true);
        Begin(kJobRead, target);
        Connect();
        EXPECT_EQ(view.result.has_value(), c.accepted);
        if (!c.accepted) {
            // The number carries the phase: 0x20, the wait for the transport connect's answer,
            // shows as 22, just as a time-out in phase 0x10 shows as 12.
            EXPECT_EQ(view.failures.back(), "Fehler bei der Übertragung: 00000022");
            EXPECT_EQ(link.sent.size(), 1u); // no logout before the login
            EXPECT_EQ(link.closes, 1);
        }
    }
}

// A bad answer in each phase: before the login the link closes at once; after it the session is
// ended with a logout first, and its answer brings the failure display.
TEST_F(CtiTransferTest, ABadAnswerInEachPhaseFailsTheTransfer)
{
    // message is the number of the sent message whose answer is replaced: 1 is the login, 2 the
    // settings, 3 the first provider entry and 43 the table read request, after 2 + 1 + 40 others.
    // The rows cover bad status bytes, lengths that do not fit, a foreign session reference (09
    // for 07) and the non-digit 3A.
    struct Case {
        TransferJob job;
        std::size_t message;
        const char *answer;
        const char *trace;
        bool logout;
    } cases[] = {
        {kJobRead, 1, "02 F0 80 00 06 04 07 03 00 01 00", "error bcc login status", false},
        {kJobRead, 1, "02 F0 80 00 09 04 07 03 00 01 01", "error bcc login status", false},
        {kJobSend, 2, "02 F0 80 00 06 03 07 1D 00 01 01", "error send settings: 0x01", true},
        {kJobRead, 2, "02 F0 80 00 08 03 07 1C 00 03 18 00 01", "error receiving settings", true},
        {kJobRead, 2, "02 F0 80 00 06 03 09 1D 00 01 00", "error bcc SPDU", true},
        {kJobSend, 3, "02 F0 80 00 06 03 07 1D 00 01 05", "error send provider: 0x05", true},
        {kJobRead, 3, "02 F0 80 00 11 03 07 1C 00 0C 1B 00 01 00 05 30 31 30 3A 33 00 01", "error receiving provider", true},
        {kJobRead, 43, "02 F0 80 00 07 03 07 57 00 02 D0 01", "error LCR read request", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.trace);
        link = FakeLink();
        pabx = ScriptedPabx();
        answered = 0;
        view = RecordingView();
        // Two rows expect the same trace, so without clearing it the second would pass on the line
        // left by the first.
        traces.lines.clear();
        pabx.replace[c.message] = {Hex(c.answer)};
        CTarifloadDoc target(Environment(), true);
        target.m_pLcrTable.resize(10);
        Begin(c.job, target);
        Connect();
        EXPECT_TRUE(traces.Has(c.trace));
        EXPECT_FALSE(view.result.has_value());
        EXPECT_EQ(LoggedOut(), c.logout);
        // The failure is shown once, even where a logout and its answer come after the bad
        // message.
        EXPECT_EQ(view.failures.size(), 1u);
        EXPECT_TRUE(view.retryShown);
        EXPECT_EQ(link.closes, 1);
    }
}

TEST_F(CtiTransferTest, TimeOutsOfEachWaitShowTheStateWithTheTimeOutMark)
{
    CTarifloadDoc target(Environment(), true);
    Begin(kJobRead, target);
    // One millisecond short of the 30000 for the connection; the next one reaches the due time
    // exactly, and that already counts as expired.
    Advance(29999);
    EXPECT_TRUE(view.failures.empty());
    Advance(1);
    ASSERT_EQ(view.failures.size(), 1u);
    EXPECT_EQ(view.failures[0], "Fehler bei der Übertragung: 10000012");
    EXPECT_EQ(link.closes, 1);

    // Silence after the login: a logout with result 42, then its own 5000 ms.
    link = FakeLink();
    pabx = ScriptedPabx();
    answered = 0;
    view = RecordingView();
    // Message 2 is the settings request. As it gets no answer, the next message sent is the
    // logout, number 3, which is silenced as well.
    pabx.replace[2] = {};
    pabx.replace[3] = {};
    Begin(kJobRead, target);
    Connect();
    Advance(5000);
    EXPECT_TRUE(LoggedOut());
    EXPECT_EQ(view.failures.back(), "Fehler bei der Übertragung: 10000042");
    // The link is closed only when the logout's own wait has run out too.
    Advance(5000);
    EXPECT_EQ(link.closes, 1);
    EXPECT_FALSE(view.result.has_value());
}

TEST_F(CtiTransferTest, TheTableAfterTheDownloadRequestHasFortySeconds)
{
    CTarifloadDoc doc(Environment(), true), readBack(Environment(), true);
    doc.m_bPabxDownload = true;
    // The download request is confirmed, so the transfer moves on to waiting for the table. It is
    // message 43 here because the document has no table parts to send.
    pabx.replace[43] = {Hex("02 F0 80 00 07 03 07 55 00 02 D0 00")}; // no part follows
    Begin(kJobSend, doc, &readBack);
    Connect();
    EXPECT_EQ(transfer->Phase(), 0x80u);
    EXPECT_EQ(transfer->TimerDue(), clock.monotonicMs() + 40000);
    Advance(39999);
    EXPECT_TRUE(view.failures.empty());
    Advance(1);
    EXPECT_TRUE(LoggedOut());
}

TEST_F(CtiTransferTest, CancelAfterTheLoginEndsWithTheLogoutsAnswer)
{
    CTarifloadDoc target(Environment(), true);
    pabx.replace[2] = {};
    Begin(kJobRead, target);
    Connect();
    // With a session open, Cancel only sends the logout; the result stays unset until the PABX has
    // answered it.
    transfer->Cancel();
    EXPECT_TRUE(LoggedOut());
    EXPECT_FALSE(view.result.has_value());
    Serve();
    EXPECT_EQ(view.result, kResultCancel);
    EXPECT_FALSE(link.bound);

    // Unanswered: the failure display after 5000 ms.
    link = FakeLink();
    pabx = ScriptedPabx();
    answered = 0;
    view = RecordingView();
    pabx.replace[2] = {};
    pabx.replace[3] = {};
    Begin(kJobRead, target);
    Connect();
    transfer->Cancel();
    Advance(5000);
    EXPECT_FALSE(view.result.has_value());
    EXPECT_EQ(view.failures.size(), 1u);
}

TEST_F(CtiTransferTest, CancelBeforeTheLoginClosesAtOnce)
{
    CTarifloadDoc target(Environment(), true);
    Begin(kJobRead, target);
    transfer->Cancel();
    EXPECT_EQ(view.result, kResultCancel);
    EXPECT_EQ(link.closes, 1);
    // The link has not reported a connection yet, so there is no session to end and nothing goes
    // out.
    EXPECT_EQ(link.sent.size(), 0u);
}

TEST_F(CtiTransferTest, RetryStartsAgainFromTheTransportConnect)
{
    CTarifloadDoc target(Environment(), true);
    // Only message 0 is spoiled. Retry keeps counting on the same link, so its transport connect
    // is message 1 and gets the normal answer.
    pabx.replace[0] = {Hex("03 01 80 00")};
    Begin(kJobRead, target);
    Connect();
    ASSERT_TRUE(view.retryShown);
    transfer->Retry();
    EXPECT_FALSE(view.retryShown);
    EXPECT_EQ(transfer->Phase(), 0x20u);
    EXPECT_EQ(link.opens, 2);
    Connect();
    EXPECT_EQ(link.sent[1], Hex("03 01 80 00"));
    EXPECT_EQ(view.result, kResultOk);
}

TEST_F(CtiTransferTest, ADisconnectShowsTheFailureWithoutLogout)
{
    CTarifloadDoc target(Environment(), true);
    // Silence at the first provider entry holds the transfer inside an open session when the
    // disconnect arrives.
    pabx.replace[3] = {};
    Begin(kJobRead, target);
    Connect();
    transfer->OnLinkEvent(kCtiDisconnected);
    EXPECT_FALSE(LoggedOut());
    EXPECT_EQ(view.failures.back(), "Fehler bei der Übertragung: 00000052");
    EXPECT_EQ(view.progress, 0);
    // The link has gone down by itself, so the transfer neither sends a logout over it nor closes
    // it here.
    EXPECT_EQ(link.closes, 0);
}

TEST_F(CtiTransferTest, ALinkThatCannotBeUsedEndsOrWaits)
{
    CTarifloadDoc target(Environment(), true);
    link.bindWorks = false;
    Begin(kJobRead, target);
    // A failed bind starts no timer and sets no result; the transfer stays waiting until the user
    // cancels. A failed open, below, ends at once after telling the user.
    EXPECT_FALSE(transfer->TimerDue());
    EXPECT_FALSE(view.result.has_value());
    transfer->Cancel();
    EXPECT_EQ(view.result, kResultCancel);

    link = FakeLink();
    view = RecordingView();
    link.openResult = 0;
    Begin(kJobRead, target);
    EXPECT_EQ(view.told, std::vector<unsigned>{kTextCannotOpenMedium});
    EXPECT_EQ(view.result, kResultCancel);
}

TEST_F(CtiTransferTest, TheLoginNameIsCutToTwentyCharactersOrLeftOut)
{
    CTarifloadDoc target(Environment(), true);
    pabx.replace[1] = {};
    Begin(kJobRead, target, nullptr, std::string(25, 'a'));
    Connect();
    ASSERT_EQ(link.sent.size(), 2u);
    // Bytes 12 and 13 are the length of the name field: 20 characters and the terminating zero
    // make 21, so the zero sits at 14 + 20.
    EXPECT_EQ(link.sent[1][12], 0);
    EXPECT_EQ(link.sent[1][13], 21);
    EXPECT_EQ(link.sent[1][14 + 20], 0);

    link = FakeLink();
    answered = 0;
    pabx = ScriptedPabx();
    pabx.replace[1] = {};
    Begin(kJobRead, target, nullptr, "");
    Connect();
    // An empty name has length 0 and not even its terminating zero, which shortens the message
    // from 24 counted bytes to 16.
    EXPECT_EQ(link.sent[1], Hex("02 F0 80 00 10 01 00 05 00 01 04 01 00 00 02 00 04 4C 43 52 00"));
}

} // namespace
} // namespace lcr::test
