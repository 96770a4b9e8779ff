// The transfer over the client service library against a scripted LCR service on the manual
// clock: bare frames, the router's blocks, the download request with the PABX's call-back,
// failures in each phase, time-outs, disconnects, cancel and retry.
#include "cti_fixtures.h"

#include "lcr/core/tlangde_texts.h"
#include "lcr/link/interface_svc.h"
#include "lcr/link/svc_transfer.h"
#include "platform/registry.h"

#include <cstring>

namespace lcr::test {
namespace {

// The PABX's service side behind the library: blocks, provider slots and a table.
struct SvcPabx {
    // Answers one frame by its first byte, with byte 3 naming the block or the kind of table
    // frame. The result is a list because one request can bring two frames, or none when the
    // service stays silent.
    std::vector<ByteVector> Answer(const ByteVector &f)
    {
        // The index counts from zero over all frames received, including those answered from
        // replace, so a test can name the frame whose answer it wants to swap.
        const std::size_t n = frames++;
        if (auto it = replace.find(n); it != replace.end())
            return it->second;
        switch (f[0]) {
        case 0x1D:
            written.push_back(f);
            return {Hex("1D 00 01 00")};
        case 0x1C: {
            ByteVector body;
            if (f[3] == 24)
                body = settings;
            else if (f[3] == 100)
                body = {baseMode};
            else if (f[3] == 15)
                body = rma;
            else
                body = {f[6], 0x05, '0', '1', '0', '3', '3', 0x00, 0x01};
            // The length is big-endian and counts the three bytes after it plus the body. A
            // one-byte base mode gives 1 + 3 = 4, so the frame is 1C 00 04 64 00 01 followed by
            // the mode.
            ByteVector out{0x1C, std::uint8_t((body.size() + 3) >> 8), std::uint8_t(body.size() + 3), f[3], 0x00, 0x01};
            out.insert(out.end(), body.begin(), body.end());
            return {out};
        }
        case 'T':
            if (f[3] == 'P') {
                ++downloadRequests;
                return {Hex("55 00 02 D0 00")};
            }
            // Six header bytes come before the table data, so the closing part without data is
            // recorded as size 0.
            parts.push_back(f.size() - 6);
            tableIn.insert(tableIn.end(), f.begin() + 6, f.end());
            return {Hex("55 00 02 D0 00")};
        case 'V':
            // A new read request starts the table from the beginning. With a table, the
            // confirmation and the first part go out together; without one, a different
            // confirmation goes out alone.
            offset = 0;
            if (table.empty())
                return {Hex("57 00 03 D0 FF E0")};
            return {Hex("57 00 02 D0 00"), Part()};
        case 'S':
            // An offset equal to the table size still gets the empty closing part. Only an offset
            // beyond the size means that part has been sent, and then there is no answer.
            if (offset > table.size())
                return {};
            return {Part()};
        default:
            return {};
        }
    }
    // Cuts the next piece of at most 700 bytes and moves the offset on. A table of 1400 bytes
    // gives 700, 700 and then an empty part.
    ByteVector Part()
    {
        const std::size_t m = offset < table.size() ? std::min<std::size_t>(700, table.size() - offset) : 0;
        ByteVector p{'R', std::uint8_t((m + 3) >> 8), std::uint8_t(m + 3), 'Q', std::uint8_t(m >> 8), std::uint8_t(m)};
        // Both ends are clamped to the table size, so the iterators stay valid when the offset has
        // reached or passed the end.
        p.insert(p.end(), table.begin() + long(std::min(offset, table.size())), table.begin() + long(std::min(offset + m, table.size())));
        // The empty part still moves the offset by one, from 1400 to 1401 in a table of 1400
        // bytes. That step is how the next 'S' request sees that the table is finished.
        offset += m ? m : 1;
        return p;
    }

