// The download from the LCR data server end to end: the download core on the real Isdnport
// and libcapi20, against `pabxsim isdn`'s data server as a process.
#include <gtest/gtest.h>

#include "data_server_fixture.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/core/tlangde_texts.h"
#include "lcr/download/download_core.h"
#include "lcr/download/init_download_logic.h"
#include "lcr/download/data_trans_logic.h"
#include "lcr_fixtures.h"
#include "platform/message_target.h"
#include "remote/statview/shared_messages.h"

namespace lcr {
namespace {

// Keeps what the download core shows, so that a test can read it after the run. Only the timer is
// real: it is set on the window target, whose timer message comes back to the core through the
// fixture's callback.
class ViewOnLoop : public DownloadView {
public:
    explicit ViewOnLoop(platform::MessageTarget &window) : m_window(window) {}
    void SetStatusText(const std::string &text) override { texts.push_back(text); }
    void SetProgress(int percent) override { progress = percent; }
    void ShowRetry(bool shown) override { retry = shown; }
    void PlayAnimation(bool) override {}
    // StartTimer and StopTimer must use the same id, or a timer that the core has stopped would
    // still fire.
    void StartTimer(int ms) override { m_window.setTimer(1, ms); }
    void StopTimer() override { m_window.killTimer(1); }
    void SetStatusIcon(int id) override { icons.push_back(id); }
    void EndDialog(int r) override { result = r; }
    std::vector<std::string> texts;
    std::vector<int> icons;
    // A result of 0 stands for a dialog that has not ended; the pump loops wait for another value
    // or for the retry.
    int progress = 0, result = 0;
    bool retry = false;

private:
    platform::MessageTarget &m_window;
};

class DownloadIsdnTest : public test::LcrDocTest {
protected:
    DownloadIsdnTest() {
        DocumentEnvironment env = Environment(0x600 | 10);
        env.clock = nullptr; // the loop's own time
        doc = std::make_unique<CTarifloadDoc>(env);
        doc->m_strServerNumber = test::kServerNumber;
        // Two providers that the server knows, one it does not, all selected.
        doc->m_pProviderList = {test::Record(0x10, 0xD0, 0x01, "Netz 01"), test::Record(0x11, 0xD0, 0x03, "Netz 02"),
                                test::Record(0x77, 0xD0, 0x01, "Fremd")};
        doc->m_nSelectedProviders = 3;
    }
    // Runs the download until it ends or offers the retry.
    void Download(const std::vector<std::string> &serverSwitches, int keyMode = kKeyModeNormal) {
        // A failed ASSERT leaves only this helper, not the test that called it; the test then goes
        // on with the view's result still 0.
        ASSERT_TRUE(server.Start(serverSwitches));
        ASSERT_NE(port.get(), nullptr);
        ASSERT_EQ(port.get()->Construct(listener.handle(), 0, 0), 1);
        DownloadCore core(*doc, port.get(), window.handle(), keyMode, TlangdeTable(), platform::SystemClock::instance(), view);
        // The window callback reaches the core through m_core, so it is set before OnInitDialog
        // and cleared while the local core still exists. Messages that arrive later are answered
        // with 0.
        m_core = &core;
        core.OnInitDialog();
        EXPECT_TRUE(test::PumpUntil(loop, [&] { return view.result != 0 || view.retry; }));
        m_core = nullptr;
    }

