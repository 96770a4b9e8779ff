// The two settings pages as widgets: they show the document, write changes back, enable
// by the rules, and the base page's clock runs on the document's clock.
#include <gtest/gtest.h>

#include "lcr/core/tarifload_doc.h"
#include "lcr/settings/base_settings_dlg.h"
#include "lcr/settings/settings_dlg.h"
#include "lcr/view/page_controls.h"
#include "lcr_fixtures.h"
#include "qt_app.h"
#include "ui/dialog_runner.h"
#include "ui/file_chooser.h"

namespace lcr {
namespace {

using namespace controls;

// Gives both pages a context with scripted dialogs and file choices, so no test waits for a user.
// The context refers to doc, dialogs and files, which are therefore declared before it.
class SettingsPagesTest : public test::LcrDocTest {
protected:
    SettingsPagesTest()
        : doc(Environment()), context{doc, platform::AppProfile::inRegistry("Dravo", "Tarifload"), prompter, dialogs, files} {
        // Qt needs its application object before the first widget; the tests build their pages
        // only after this constructor.
        TestApp();
    }
    CTarifloadDoc doc;
    ui::ScriptedDialogRunner dialogs;
    ui::ScriptedFileChooser files;
    PageContext context;
};

TEST_F(SettingsPagesTest, SettingsPageShowsTheDocumentAndWritesChangesBack) {
    doc.m_strServerNumber = "0190";
    doc.m_nTotalFallbackDepth = 2;
    // Set before the page is built, because the page takes its first state from the document.
    doc.m_bLcrEnabled = false;
    CSettingsDlg page(context, nullptr);
    EXPECT_GT(page.m_cxPage, 0);
    EXPECT_EQ(Find<QLineEdit>(&page, IDC_SERVER_NUMBER)->text(), "0190");
    EXPECT_EQ(Find<QLabel>(&page, IDC_SERVICE_NAME)->text(), QString::fromUtf8(kDefaultServiceName));
    EXPECT_FALSE(Find(&page, IDC_SERVER_NUMBER)->isEnabled());
    // A real click, so that the path from the widget's signal to the document and back to the
    // enabling is covered.
    Find<QRadioButton>(&page, IDC_LCR_ON)->click();
    EXPECT_TRUE(doc.m_bLcrEnabled);
    EXPECT_TRUE(Find(&page, IDC_SERVER_NUMBER)->isEnabled());
    // Raising the carrier depth above the total of 2 pulls the total along in the document and in
    // its spin box; the quotient is then (4 + 4 - 1) / 4 = 1.
    Find<QSpinBox>(&page, IDC_CARRIER_DEPTH)->setValue(4);
    EXPECT_EQ(doc.m_nTotalFallbackDepth, 4);
    EXPECT_EQ(Find<QSpinBox>(&page, IDC_TOTAL_DEPTH)->value(), 4);
    EXPECT_EQ(Find<QLabel>(&page, IDC_QUOTIENT)->text(), "1");
    // Changed behind the page's back: the field follows only once OnUpdate reads the document
    // again.
    doc.m_strCarrierPrefix = "11";
    page.OnUpdate(0);
    EXPECT_EQ(Find<QLineEdit>(&page, IDC_CARRIER_PREFIX)->text(), "11");
}

TEST_F(SettingsPagesTest, BasePageEnablesTheRmaTextsAndRunsItsClock) {
    // The last two terms add ten hours and five minutes to the starting instant.
    clock.setEpochMs(1766102400000 + 3600000LL * 10 + 60000 * 5);
    CBaseSettingsDlg page(context, nullptr);
    EXPECT_FALSE(Find(&page, IDC_RMA1)->isEnabled());
    Find<QCheckBox>(&page, IDC_RMA_ENABLED)->click();
    EXPECT_TRUE(doc.m_bRmaEnabled);
    EXPECT_TRUE(Find(&page, IDC_RMA3)->isEnabled());
    Find<QLineEdit>(&page, IDC_RMA2)->setText("Zweite");
    // setText does not emit editingFinished, which normally comes with Return or the loss of
    // focus, so the test emits it.
    emit Find<QLineEdit>(&page, IDC_RMA2)->editingFinished();
    EXPECT_EQ(doc.m_strRma2, "Zweite");
    clock.advance(60000);
    // Called directly instead of waiting for a timer to fire; the test clock has just moved on by
    // one minute.
    page.OnTimer();
    // The expected text comes from the same clock in local time, so the test holds in whatever
    // zone it runs.
    const platform::WallTime now = clock.localNow();
    char expected[8];
    std::snprintf(expected, sizeof expected, "%02d:%02d", now.hour, now.minute);
    EXPECT_EQ(Find<QLabel>(&page, IDC_NOW_TIME)->text().toStdString(), expected);
    EXPECT_EQ(doc.m_dtNow.minute, now.minute);
}

} // namespace
} // namespace lcr