    ByteVector settings = Hex("05 03 02 05 30 31 38 30 35 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                              " 0F 06 1A 03 1E 01 02 1A 04 05 02 31 30 02 1E");
    std::uint8_t baseMode = 1;
    ByteVector rma = ByteVector(67, 0);
    ByteVector table;
    std::size_t offset = 0, frames = 0;
    std::vector<ByteVector> written;
    ByteVector tableIn;
    std::vector<std::size_t> parts;
    int downloadRequests = 0;
    // Scripted answers by zero-based frame index. They are looked up before the normal handling,
    // so a replaced frame leaves written, parts and tableIn untouched.
    std::map<std::size_t, std::vector<ByteVector>> replace;
};

// The library's LCR service: records the calls, hands out queued frames.
class FakeService final : public svc::CSvcInterface {
public:
    // Nothing is deleted here, because the fixture holds the service as a plain member.
    int Release() override { return 0; }
    int Open(platform::Handle, std::uint32_t *messageId, std::uint32_t) override
    {
        ++opens;
        *messageId = 0xC0FE;
        return openResult;
    }
    int Close() override { ++closes; return 0; }
    int Connect(std::uint32_t *connection, std::uint32_t, const char *a, const char *b, std::uint32_t, std::uint32_t,
                platform::Handle, std::uint32_t flag) override
    {
        // The two strings and the flag are joined into one text, with "-" for a null pointer. A
        // connect without numbers and with flag 1 reads "-/-/1".
        connects.push_back(std::string(a ? a : "-") + "/" + (b ? b : "-") + "/" + std::to_string(flag));
        *connection = 0x11;
        return connectResult;
    }
    int Disconnect(std::uint32_t, std::uint32_t reason) override { disconnects.push_back(reason); return 0; }
    int ConnectResp(std::uint32_t connection, std::uint32_t, std::uint32_t accept, const char *user, const char *text,
                    std::uint32_t) override
    {
        // One number holds the whole answer: ten times the connection, plus the accept value, plus
        // 100 if a user or a text was passed.
        responses.push_back(int(connection) * 10 + int(accept) + (user || text ? 100 : 0));
        return 0;
    }
    int SendData(std::uint32_t, const std::uint8_t *data, std::uint32_t length, std::uint32_t) override
    {
        sent.emplace_back(data, data + length);
        return 0;
    }
    // Hands out one queued frame per call and 0 when the queue is empty. A frame longer than the
    // buffer is cut to its size and the rest is dropped.
    int ReceiveData(std::uint32_t, std::uint8_t *buffer, std::uint32_t size, std::uint32_t) override
    {
        if (incoming.empty())
            return 0;
        const ByteVector next = incoming.front();
        incoming.pop_front();
        const std::size_t n = std::min<std::size_t>(size, next.size());
        std::memcpy(buffer, next.data(), n);
        return int(n);
    }
    int ConfigDialog(platform::Handle) override { return 0; }
    // The fixed pair reappears in the call-back's connect as "0301234/55/0".
    int GetConnectionNumbers(std::uint32_t, char *a, char *b, std::uint32_t, std::uint32_t) override
    {
        std::strcpy(a, "0301234");
        std::strcpy(b, "55");
        return 0;
    }

    int openResult = 0, connectResult = 0, opens = 0, closes = 0;
    std::vector<std::string> connects;
    std::vector<std::uint32_t> disconnects;
    std::vector<int> responses;
    std::vector<ByteVector> sent;
    std::deque<ByteVector> incoming;
};

class SvcTransferTest : public LcrDocTest {
protected:
    SvcTransferTest() : doc(Environment(), true) {}
    // Starts a new transfer on the fixture's document and clock. The new object is built before
    // the old one is destroyed, so for a moment both refer to the same view and, by default, the
    // same library. Prepare has to come before Start, which acts on the job and document given
    // there.
    SvcTransfer &Begin(TransferJob job, bool router = false, svc::CSvcInterface *service = nullptr)
    {
        transfer = std::make_unique<SvcTransfer>(view, service ? service : &library, 0x44, router, clock,
                                                 TlangdeTable());
        transfer->Prepare(job, &doc);
        transfer->Start();
        return *transfer;
    }
    void Notify(std::uint16_t code, std::uint16_t length = 0, platform::LParam lParam = 0)
    {
        transfer->OnSvcNotify(svc::NotificationWord(code, length), lParam);
    }
    // The service side answers everything sent until it falls silent or the dialog ends.
    void Serve()
    {
        // Notify can make the transfer send again, so the size is read anew in each round and the
        // loop follows the dialog until nothing is left unanswered. Answer returns its frames by
        // value, which keeps them valid while library.sent grows.
        while (answered < library.sent.size() && !transfer->Ended()) {
            for (const ByteVector &answer : pabx.Answer(library.sent[answered++])) {
                library.incoming.push_back(answer);
                Notify(svc::SVC_DATARECEIVED, std::uint16_t(answer.size()));
            }
        }
    }
    // Reports the connection and then plays the whole dialog. Tests that need a request left
    // unanswered send SVC_CONNECTED through Notify instead.
    void Connect()
    {
        Notify(svc::SVC_CONNECTED);
        Serve();
    }
    void WithTable(std::size_t length)
    {
        doc.m_pLcrTable.resize(length);
        for (std::size_t i = 0; i < length; ++i)
            doc.m_pLcrTable[i] = std::uint8_t(i * 5);
    }
    // Gives the block numbers in the order sent, with neighbouring repeats folded into one. The
    // long run of provider frames for block 27 thus shows as a single 27.
    std::vector<std::uint8_t> Blocks() const
    {
        std::vector<std::uint8_t> out;
        for (const ByteVector &f : library.sent)
            if ((f[0] == 0x1C || f[0] == 0x1D) && (out.empty() || out.back() != f[3]))
                out.push_back(f[3]);
        return out;
    }