    // Members are destroyed in reverse order: the view goes before the window it refers to, and
    // the loop outlives both targets.
    platform::EventLoop loop;
    test::DataServerProcess server;
    test::RealIsdnport port;
    platform::CallbackTarget listener{"Listener", "", [](const platform::Message &) { return platform::LResult{0}; }};
    DownloadCore *m_core = nullptr;
    platform::CallbackTarget window{"CDownloadDlg", "", [this](const platform::Message &m) -> platform::LResult {
                                        if (!m_core)
                                            return 0;
                                        if (m.id == statview::SharedMessages().capiNotification)
                                            return m_core->OnCapiNotify(m.wParam, m.lParam);
                                        if (m.id == platform::kMsgTimer)
                                            m_core->OnTimer();
                                        return 0;
                                    }};
    ViewOnLoop view{window};
    std::unique_ptr<CTarifloadDoc> doc;
};

TEST_F(DownloadIsdnTest, ImageIsTakenAndCtrlShiftKeepsItInLcrBin) {
    Download({}, kKeyModeSaveFile);
    EXPECT_EQ(view.result, 1);
    // Of the three selected providers the server knows two, hence two charge blocks; the 40 counts
    // the image's providers, not the selected ones.
    EXPECT_EQ(doc->m_nChargeBlocks, 2);
    EXPECT_EQ(doc->m_nProviders, 40);
    EXPECT_EQ(ReadFile(DataFile("lcr.bin")), test::AsString(doc->m_pLcrTable));
    EXPECT_EQ(view.icons, (std::vector<int>{kIconConnected, kIconIdle}));
}

TEST_F(DownloadIsdnTest, AbnormalClearingShowsIsdnportsTextAndRetry) {
    Download({"--data-server-fault", "reason-3495"});
    EXPECT_EQ(view.result, 0);
    EXPECT_TRUE(view.retry);
    EXPECT_TRUE(doc->m_pLcrTable.empty());
    char text[remote::kCapiErrorTextSize] = {};
    // The expected text comes from the port itself, for the code 0x3495 that the server's switch
    // names, so no wording is fixed here.
    port.get()->GetCapiErrorText(0x3495, text);
    EXPECT_EQ(view.texts.back(), text);
}

TEST_F(DownloadIsdnTest, MoreThanTheBufferFailsTheDownload) {
    Download({"--data-server-fault", "too-much"});
    EXPECT_EQ(view.result, 0);
    EXPECT_TRUE(view.retry);
    // Too much data shows the time-out text and offers the retry; the table stays empty, so no
    // part of it reaches the document.
    EXPECT_EQ(view.texts.back(), TlangdeTable().text(kTextTimeOut));
    EXPECT_TRUE(doc->m_pLcrTable.empty());
}

TEST_F(DownloadIsdnTest, HalfAnImageIsRefusedByTheDocument) {
    Download({"--data-server-fault", "hang-up-midway"});
    EXPECT_EQ(view.result, 2);
    EXPECT_TRUE(doc->m_pLcrTable.empty());
}

TEST_F(DownloadIsdnTest, ClearingWithoutDataOffersRetry) {
    Download({"--data-server-fault", "no-data"});
    EXPECT_EQ(view.result, 0);
    EXPECT_TRUE(view.retry);
}

TEST_F(DownloadIsdnTest, FirstStartFetchesOverIsdn) {
    doc->m_pProviderList.clear();
    doc->m_nSelectedProviders = 0;
    ASSERT_TRUE(server.Start({}));
    ASSERT_EQ(port.get()->Construct(listener.handle(), 0, 0), 1);
    InitDownloadLogic first(*doc, port.get(), listener.handle());
    first.OnInitDialog();
    ASSERT_EQ(first.checkedRadio, IDC_VIA_ISDN);
    // OnOk gets the download as a callback that answers 1 for success and 2 for the rest, so a run
    // that stops at the retry, with view.result still 0, counts as 2.
    const int result = first.OnOk([&] {
        DownloadCore core(*doc, port.get(), window.handle(), kKeyModeNormal, TlangdeTable(),
                          platform::SystemClock::instance(), view);
        m_core = &core;
        core.OnInitDialog();
        test::PumpUntil(loop, [&] { return view.result != 0 || view.retry; });
        m_core = nullptr;
        return view.result == 1 ? 1 : 2;
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(doc->m_pProviderList.size(), 40u); // the first provider list, from the image
    // Nothing was selected, so no charge blocks are counted, against 2 in the run with selected
    // providers.
    EXPECT_EQ(doc->m_nChargeBlocks, 0);
}

} // namespace
} // namespace lcr
