// The download from the LCR data server without widgets: the request, the number, the
// steps of the call, its time-outs on the manual clock, its ends and the key modes.
#include <gtest/gtest.h>

#include "lcr/core/tlangde_texts.h"
#include "lcr/download/download_core.h"
#include "lcr/download/server_request.h"
#include "lcr_fixtures.h"
#include "remote/pabxsvc/tests/fake_isdnport.h"

namespace lcr {
namespace {

using remote::CapiEvent;
using remote::MakeCapiNotification;

// Stands in for the dialog and keeps what the core last showed; only texts keeps the whole
// sequence. The start values mean that nothing was called yet: progress -1 and result 0. timer
// holds the running interval, or 0 once stopped.
class RecordingDownloadView : public DownloadView {
public:
    void SetStatusText(const std::string &text) override { texts.push_back(text); }
    void SetProgress(int percent) override { progress = percent; }
    void ShowRetry(bool shown) override { retry = shown; }
    void PlayAnimation(bool playing) override { animation = playing; }
    void StartTimer(int ms) override { timer = ms; }
    void StopTimer() override { timer = 0; }
    void SetStatusIcon(int id) override { icon = id; }
    void EndDialog(int r) override { result = r; }
    std::vector<std::string> texts;
    int progress = -1, timer = 0, icon = 0, result = 0;
    bool retry = false, animation = false;
};

// Drives the core by hand: Event() and Receive() play Isdnport's part, Tick() that of the timer.
// core is declared last so that it is destroyed first, while the document, port and view it was
// given still exist.
class DownloadCoreTest : public test::LcrDocTest {
protected:
    DownloadCoreTest() : doc(Environment()) {
        doc.m_strServerNumber = "0190123";
        doc.m_strExternPrefix = "0";
        doc.m_strMsn = "4711";
    }
    // A second call replaces the core, but the view and the port keep what they recorded before.
    DownloadCore &Start(int keyMode = kKeyModeNormal) {
        core = std::make_unique<DownloadCore>(doc, &port, 77, keyMode, TlangdeTable(), clock, view);
        core->OnInitDialog();
        return *core;
    }
    // Checks on each use that the core answers the notification with 1.
    void Event(CapiEvent event, std::uint16_t value = 0, platform::LParam lParam = 0) {
        EXPECT_EQ(core->OnCapiNotify(MakeCapiNotification(event, value), lParam), 1);
    }
    // lParam carries the address of a local record, valid only during the call. The length has 16
    // bits, so one part can hold at most 65535 bytes.
    void Receive(const test::ByteVector &bytes) {
        remote::DataPipeReceiveRecord record;
        record.length = std::uint16_t(bytes.size());
        record.data = bytes.data();
        Event(CapiEvent::DataPipeReceive, 0, reinterpret_cast<platform::LParam>(&record));
    }
    // Up to the request sent; the server's answer is next.
    void UpToReceive() {
        Start();
        Event(CapiEvent::Connected);
        Event(CapiEvent::DataPipeOpened);
        Event(CapiEvent::DataPipeSent);
    }
    // The clock has to move before OnTimer(), which looks at the time elapsed. One tick covers the
    // whole span, however short the interval the core asked for.
    void Tick(std::int64_t ms) {
        clock.advance(ms);
        core->OnTimer();
    }
    // Three providers with their charge blocks: more than the estimate without a selection.
    test::ByteVector ServerImage() {
        return test::Image({{0x33, 0xD0, "Netz"}, {0x44, 0xD0, "Fon"}, {0x55, 0xD0, "Tel"}},
                           {test::ChargeBlock(0x33, 0xD0), test::ChargeBlock(0x44, 0xD0), test::ChargeBlock(0x55, 0xD0)});
    }

