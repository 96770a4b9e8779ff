// The data transfer page and the first-download dialog: enabling by Isdnport and by what each
// interface offers, the connection data, the key modes, and the first download's ways.
#include <gtest/gtest.h>

#include <map>

#include "lcr/core/phone_set_interface.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/download/data_trans_dlg.h"
#include "lcr/download/data_trans_logic.h"
#include "lcr/download/download_dlg.h"
#include "lcr/download/init_download_dlg.h"
#include "lcr/view/page_controls.h"
#include "lcr_fixtures.h"
#include "qt_app.h"
#include "remote/pabxsvc/tests/fake_isdnport.h"
#include "ui/dialog_runner.h"
#include "ui/file_chooser.h"

namespace lcr {
namespace {

using namespace controls;

// The interfaces as a script: each word's test result, and what a fetch by the PABX brings.
struct ScriptedInterfaces {
    // A word without an entry tests as 0, which the pages take as an interface that can be
    // offered; a result of 1 disables it.
    std::map<std::uint32_t, int> testResults;
    std::vector<std::uint32_t> configured, fetchedBy;
    // 0 hands fetchedImage to the document; another value is returned with the document untouched.
    int fetchResult = 0;
    test::ByteVector fetchedImage;

    // Each interface made keeps a pointer to this script and the word it was made for, so the
    // script has to outlive the documents that use them. In the fixture it is declared before doc
    // and so is destroyed after it.
    InterfaceFactory Factory() {
        return [this](std::uint32_t word) -> std::unique_ptr<PhoneSetInterfaceClass> {
            struct Scripted : PhoneSetInterfaceClass {
                ScriptedInterfaces *script;
                std::uint32_t word;
                int SendLCRData(CTarifloadDoc &, CTarifloadDoc &) override { return 1; }
                int ReceiveLCRData(CTarifloadDoc &) override { return 1; }
                int RequestLCRDownload(CTarifloadDoc &target) override {
                    script->fetchedBy.push_back(word);
                    // Whoever starts the fetch must have put the document into this mode
                    // beforehand.
                    EXPECT_TRUE(target.m_bLcrMode2);
                    if (script->fetchResult == 0)
                        target.OnNewLCRTable(script->fetchedImage, false);
                    return script->fetchResult;
                }
                // Looks before indexing, since operator[] would add an entry for an unknown word.
                int TestInterface() override { return script->testResults.count(word) ? script->testResults[word] : 0; }
                int ConfigInterface() override {
                    script->configured.push_back(word);
                    return 0;
                }
            };
            auto made = std::make_unique<Scripted>();
            made->script = this;
            made->word = word;
            return made;
        };
    }
};

class DownloadPagesTest : public test::LcrDocTest {
protected:
    // Qt needs its application object before the first widget is made.
    DownloadPagesTest() { TestApp(); }
    // Makes a new document and context, replacing those of the last call, so a page built on them
    // must be gone before Doc is called again. The test with the table of rows meets this because
    // its page lives for one row only.
    CTarifloadDoc &Doc(std::uint32_t features) {
        DocumentEnvironment env = Environment(features);
        env.interfaces = script.Factory();
        doc = std::make_unique<CTarifloadDoc>(env);
        context = std::make_unique<PageContext>(PageContext{*doc, platform::AppProfile::inRegistry("Dravo", "Tarifload"),
                                                            prompter, dialogs, files});
        return *doc;
    }
    // Without Isdnport, queryIsdnport stays an empty function, which is how the pages learn that
    // there is no port. The frame commands are only noted in commands, not run.
    DownloadServices Services(bool withIsdnport) {
        DownloadServices services;
        if (withIsdnport)
            services.queryIsdnport = [this] { return &port; };
        services.frameCommand = [this](int command) { commands.push_back(command); };
        services.keyMode = [] { return kKeyModeNormal; };
        return services;
    }

