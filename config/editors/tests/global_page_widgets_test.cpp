// The global pages as the program shows them: made by the factory, their controls,
// what the user types reaching the configuration, and their rules on screen.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

#include "config/app/profile_settings.h"
#include "config/controls/spin_num.h"
#include "config/editor/object_editor_factory.h"
#include "config/editors/form_editor.h"
#include "config/editors/global_page_widgets.h"
#include "config/editors/transfer_page.h"
#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/records/global.h"
#include "data/records/lcr.h"
#include "data/records/ports.h"
#include "ui/tests/picture.h"
#include "ui/tests/qt_app.h"

using namespace editors;

namespace {

// The transfer and PIN commands append their name to ran, so a test can read which one a button
// started and in what order. The two settings dialogs answer true without opening anything, so no
// test waits for a user, and the beep leaves no entry.
class RecordingCommands final : public TransferCommands {
public:
    std::vector<std::string> ran;
    void OnFileRxCfg() override { ran.push_back("RxCfg"); }
    void OnFileRxDialInd() override { ran.push_back("RxDialInd"); }
    void OnFileRxLcr() override { ran.push_back("RxLcr"); }
    void OnFileRxDialName() override { ran.push_back("RxDialName"); }
    void DoRxAws() override { ran.push_back("RxAws"); }
    void DoTxCfg() override { ran.push_back("TxCfg"); }
    void OnFileTxDialInd() override { ran.push_back("TxDialInd"); }
    void DoTxLcr() override { ran.push_back("TxLcr"); }
    void DoTxDialName() override { ran.push_back("TxDialName"); }
    void DoPinChange() override { ran.push_back("PinChange"); }
    bool OpenLinkSettings() override { return true; }
    bool OpenServiceSettings() override { return true; }
    void BeepHand() override {}
};

// The type goes into the top byte and the lower 24 bits stay zero: 3 gives 0x03000000 and 113
// gives 0x71000000. The cast stands before the shift so that a type from 128 up cannot overflow a
// signed int.
constexpr std::uint32_t IdOfType(int type) { return static_cast<std::uint32_t>(type) << 24; }

// The order of the members matters. The scope takes the context declared just above it, and page
// comes last so that it is destroyed first, while the records, settings and commands it was made
// on still exist.
class GlobalPageWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        // Type 6 is the number the module page counts its model buttons from, so it stands for the
        // first model.
        context.DerivatToProperties(6);
        // The registration hands out pointers to this fixture's own members, so it is repeated for
        // each test. The lambda reads serviceLayer when it is called instead of copying it now,
        // which lets a test switch the layer off later and open the page again.
        RegisterGlobalPages({&settings, &commands, [this] { return serviceLayer; }});
    }
    // Makes the page for a type, loads it and returns it as a form. The fixture holds one page at
    // a time: the next Open deletes the previous one, so a reference from an earlier call must not
    // be used after it.
    FormPage &Open(int type)
    {
        page.reset(CreateObjectDialog(data, IdOfType(type), true, "", nullptr));
        auto *form = dynamic_cast<FormPage *>(page.get());
        EXPECT_NE(form, nullptr) << "type " << type;
        // Loading here puts the record's values into the controls, so a test sets the records
        // before it calls Open.
        form->MoveDialog(CDlgP::kLoad);
        return *form;
    }

    EditionContext context;
    ScopedEditionContext scope{context};
    ProfileSettings settings;
    RecordingCommands commands;
    bool serviceLayer = true;
    CData_All data;
    std::unique_ptr<QWidget> page;
};

// One control that a page must have. A null caption means that the control has to exist but its
// text is not compared.
struct ControlCase {
    int type;
    int id;
    const char *caption;
};