    CTarifloadDoc doc;
    pabxsvc::testing::FakeIsdnport port;
    RecordingDownloadView view;
    std::unique_ptr<DownloadCore> core;
};

TEST_F(DownloadCoreTest, RequestNamesTheEquipmentAndTheSelectedProviders) {
    doc.m_pProviderList = {test::Record(0x33, 0xD5, 0x03, "A"), test::Record(0x44, 0xD0, 0x00, "B")};
    // Flags 03 are selected and preselected: D5 keeps its high half D0 and gets bit 0, giving D1.
    // The second record has flags 00 and is left out.
    EXPECT_EQ(BuildServerRequest(doc, "AB"), test::Hex("01 41 42 DD 33 D1 DD"));
    doc.m_pProviderList[0].flags = 0x05; // selected, flags bit 2
    EXPECT_EQ(BuildServerRequest(doc, "AB"), test::Hex("01 41 42 DD 33 D2 DD"));
    doc.m_pProviderList.clear();
    // With no providers the two DD bytes stand next to each other.
    EXPECT_EQ(BuildServerRequest(doc, "AB"), test::Hex("01 41 42 DD DD"));
}

TEST_F(DownloadCoreTest, PabxConnectedPcDialsThePrefixDirectlyBeforeTheNumber) {
    EXPECT_EQ(NumberToCall(doc), "0190123");
    doc.m_bPabxConnected = true;
    EXPECT_EQ(NumberToCall(doc), "00190123");
    Start();
    ASSERT_EQ(port.connects.size(), 1u);
    EXPECT_EQ(port.connects[0].called, "00190123");
    EXPECT_EQ(port.connects[0].calling, "4711");
    EXPECT_EQ(port.connects[0].type, 2u);
    EXPECT_EQ(view.texts.back(), TlangdeTable().text(kTextCalling) + "00190123");
}

TEST_F(DownloadCoreTest, ImageReceivedInPartsAndNormalClearingIsTaken) {
    UpToReceive();
    EXPECT_EQ(port.sent.at(0).bytes, core->Request());
    EXPECT_EQ(core->State(), DOWNLOAD_RECEIVE);
    // The buffer is twice the estimate of 2230, so up to 4460 bytes fit.
    EXPECT_EQ(core->BufferSize(), 2u * 2230);
    const test::ByteVector image = ServerImage();
    Receive({image.begin(), image.begin() + 700});
    // Whole-number division: 70000 / 2230 gives 31 percent.
    EXPECT_EQ(view.progress, 700 * 100 / 2230);
    Receive({image.begin() + 700, image.end()});
    // The image is longer than the estimate of 2230, so the expected size grows with it and
    // progress ends at 100 instead of going past it.
    EXPECT_EQ(core->Expected(), image.size()); // raised to what came
    EXPECT_EQ(view.progress, 100);
    Event(CapiEvent::DataPipeClosed);
    EXPECT_EQ(core->State(), DOWNLOAD_DISCONNECT);
    // 0x349F counts as normal clearing, as do 0x3490 and 0 in other tests, so the received image
    // is taken.
    Event(CapiEvent::Disconnected, 0x349F);
    EXPECT_EQ(view.result, 1);
    EXPECT_EQ(doc.m_pLcrTable, image);
    EXPECT_EQ(view.icon, kIconIdle);
    EXPECT_EQ(view.timer, 0);
}

TEST_F(DownloadCoreTest, AbnormalClearingOrNoDataShowsTheReasonAndRetry) {
    // The two rounds fail for different causes: 0x3495 is an abnormal end although a complete
    // image came, 0x3490 is a normal end but no data came.
    for (std::uint16_t reason : {std::uint16_t(0x3495), std::uint16_t(0x3490)}) {
        UpToReceive();
        if (reason == 0x3495)
            Receive(ServerImage());
        Event(CapiEvent::Disconnected, reason);
        EXPECT_EQ(view.result, 0) << reason;
        EXPECT_TRUE(view.retry);
        EXPECT_EQ(view.progress, 0);
        EXPECT_EQ(core->Received(), 0u);
        EXPECT_EQ(view.texts.back(), reason == 0x3495 ? "Fehler 0x3495" : "Fehler 0x3490");
        EXPECT_TRUE(doc.m_pLcrTable.empty());
    }
}

TEST_F(DownloadCoreTest, RefusedImageEndsWithTwo) {
    UpToReceive();
    // Data came and the call cleared normally, so the document gets to judge the three bytes and
    // refuses them. That ends the dialog with 2 instead of leaving it open.
    Receive(test::Hex("00 01 02"));
    Event(CapiEvent::Disconnected, 0x3490);
    EXPECT_EQ(view.result, 2);
}

TEST_F(DownloadCoreTest, DataBeyondTheBufferFailsTheDownload) {
    UpToReceive();
    // Two parts make 4000 bytes and fit into 4460. The third would make 6000, so it is dropped
    // whole and the call is hung up.
    const test::ByteVector part(2000, 0x99);
    Receive(part);
    Receive(part);
    EXPECT_TRUE(port.disconnects.empty());
    Receive(part); // 6000 > 4460
    ASSERT_EQ(port.disconnects.size(), 1u);
    EXPECT_EQ(core->Received(), 4000u);
    Receive(part); // dropped
    EXPECT_EQ(core->Received(), 4000u);
    // A normal clearing with data would otherwise be taken as success; the earlier overflow has
    // precedence, so the time-out text and Retry appear and the count returns to 0.
    Event(CapiEvent::Disconnected, 0x3490);
    EXPECT_EQ(view.result, 0);
    EXPECT_EQ(view.texts.back(), TlangdeTable().text(kTextTimeOut));
    EXPECT_TRUE(view.retry);
    EXPECT_EQ(core->Received(), 0u);
}

TEST_F(DownloadCoreTest, EachStateHasItsTimeOut) {
    struct Row {
        int steps; // events before the wait: 0 connect, 2 send, 3 receive
        std::int64_t limit;
    } rows[] = {{0, 30000}, {2, 10000}, {3, 10000}};
    const CapiEvent steps[] = {CapiEvent::Connected, CapiEvent::DataPipeOpened, CapiEvent::DataPipeSent};
    for (const Row &row : rows) {
        // The view is shared by the rounds, so the new start must also hide the Retry button left
        // visible by the previous one, or the first check below fails.
        Start();
        for (int i = 0; i < row.steps; ++i)
            Event(steps[i]);
        // The port's list grows across the rounds, so the hang-up is checked against the count
        // before the wait.
        const std::size_t hangUps = port.disconnects.size();
        // Checks both sides of the limit: for connecting, 29900 ms is still in time and exactly
        // 30000 ms is too late.
        Tick(row.limit - 100);
        EXPECT_FALSE(view.retry) << row.steps;
        Tick(100);
        EXPECT_TRUE(view.retry) << row.steps;
        EXPECT_EQ(port.disconnects.size(), hangUps + 1);
        EXPECT_EQ(view.texts.back(), TlangdeTable().text(kTextTimeOut));
        EXPECT_EQ(view.timer, 0);
        // The end of the call given up changes nothing shown.
        Event(CapiEvent::Disconnected, 0x3490);
        EXPECT_EQ(view.texts.back(), TlangdeTable().text(kTextTimeOut));
    }
}

TEST_F(DownloadCoreTest, EachPartRestartsTheReceiveTimeOut) {
    UpToReceive();
    // The waits add up to 27000 ms, far over the limit of 10000, and pass only because each part
    // restarts the count. The last 9900 + 100 ms are then measured from the third part.
    for (int i = 0; i < 3; ++i) {
        Tick(9000);
        Receive(test::ByteVector(100, 0x99));
    }
    Tick(9900);
    EXPECT_FALSE(view.retry);
    Tick(100);
    EXPECT_TRUE(view.retry);
}

TEST_F(DownloadCoreTest, HangsUpFiveSecondsAfterThePipeClosed) {
    UpToReceive();
    Receive(ServerImage());
    Event(CapiEvent::DataPipeClosed);
    // The five seconds count from the closing of the pipe. Hanging up here is no failure: Retry
    // stays hidden and the following Disconnected still takes the image.
    Tick(4900);
    EXPECT_TRUE(port.disconnects.empty());
    Tick(100);
    EXPECT_EQ(port.disconnects.size(), 1u);
    EXPECT_FALSE(view.retry);
    Event(CapiEvent::Disconnected, 0);
    EXPECT_EQ(view.result, 1);
}

TEST_F(DownloadCoreTest, RefusedConnectOffersRetryWhichCallsAgain) {
    // Any refusal comes back directly from the connect call, so Retry is offered without an event
    // or a tick.
    port.connectResult = 0x2001;
    Start();
    EXPECT_TRUE(view.retry);
    EXPECT_EQ(view.texts.back(), TlangdeTable().text(kTextCannotCall));
    EXPECT_EQ(view.timer, 0);
    port.connectResult = 0;
    core->OnRetry();
    EXPECT_FALSE(view.retry);
    // The refused attempt was recorded too, so the retry is the second entry.
    EXPECT_EQ(port.connects.size(), 2u);
    EXPECT_EQ(core->State(), DOWNLOAD_CONNECT);
    EXPECT_EQ(view.timer, DownloadCore::kTickMs);
}

TEST_F(DownloadCoreTest, IncomingCallIsIgnoredAndCancelHangsUp) {
    Start();
    // lParam is the incoming connection's number, 0x202, under which the fake must afterwards hold
    // an entry.
    Event(CapiEvent::IncomingCall, 2, 0x202);
    EXPECT_EQ(port.connectionParameters.count(0x202), 1u);
    core->OnCancel();
    EXPECT_EQ(port.disconnects.size(), 1u);
    EXPECT_EQ(view.timer, 0);
}

TEST_F(DownloadCoreTest, CtrlShiftSavesTheImageInTheDataFolder) {
    doc.m_strServerNumber = "1";
    core = std::make_unique<DownloadCore>(doc, &port, 77, kKeyModeSaveFile, TlangdeTable(), clock, view);
    core->OnInitDialog();
    Event(CapiEvent::Connected);
    Event(CapiEvent::DataPipeOpened);
    Event(CapiEvent::DataPipeSent);
    const test::ByteVector image = ServerImage();
    Receive(image);
    // Saving does not replace taking the image: the dialog still ends with 1, and the file holds
    // the same bytes as were received.
    Event(CapiEvent::Disconnected, 0x3490);
    EXPECT_EQ(view.result, 1);
    EXPECT_EQ(ReadFile(DataFile("lcr.bin")), test::AsString(image));
}

TEST_F(DownloadCoreTest, CtrlAltReadsTheImageFromTheDataFolderThenTheProgramFolder) {
    const test::ByteVector image = ServerImage();
    // The file lies only in the program folder, so finding it shows that the search goes on when
    // the data folder has none.
    WriteFile(ProgramFile("lcr.bin"), test::AsString(image));
    Start(kKeyModeReadFile);
    EXPECT_TRUE(port.connects.empty());
    EXPECT_EQ(core->State(), DOWNLOAD_FROMFILE);
    EXPECT_EQ(view.timer, DownloadCore::kFileTickMs);
    // A single tick brings the file to its end with result 1, without a call or any Isdnport
    // event.
    Tick(1000);
    EXPECT_EQ(view.result, 1);
    EXPECT_EQ(doc.m_pLcrTable, image);
}

TEST_F(DownloadCoreTest, CtrlAltWithoutTheFileWaitsForCancel) {
    Start(kKeyModeReadFile);
    // A missing file does not fall back to dialling: no timer runs, no call is made and no result
    // is set, so the dialog stays open.
    EXPECT_EQ(view.timer, 0);
    EXPECT_TRUE(port.connects.empty());
    EXPECT_EQ(view.result, 0);
}

} // namespace
} // namespace lcr