    ScriptedInterfaces script;
    std::unique_ptr<CTarifloadDoc> doc;
    std::unique_ptr<PageContext> context;
    pabxsvc::testing::FakeIsdnport port;
    ui::ScriptedDialogRunner dialogs;
    ui::ScriptedFileChooser files;
    std::vector<int> commands;
};

// The first argument has to be true for a special mode at all, and the third wins over the second:
// true, true, true gives the save mode.
TEST_F(DownloadPagesTest, KeysAtTheDownloadButtonChooseTheMode) {
    EXPECT_EQ(KeyModeOf(false, false, false), kKeyModeNormal);
    EXPECT_EQ(KeyModeOf(true, true, false), kKeyModeReadFile);
    EXPECT_EQ(KeyModeOf(true, false, true), kKeyModeSaveFile);
    EXPECT_EQ(KeyModeOf(true, true, true), kKeyModeSaveFile);
    EXPECT_EQ(KeyModeOf(false, true, true), kKeyModeNormal);
}

// The first row keeps a usable choice. In the second, CTI tests as 1, so the choice moves to SVC;
// in the third, SVC tests as 1 and the choice moves to CTI.
TEST_F(DownloadPagesTest, TransferPageEnablesWhatIsdnportAndTheInterfacesOffer) {
    struct Row {
        bool isdnport;
        int ctiTest, svcTest;
        std::uint32_t selected, wantSelected;
    } rows[] = {{true, 0, 0, kInterfaceCti, kInterfaceCti},
                {false, 1, 0, kInterfaceCti, kInterfaceSvc},
                {true, 0, 1, kInterfaceSvc, kInterfaceCti}};
    for (const Row &row : rows) {
        script.testResults = {{kInterfaceCti, row.ctiTest}, {kInterfaceSvc, row.svcTest}};
        CTarifloadDoc &d = Doc(kInterfaceCti | kInterfaceSvc | 10);
        // The choice is set before the page is built, because building the page is what tests the
        // interfaces and corrects it.
        d.m_PhoneSetInterface.SetInterface(row.selected);
        const DownloadServices services = Services(row.isdnport);
        CDataTransDlg page(*context, services, nullptr);
        EXPECT_EQ(Find(&page, IDC_DOWNLOAD)->isEnabled(), row.isdnport);
        EXPECT_EQ(Find(&page, IDC_MSN)->isEnabled(), row.isdnport);
        EXPECT_FALSE(Find(&page, IDC_PREFIX)->isEnabled()); // not PABX connected
        EXPECT_EQ(Find(&page, IDC_VIA_CTI)->isEnabled(), row.ctiTest == 0);
        EXPECT_EQ(Find(&page, IDC_CONFIG_CTI)->isEnabled(), row.ctiTest == 0);
        EXPECT_EQ(Find(&page, IDC_VIA_SVC)->isEnabled(), row.svcTest == 0);
        // The correction has to reach the document as well as the radio button.
        EXPECT_EQ(d.m_PhoneSetInterface.Interface(), row.wantSelected);
        EXPECT_TRUE(Find<QRadioButton>(&page, row.wantSelected == kInterfaceCti ? IDC_VIA_CTI : IDC_VIA_SVC)->isChecked());
    }
}

TEST_F(DownloadPagesTest, TransferPageKeepsTheConnectionDataAndRunsTheFrameCommands) {
    CTarifloadDoc &d = Doc(kInterfaceCti | 10);
    const DownloadServices services = Services(true);
    CDataTransDlg page(*context, services, nullptr);
    Find<QCheckBox>(&page, IDC_PABX_CONNECTED)->click();
    EXPECT_TRUE(d.m_bPabxConnected);
    EXPECT_TRUE(Find(&page, IDC_PREFIX)->isEnabled());
    // Five zeros go in and four are kept. setText does not raise editingFinished, so the signal is
    // emitted by hand, as leaving the field would do.
    Find<QLineEdit>(&page, IDC_PREFIX)->setText("00000");
    emit Find<QLineEdit>(&page, IDC_PREFIX)->editingFinished();
    EXPECT_EQ(d.m_strExternPrefix, "0000");
    // Read through a second profile object, so the values must already have been written while the
    // page is still open.
    auto profile = platform::AppProfile::inRegistry("Dravo", "Tarifload");
    EXPECT_EQ(profile.getInt("Preferences", "PABX Connected", 0), 1);
    EXPECT_EQ(profile.getString("Preferences", "Extern Call Prefix"), "0000");
    // Cleared so that the flag seen below can only come from the next click.
    d.SetModifiedFlag(false);
    Find<QCheckBox>(&page, IDC_PABX_DOWNLOAD)->click();
    EXPECT_EQ(d.m_bPabxDownload, false);
    EXPECT_TRUE(d.IsModified());
    Find<QPushButton>(&page, IDC_READ)->click();
    Find<QPushButton>(&page, IDC_SEND)->click();
    // The page passes on the frame's command numbers in the order of the clicks, read first,
    // rather than doing the transfers itself.
    EXPECT_EQ(commands, (std::vector<int>{32774, 32772}));
    Find<QPushButton>(&page, IDC_CONFIG_CTI)->click();
    EXPECT_EQ(script.configured, std::vector<std::uint32_t>{kInterfaceCti});
    // A call from outside is ignored.
    page.Logic().OnCapiNotify(remote::MakeCapiNotification(remote::CapiEvent::IncomingCall, 2), 0x303);
    // The entry under 0x303, the notification's lParam, shows that the page dealt with this very
    // call at the port.
    EXPECT_EQ(port.connectionParameters.count(0x303), 1u);
}

TEST_F(DownloadPagesTest, DownloadButtonRunsTheDownloadDialog) {
    Doc(kInterfaceCti | 10);
    const DownloadServices services = Services(true);
    CDataTransDlg page(*context, services, nullptr);
    bool ran = false;
    // The answer is queued first, since the click runs the dialog before it returns. The cast
    // gives null for a dialog of another class.
    dialogs.Queue(2, [&](QDialog &dialog) { ran = dynamic_cast<CDownloadDlg *>(&dialog) != nullptr; });
    Find<QPushButton>(&page, IDC_DOWNLOAD)->click();
    EXPECT_TRUE(ran);
}

TEST_F(DownloadPagesTest, FirstDownloadOffersIsdnWhenIsdnportIsThere) {
    Doc(kInterfaceCti | kInterfaceSvc | 10);
    const DownloadServices services = Services(true);
    CInitDownloadDlg dialog(*doc, services, dialogs);
    EXPECT_EQ(dialog.Logic().checkedRadio, IDC_VIA_ISDN);
    EXPECT_TRUE(Find<QRadioButton>(&dialog, IDC_VIA_ISDN)->isChecked());
    EXPECT_FALSE(Find(&dialog, IDC_PREFIX)->isEnabled());
    Find<QCheckBox>(&dialog, IDC_PABX_CONNECTED)->click();
    EXPECT_TRUE(Find(&dialog, IDC_PREFIX)->isEnabled());
    Find<QLineEdit>(&dialog, IDC_INIT_SERVER_NUMBER)->setText("0190123");
    int downloads = 0;
    dialogs.Queue(1, [&](QDialog &d) { downloads += dynamic_cast<CDownloadDlg *>(&d) != nullptr; });
    // accept runs the download dialog, and the queued answer 1 leads to this dialog's own result
    // of 1. The number typed is then found in the document and in the registry.
    dialog.accept();
    EXPECT_EQ(downloads, 1);
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(doc->m_strServerNumber, "0190123");
    EXPECT_TRUE(doc->m_bPabxConnected);
    EXPECT_EQ(platform::AppProfile::inRegistry("Dravo", "Tarifload").getString("Preferences", "LCR Server Number"),
              "0190123");
}

TEST_F(DownloadPagesTest, FirstDownloadWithoutIsdnportLetsThePabxFetch) {
    script.fetchedImage = test::Image({{0x33, 0xD0, "Netz"}}, {test::ChargeBlock(0x33, 0xD0)});
    Doc(kInterfaceCti | kInterfaceSvc | 10);
    doc->m_PhoneSetInterface.SetInterface(kInterfaceSvc);
    const DownloadServices services = Services(false);
    CInitDownloadDlg dialog(*doc, services, dialogs);
    EXPECT_FALSE(Find(&dialog, IDC_VIA_ISDN)->isEnabled());
    EXPECT_FALSE(Find(&dialog, IDC_MSN)->isEnabled());
    EXPECT_TRUE(Find<QRadioButton>(&dialog, IDC_VIA_SVC)->isChecked());
    // The document and the radio button start on SVC; the click moves to CTI, and fetchedBy then
    // proves that accept uses the new choice.
    Find<QRadioButton>(&dialog, IDC_VIA_CTI)->click();
    dialog.accept();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(script.fetchedBy, std::vector<std::uint32_t>{kInterfaceCti});
    EXPECT_EQ(doc->m_pLcrTable, script.fetchedImage);
    EXPECT_FALSE(doc->m_pProviderList.empty());

    script.fetchResult = 1;
    // A failed fetch, here 1, has to end the dialog with 2.
    CInitDownloadDlg failing(*doc, services, dialogs);
    failing.accept();
    EXPECT_EQ(failing.result(), 2);
}

TEST_F(DownloadPagesTest, FirstDownloadWithNoWayDisablesOk) {
    // The word 10 names neither CTI nor SVC, and there is no port, so nothing is left to download
    // with.
    Doc(10);
    const DownloadServices services = Services(false);
    CInitDownloadDlg dialog(*doc, services, dialogs);
    EXPECT_FALSE(Find(&dialog, IDC_INIT_OK)->isEnabled());
}

TEST_F(DownloadPagesTest, ConnectionDialogEnablesThePrefixByItsCheck) {
    CConnectionDlg dialog({false, "0", "12"});
    EXPECT_FALSE(Find(&dialog, IDC_PREFIX)->isEnabled());
    Find<QCheckBox>(&dialog, IDC_PABX_CONNECTED)->click();
    EXPECT_TRUE(Find(&dialog, IDC_PREFIX)->isEnabled());
    const ConnectionData data = dialog.Data();
    EXPECT_TRUE(data.pabxConnected);
    // The prefix given to the dialog survives the time its field was disabled.
    EXPECT_EQ(data.prefix, "0");
    EXPECT_EQ(data.msn, "12");
}

} // namespace
} // namespace lcr