TEST_F(GlobalPageWidgetsTest, EveryPageHasItsControls)
{
    const ControlCase cases[] = {
        {113, 5400, "Daten aus der TK-Anlage lesen"}, {113, 5401, "Daten zur TK-Anlage senden"},
        {113, 5407, "Zugangs PIN ändern"}, {113, 5421, nullptr}, {113, 5422, nullptr}, {113, 5405, nullptr},
        {113, 5406, nullptr}, {113, 5430, nullptr},
        {3, 3015, "Music On Hold"}, {3, 3016, nullptr}, {3, 3019, nullptr}, {3, 3007, nullptr}, {3, 3009, nullptr},
        {3, 3011, nullptr}, {3, 3012, nullptr}, {3, 3023, nullptr}, {3, 3024, nullptr}, {3, 3002, nullptr},
        {3, 3135, nullptr}, {3, 3032, nullptr}, {3, 3034, nullptr}, {3, 3033, nullptr}, {3, 3041, nullptr},
        {4, 3071, nullptr}, {4, 3072, nullptr}, {4, 3082, nullptr}, {4, 3084, nullptr}, {4, 3091, nullptr},
        {4, 3094, nullptr}, {4, 3051, nullptr}, {4, 3053, nullptr}, {4, 3086, nullptr}, {4, 3087, nullptr},
        {4, 3088, nullptr}, {4, 3061, nullptr}, {4, 3062, nullptr},
        {5, 3104, nullptr}, {5, 3107, nullptr}, {5, 3110, nullptr}, {5, 3122, nullptr}, {5, 3124, nullptr},
        {5, 3126, nullptr}, {5, 3127, "immer aktiv"}, {5, 3131, nullptr},
        {30, 2400, "Call by Call"},
        {2, 3151, nullptr}, {2, 3157, nullptr}, {2, 3161, nullptr}, {2, 3166, nullptr}, {2, 3171, nullptr},
        {2, 3176, nullptr}, {2, 3180, nullptr},
    };
    // The page is built anew for each row, so no row depends on what an earlier one left in the
    // controls.
    for (const ControlCase &c : cases) {
        FormPage &form = Open(c.type);
        ASSERT_NE(form.Form().Control(c.id), nullptr) << "type " << c.type << " control " << c.id;
        if (c.caption) {
            EXPECT_EQ(form.Form().Caption(c.id), c.caption);
        }
    }
    // These lengths stop the typing in the edit itself. Where the page logic checks the same field
    // on saving, the numbers must agree: two characters for 3023 and 3024, six for 3032 and 3086,
    // ten for 3041.
    const struct {
        int type;
        int id;
        int limit;
    } limits[] = {{3, 3023, 2},  {3, 3024, 2},  {3, 3032, 6},  {3, 3041, 10}, {4, 3086, 6},
                  {4, 3088, 6},  {5, 3122, 20}, {5, 3124, 20}, {5, 3126, 20}};
    for (const auto &l : limits)
        EXPECT_EQ(Open(l.type).Form().ControlAs<QLineEdit>(l.id)->maxLength(), l.limit) << l.id;
    FormPage &rma = Open(5);
    // Hours run from 0 to 23 and minutes from 0 to 59. With wrapping on, a step up from 23 arrives
    // at 0 instead of stopping.
    for (auto [id, maximum] : {std::pair{3107, 23}, std::pair{3110, 59}}) {
        auto *spin = rma.Form().ControlAs<CSpinButtonCtrl_Num>(id);
        ASSERT_NE(spin, nullptr) << id;
        EXPECT_EQ(spin->minimum(), 0);
        EXPECT_EQ(spin->maximum(), maximum);
        EXPECT_EQ(spin->Digits(), 2);
        EXPECT_TRUE(spin->wrapping());
    }
    FormPage &global = Open(3);
    EXPECT_EQ(global.Form().ControlAs<QLineEdit>(3032)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(global.Form().Combo(3002)->count(), 11);
    EXPECT_EQ(Open(4).Form().Combo(3087)->itemText(0), QStringLiteral("1/1000"));
    // Eight items cover the values 0 to 7, the same count the page logic's RmaTypeItems() must
    // have.
    EXPECT_EQ(Open(5).Form().Combo(3104)->count(), 8);
}

// The pages are opened one after another on the same document, and each save is checked in the
// record itself, not in the control.
TEST_F(GlobalPageWidgetsTest, TypedValuesReachTheRecords)
{
    FormPage &global = Open(3);
    global.Form().ControlAs<QLineEdit>(3032)->setText("1234");
    // Item 1 stands for the prefix "0". Item 0 is the empty prefix, so the index is one ahead of
    // the digit.
    global.Form().Combo(3002)->setCurrentIndex(1);
    ASSERT_TRUE(global.MoveDialog(CDlgP::kSave));
    // A shorter PIN is filled with zeros on the left up to six digits: "1234" becomes "001234".
    EXPECT_EQ(data.Global().sPinExt, "001234");
    EXPECT_EQ(data.Global().sDialPre, "0");
    SavePicture(global, "page_global");

    // The record's 255 and the list's item 10 mean the same choice. Loading turns 255 into index
    // 10 here, and the save below must turn index 10 back into 255 and not store the 10.
    data.Global().iPayRecordMsnHideOut = 255;
    FormPage &pay = Open(4);
    EXPECT_EQ(pay.Form().Combo(3082)->currentIndex(), 10);
    pay.Form().Combo(3084)->setCurrentIndex(10);
    ASSERT_TRUE(pay.MoveDialog(CDlgP::kSave));
    EXPECT_EQ(data.Global().iPayRecordMsnHideIn, 255);
    SavePicture(pay, "page_global_pay");

    FormPage &lcr = Open(30);
    lcr.Form().ControlAs<QCheckBox>(2400)->setChecked(true);
    ASSERT_TRUE(lcr.MoveDialog(CDlgP::kSave));
    EXPECT_EQ(data.LcrGlobal().fLcrCallByCall, 1);
    SavePicture(lcr, "page_lcr_global");
}

TEST_F(GlobalPageWidgetsTest, AListThatCannotShowTheStoredValueKeepsIt)
{
    // Values a PABX may send beyond the lists' items: passing the page must not change them.
    data.Global().ePayFactExp = 9;
    // The list has the items 0 to 7, so 12 has no item and the combo box shows index -1.
    data.Global().eRmaType = 12;
    FormPage &pay = Open(4);
    EXPECT_EQ(pay.Form().Combo(3087)->currentIndex(), -1);
    // Nothing was chosen, so the save meets index -1. It has to leave the field alone: writing the
    // index would replace the 9 by -1.
    ASSERT_TRUE(pay.MoveDialog(CDlgP::kSave));
    FormPage &rma = Open(5);
    EXPECT_EQ(rma.Form().Combo(3104)->currentIndex(), -1);
    ASSERT_TRUE(rma.MoveDialog(CDlgP::kSave));
    EXPECT_EQ(data.Global().ePayFactExp, 9);
    EXPECT_EQ(data.Global().eRmaType, 12);

    // Keeping the old value must not block a real choice. Once an item is selected, its index
    // replaces the stored 12.
    rma.Form().Combo(3104)->setCurrentIndex(7);
    ASSERT_TRUE(rma.MoveDialog(CDlgP::kSave));
    EXPECT_EQ(data.Global().eRmaType, 7);
}

TEST_F(GlobalPageWidgetsTest, PagesEditTheRecordsOfTheDocumentNowOpen)
{
    // A new document, an opened one and a transfer's result replace the records the
    // pages were made on; the pages live on and must edit the new ones.
    const struct {
        // One row for each page: set changes a field in the new document, and control is where
        // that change must appear after loading. The setters capture nothing, which is what lets
        // them be stored as plain function pointers.
        int type;
        void (*set)(CData_All &);
        int control;
        const char *text; // the edit's text; null: the button is checked
    } cases[] = {
        {3, [](CData_All &d) { d.Global().sMsnLocal = "0891"; }, 3041, "0891"},
        {4, [](CData_All &d) { d.Global().sPayStr = "CHF"; }, 3088, "CHF"},
        {5, [](CData_All &d) { d.Global().sRmaMsnExt = "0401"; }, 3122, "0401"},
        {30, [](CData_All &d) { d.LcrGlobal().fLcrCallByCall = 1; }, 2400, nullptr},
        {2, [](CData_All &d) { d.Modul().eModulType[1] = 4; }, 3175, nullptr},
    };
    for (const auto &c : cases) {
        // The page is opened on an empty document before the prepared one is assigned. The
        // expected value can therefore come only from the second load, not from the one inside
        // Open.
        data = CData_All();
        FormPage &form = Open(c.type);
        CData_All next;
        c.set(next);
        data = next;
        ASSERT_TRUE(form.MoveDialog(CDlgP::kLoad));
        if (c.text)
            EXPECT_EQ(form.Form().ControlAs<QLineEdit>(c.control)->text().toStdString(), c.text);
        else
            EXPECT_TRUE(form.Form().ControlAs<QAbstractButton>(c.control)->isChecked()) << "type " << c.type;
    }

    // The loop proves the reading direction. This part proves that a save, too, goes to the
    // records that are in the document after the exchange.
    FormPage &global = Open(3);
    data = CData_All();
    ASSERT_TRUE(global.MoveDialog(CDlgP::kLoad));
    global.Form().ControlAs<QLineEdit>(3041)->setText("0711");
    ASSERT_TRUE(global.MoveDialog(CDlgP::kSave));
    EXPECT_EQ(data.Global().sMsnLocal, "0711");
}

TEST_F(GlobalPageWidgetsTest, EmptyingTheRemoteNumbersClearsAlwaysActiveAtOnce)
{
    // Both the number and the flag are set before Open, because the box is ticked and enabled only
    // when a remote number exists.
    data.Global().sRmaMsnExt = "0301234";
    data.Global().fRmaAllways = 1;
    FormPage &rma = Open(5);
    page->show();
    auto *allways = rma.Form().ControlAs<QCheckBox>(3127);
    ASSERT_TRUE(allways->isChecked());
    ASSERT_TRUE(allways->isEnabled());
    auto *number = rma.Form().ControlAs<QLineEdit>(3122);
    number->setText("");
    // In Qt, setText() sends textChanged but not textEdited, which is reserved for input by the
    // user. The signal is sent by hand so that the page reacts as it does to typing.
    emit number->textEdited(QString());
    // No load or save lies between the edit and these checks, so the rule has to act on the signal
    // alone.
    EXPECT_FALSE(allways->isChecked());
    EXPECT_FALSE(allways->isEnabled());
    SavePicture(rma, "page_global_rma");
}

TEST_F(GlobalPageWidgetsTest, ModulClicksFollowTheRulesAndSave)
{
    FormPage &modul = Open(2);
    page->show();
    // Button 3161 is the first slot's kind 0. click() toggles the button and sends the same
    // signals as a mouse click.
    modul.Form().ControlAs<QRadioButton>(3161)->click();
    EXPECT_TRUE(modul.Form().ControlAs<QRadioButton>(3161)->isChecked());
    ASSERT_TRUE(modul.MoveDialog(CDlgP::kSave));
    EXPECT_EQ(data.Modul().eModulType[0], 0);
    SavePicture(modul, "page_modul");
}

TEST_F(GlobalPageWidgetsTest, DataExchangeRunsWithTheMediumShown)
{
    settings.m_iMedia = 0;
    FormPage &transfer = Open(113);
    // The page must be shown first: isVisible() is false for any child of a hidden window, so the
    // check on 5430 would otherwise pass without proving anything.
    page->show();
    EXPECT_TRUE(transfer.Form().Control(5421)->isEnabled());
    EXPECT_FALSE(transfer.Form().Control(5430)->isVisible());
    // setChecked() sends toggled but not clicked. The new medium must still be in the settings
    // once the command has run, which the change of m_iMedia from 0 to 1 shows.
    transfer.Form().ControlAs<QRadioButton>(5422)->setChecked(true);
    transfer.Form().ControlAs<QAbstractButton>(5400)->click();
    EXPECT_EQ(settings.m_iMedia, 1);
    // The test ends here if nothing ran, because front() on an empty vector is undefined.
    ASSERT_FALSE(commands.ran.empty());
    EXPECT_EQ(commands.ran.front(), "RxCfg");
    SavePicture(transfer, "page_transfer");

    // The registered lambda sees this change at the next Open, so no new registration is needed.
    // Without the service layer the controls 5421 and 5406 must be greyed.
    serviceLayer = false;
    FormPage &linkOnly = Open(113);
    page->show();
    EXPECT_FALSE(linkOnly.Form().Control(5421)->isEnabled());
    EXPECT_FALSE(linkOnly.Form().Control(5406)->isEnabled());
}

} // namespace