    CTarifloadDoc doc;
    FakeService library;
    SvcPabx pabx;
    RecordingView view;
    // Declared after the document, library and view it refers to, so it is destroyed before them.
    std::unique_ptr<SvcTransfer> transfer;
    // Index of the next sent frame to answer. It has to go back to 0 whenever library.sent is
    // emptied or the library is replaced, or Serve would skip the new frames.
    std::size_t answered = 0;
};

TEST_F(SvcTransferTest, ASendWritesBareFramesAndTheTableIn1000BytePartsThenHangsUp)
{
    doc.m_bPabxDownload = false;
    WithTable(2500);
    Begin(kJobSend);
    EXPECT_EQ(view.range, 143);
    EXPECT_EQ(library.connects, std::vector<std::string>{"-/-/1"});
    EXPECT_EQ(transfer->Phase(), 0x10u);
    EXPECT_EQ(transfer->TimerDue(), clock.monotonicMs() + 30000);
    Connect();
    // 45 bytes are 6 of header and 39 of body. The length field 00 2A is 42, the body plus the
    // three bytes after the field, and 18 is block 24.
    EXPECT_EQ(library.sent[0].size(), 45u);
    EXPECT_EQ(ByteVector(library.sent[0].begin(), library.sent[0].begin() + 6), Hex("1D 00 2A 18 00 01"));
    EXPECT_EQ(Blocks(), (std::vector<std::uint8_t>{24, 27}));
    // 2500 bytes make two full parts and a rest of 500; the part of size 0 then closes the table.
    EXPECT_EQ(pabx.parts, (std::vector<std::size_t>{1000, 1000, 500, 0}));
    EXPECT_EQ(pabx.tableIn.size(), 2500u);
    EXPECT_EQ(library.disconnects, std::vector<std::uint32_t>{0});
    EXPECT_EQ(view.result, kResultOk);
    EXPECT_EQ(view.progress, 143);
    EXPECT_TRUE(view.failures.empty());
}

TEST_F(SvcTransferTest, TheRouterSendsBaseAndAccessSettingsFirstAndAWiderBlock24)
{
    doc.m_bPabxDownload = false;
    doc.m_nBaseMode = 1;
    doc.m_bRmaEnabled = true;
    doc.m_strRma1 = "ab";
    doc.m_strRma3 = "c";
    Begin(kJobSend, true);
    EXPECT_EQ(view.range, 43);
    Connect();
    EXPECT_EQ(Blocks(), (std::vector<std::uint8_t>{100, 15, 24, 27}));
    EXPECT_EQ(library.sent[0], Hex("1D 00 04 64 00 01 01"));
    ByteVector rma = Hex("1D 00 46 0F 00 01 03 00 00 02 61 62");
    // Zero padding up to fixed offsets keeps the fields in place whatever the texts' lengths. The
    // length of "ab" stands at body offset 3 and that of "c" at 46, and the body ends at 67. The
    // length field 00 46 is 70, which is 67 + 3.
    rma.resize(6 + 24, 0);
    rma.push_back(0x01);
    rma.resize(6 + 46, 0);
    rma.push_back(0x01);
    rma.push_back('c');
    rma.resize(6 + 67, 0);
    EXPECT_EQ(library.sent[1], rma);
    // The router's block 24 has the length 00 2D, 45, against 00 2A, 42, in the ordinary send:
    // three more body bytes.
    EXPECT_EQ(ByteVector(library.sent[2].begin(), library.sent[2].begin() + 6), Hex("1D 00 2D 18 00 01"));
    // Blocks 100, 15 and 24 take one frame each, followed by 40 provider frames. Without a table
    // nothing comes after them.
    EXPECT_EQ(library.sent.size(), 3u + 40u);
    EXPECT_EQ(view.result, kResultOk);
    EXPECT_EQ(view.progress, 43);
}

TEST_F(SvcTransferTest, ARouterReadTakesAndMarksWhatItRead)
{
    pabx.baseMode = 1;
    pabx.rma[0] = 3;
    pabx.rma[3] = 2, pabx.rma[4] = 'x', pabx.rma[5] = 'y', pabx.rma[24] = 1;
    // These three bytes after the ordinary body are what makes the read take over the router
    // options and set kReadRouterOptions.
    pabx.settings.insert(pabx.settings.end(), {1, 0, 1});
    pabx.table = Image({{0x01, 0x9D, "Anbieter"}}, {ChargeBlock(0x01, 0x9D)});
    doc.m_bBaseOption1 = false;
    Begin(kJobRead, true);
    Connect();
    EXPECT_EQ(view.result, kResultOk);
    EXPECT_EQ(Blocks(), (std::vector<std::uint8_t>{100, 15, 24, 27}));
    EXPECT_EQ(doc.m_nBaseMode, 1);
    EXPECT_TRUE(doc.m_bRmaEnabled);
    EXPECT_EQ(doc.m_strRma1, "xy");
    EXPECT_EQ(doc.m_nBaseMode2, 1);
    EXPECT_EQ(doc.m_nRouterBlocksRead, unsigned(CTarifloadDoc::kReadBaseMode | CTarifloadDoc::kReadRmaSettings |
                                                CTarifloadDoc::kReadRouterOptions));
    EXPECT_EQ(doc.m_pLcrTable, pabx.table);
}

TEST_F(SvcTransferTest, ARouterReadOfA45ByteBlock24LeavesTheRouterBytes)
{
    // The PABX answers with its ordinary block 24, 6 header bytes and 39 of body. Without the
    // three extra bytes the preset values must stay as they are and the mark must stay unset,
    // while the read itself still succeeds.
    doc.m_nBaseMode2 = 0;
    doc.m_bBaseOption1 = false;
    Begin(kJobRead, true);
    Connect();
    EXPECT_EQ(view.result, kResultOk);
    EXPECT_EQ(doc.m_nBaseMode2, 0);
    EXPECT_FALSE(doc.m_bBaseOption1);
    EXPECT_EQ(doc.m_nRouterBlocksRead & CTarifloadDoc::kReadRouterOptions, 0u);
}

TEST_F(SvcTransferTest, ADownloadRequestHangsUpAndTheCallBackReadsTheFetchedTable)
{
    Begin(kJobDownloadRequest);
    EXPECT_EQ(view.range, 100);
    Connect(); // no table: settings, providers and the download request
    EXPECT_EQ(pabx.downloadRequests, 1);
    // The hang-up before the wait carries reason 1, where the finished read at the end of this
    // test disconnects with 0.
    EXPECT_EQ(library.disconnects, std::vector<std::uint32_t>{1});
    EXPECT_EQ(transfer->Phase(), 0x90u);
    EXPECT_EQ(view.titles.back(), unsigned(kTextTitleAwaitTable));
    EXPECT_EQ(transfer->TimerDue(), clock.monotonicMs() + 40000);
    // The table is put in place only after the first connection has ended, so the read below can
    // have got it only over the call-back.
    pabx.table = Image({{0x01, 0x9D, "Anbieter"}}, {ChargeBlock(0x01, 0x9D)});
    clock.advance(40000);
    transfer->Poll();
    // The call-back dials the numbers that GetConnectionNumbers gave and uses flag 0; the first
    // connect had no numbers and flag 1.
    EXPECT_EQ(library.connects.back(), "0301234/55/0");
    // The job has changed from a request into a read, so the second connection runs as a read.
    // Serve goes on from its old index and does not answer the first connection's frames again.
    EXPECT_EQ(transfer->Job() & (kJobRead | kJobSend), unsigned(kJobRead));
    Connect();
    EXPECT_EQ(view.result, kResultOk);
    EXPECT_EQ(doc.m_pLcrTable, pabx.table);
    EXPECT_EQ(library.disconnects.back(), 0u);
}

TEST_F(SvcTransferTest, AFailureInEachPhaseShowsTheFailureAndHangsUp)
{
    // The frame indices follow the router's send order: 0 to 2 are blocks 100, 15 and 24, and 3 to
    // 42 are the 40 providers. The ten table bytes fit into frame 43, frame 44 is the empty
    // closing part, and 45 is the download request.
    struct Case {
        std::size_t frame; // the answer replaced
        ByteVector answer;
        std::uint32_t shown;
    } const cases[] = {
        {0, Hex("1D 00 01 05"), 0xA1},        // block 100 refused
        {1, Hex("1D 00 01 05"), 0xB1},        // block 15
        {2, Hex("1D 00 01 07"), 0x21},        // block 24
        {5, Hex("1C 00 01 00"), 0x31},        // a provider
        {43, Hex("55 00 02 D0 01"), 0x61},    // a table part
        {45, Hex("55 00 02 D0 02"), 0x81},    // the download request
    };
    for (const Case &c : cases) {
        // Library, PABX, view and index are reset together. A frame count or index left from the
        // previous case would shift the positions that replace relies on.
        library = FakeService();
        pabx = SvcPabx();
        view = RecordingView();
        answered = 0;
        // Set after the PABX is reset, since the reset also empties the replacements.
        pabx.replace[c.frame] = {c.answer};
        doc.m_bPabxDownload = true;
        WithTable(10);
        Begin(kJobSend, true);
        Connect();
        ASSERT_EQ(view.failures.size(), 1u) << c.frame;
        EXPECT_EQ(view.failures[0], "Fehler bei der Übertragung: " + Hex8(c.shown)) << c.frame;
        EXPECT_EQ(library.disconnects, std::vector<std::uint32_t>{0}) << c.frame;
        EXPECT_TRUE(view.retryShown);
        EXPECT_EQ(view.progress, 0);
    }
}

TEST_F(SvcTransferTest, ANotifiedLengthBeyondTheBufferFailsTheStep)
{
    Begin(kJobRead);
    Notify(svc::SVC_CONNECTED);
    // The frame is really queued with the announced 1025 bytes, so the length and not a missing
    // frame causes the failure. The code ends in 22, where a refused block 24 gives 21.
    library.incoming.push_back(ByteVector(1025, 0x1C));
    Notify(svc::SVC_DATARECEIVED, 1025);
    ASSERT_EQ(view.failures.size(), 1u);
    EXPECT_EQ(view.failures[0], "Fehler bei der Übertragung: 00000022");
}

TEST_F(SvcTransferTest, OnlyTheReadRequestsAnswerIsItsConfirmation)
{
    pabx.table = Image({{0x01, 0x9D, "Anbieter"}}, {ChargeBlock(0x01, 0x9D)});
    Begin(kJobRead);
    Connect();
    ASSERT_EQ(view.result, kResultOk);
    // Phase 0x70 after the table: a further confirmation is data in the wrong phase.
    library = FakeService();
    view = RecordingView();
    Begin(kJobRead);
    // Notify leaves the request for block 24 unanswered. The table confirmation queued next has
    // the right form but arrives in the wrong phase.
    Notify(svc::SVC_CONNECTED);
    library.incoming.push_back(Hex("57 00 02 D0 00"));
    Notify(svc::SVC_DATARECEIVED, 5);
    EXPECT_EQ(view.failures.size(), 1u) << "a table answer during block 24";
}

TEST_F(SvcTransferTest, DisconnectsAndTimeOuts)
{
    Begin(kJobSend, true);
    Notify(svc::SVC_CONNECTED);
    Notify(svc::SVC_DISCONNECT); // block 100 in flight
    ASSERT_EQ(view.failures.size(), 1u);
    // The low byte A1 is the code of the step in flight, the same as for a refused block 100. The
    // disconnect adds 01000000 to it, and the time-out below adds 10000000.
    EXPECT_EQ(view.failures[0], "Fehler bei der Übertragung: 010000A1");
    EXPECT_FALSE(transfer->TimerDue());

    library = FakeService();
    view = RecordingView();
    Begin(kJobSend, true);
    Notify(svc::SVC_CONNECTED);
    // Once connected, an answer is awaited for 5000 ms, not for the 30000 ms allowed for the
    // connection.
    clock.advance(5000);
    transfer->Poll();
    ASSERT_EQ(view.failures.size(), 1u);
    EXPECT_EQ(view.failures[0], "Fehler bei der Übertragung: 100000A1") << "no call-back retry from block 100";
    EXPECT_EQ(library.disconnects, std::vector<std::uint32_t>{0});
    EXPECT_EQ(library.connects.size(), 1u);

    // A retry connects anew; a read empties the target first.
    doc.m_pLcrTable = Hex("01 02");
    // The frames and the index into them are cleared together so that they stay in step.
    library.sent.clear();
    answered = 0;
    Begin(kJobRead);
    clock.advance(30000);
    transfer->Poll();
    transfer->Retry();
    EXPECT_EQ(library.connects.back(), "-/-/1");
    EXPECT_TRUE(doc.m_pLcrTable.empty());
    EXPECT_FALSE(view.retryShown);
}

TEST_F(SvcTransferTest, WithoutTheServiceOrItsOpenTheDialogWaitsForCancel)
{
    // Without a service object the transfer shows a status and starts no timer. Retry must do no
    // harm in this state, and Cancel is what ends the dialog.
    transfer = std::make_unique<SvcTransfer>(view, nullptr, 0x44, false, clock, TlangdeTable());
    transfer->Prepare(kJobSend, &doc);
    transfer->Start();
    EXPECT_EQ(view.statuses, std::vector<unsigned>{kTextCannotOpenMedium});
    EXPECT_FALSE(transfer->TimerDue());
    transfer->Retry();
    transfer->Cancel();
    EXPECT_EQ(view.result, kResultCancel);

    // A failed Open also leaves the dialog waiting, and no connect is tried. A failed Connect, in
    // the next block, ends the dialog by itself with the cancel result and closes the service
    // once.
    library.openResult = 2;
    view = RecordingView();
    Begin(kJobSend);
    EXPECT_FALSE(transfer->Ended());
    EXPECT_TRUE(library.connects.empty());

    library = FakeService();
    library.connectResult = 1;
    view = RecordingView();
    Begin(kJobSend);
    EXPECT_EQ(view.result, kResultCancel);
    EXPECT_EQ(library.closes, 1);
}

TEST_F(SvcTransferTest, AnIncomingConnectionIsAnsweredWithoutCredentials)
{
    Begin(kJobRead);
    Notify(svc::SVC_CONNECT_IND, 0, 0x2A);
    // The connection arrives in lParam. 420 means accept value 0 and neither user nor text;
    // credentials would have made it 520.
    EXPECT_EQ(library.responses, std::vector<int>{0x2A * 10});
    transfer->Cancel();
    EXPECT_EQ(library.closes, 1);
}

TEST_F(SvcTransferTest, TheLibraryComesFromLocationOrTheVariantsDefault)
{
    EXPECT_EQ(CInterfaceSvc::LibraryName(false), "Pabxsvc.dll");
    EXPECT_EQ(CInterfaceSvc::LibraryName(true), "Relaysvc.dll");
    // The defaults are checked before this write, because from here on the stored location
    // replaces the router's default. The ordinary variant does not follow it.
    ASSERT_TRUE(platform::registry::write(platform::RegistryRoot::LocalMachine,
                                          "Software\\Dravo\\Services Router\\Preferences", "Location",
                                          platform::RegistryValue::string("C:\\Router\\Relay.dll")));
    EXPECT_EQ(CInterfaceSvc::LibraryName(true), "C:\\Router\\Relay.dll");
    EXPECT_EQ(CInterfaceSvc::LibraryName(false), "Pabxsvc.dll");
}

} // namespace
} // namespace lcr::test
