/*
 * Checks the dialogs for signal inputs and switch contacts, partly through their widgets and
 * partly through the logic objects alone. Clicking an assignment must enable the boxes that belong
 * to it, and accepting must write the controls back to the record. The two records are tied
 * together: an input stores the number of the contact it reports to, so saving a contact also
 * changes inputs. Record values and capabilities are set before the dialog is built or Load is
 * called, since both read them at that point.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "config/dialogs/signal_in_dialog.h"
#include "config/dialogs/signal_out_dialog.h"
#include "config/dialogs/tests/dialog_fixture.h"
#include "data/object_id.h"
#include "data/records/end_points.h"
#include "data/records/signal_contacts.h"
#include "ui/tests/picture.h"

namespace dialogs::test {
namespace {

using In = SignalInLogic;
using Out = SignalOutLogic;

constexpr std::uint32_t kInput1 = ObjectId::MakeEntry(ObjType::SignalIn, 1);
constexpr std::uint32_t kInput2 = ObjectId::MakeEntry(ObjType::SignalIn, 2);

// The optional third value is the input limit of an edit. For the run of member boxes the first
// and the last, kMember1 + 7, stand for all eight.
constexpr ControlRow kInControls[] = {
    {In::kVariantBox, "Variante"}, {In::kOff, "Aus"}, {In::kInternal, "Intern"}, {In::kExternal, "Extern"},
    {In::kReportBox, "Meldesignalisierung"}, {In::kMsnIntSig, "Interne Rufnummer"},
    {In::kBoxBox, "Anrufbeantworter"}, {In::kMsnIntBox, "Interne Rufnummer"},
    {In::kDurationBox, "Signalisierungsdauer"}, {In::kTimerCall, "Sekunden", 2},
    {In::kInternBox, "Interne Zuordnung"}, {In::kMemberTitle, "Teilnehmerliste"}, {In::kMember1, "1"},
    {In::kMember1 + 7, "8"},
    {In::kExternBox, "Externe Zuordnung"}, {In::kMsnExt1, "Rufnummer 1", 20}, {In::kMsnExt2, "Rufnummer 2", 20},
};

TEST_F(DialogTest, SignalInEnablesItsBoxesByVariantAndSavesThem)
{
    DoorIntercoms();
    Subscribers({"10", "11", "12"});
    auto &input = RecordAt<CData_SignalIn>(kInput1);
    CDlg_SignalIn dialog(Data(), input, "Eingang 1", nullptr, &prompter);
    editors::ControlForm &form = dialog.Form();
    ExpectControls(form, kInControls);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Rufverteilung : Eingang 1"));

    struct Expect {
        int button;
        bool shared, internal, external;
    };
    // kOff comes last on purpose: the boxes were enabled by the two variants before it, so the
    // check sees them being switched off and not merely starting out disabled.
    for (const Expect &e : {Expect{In::kInternal, true, true, false}, Expect{In::kExternal, true, false, true},
                            Expect{In::kOff, false, false, false}}) {
        SCOPED_TRACE(e.button);
        form.ControlAs<QRadioButton>(e.button)->click();
        EXPECT_EQ(form.Control(In::kMsnIntSig)->isEnabled(), e.shared);
        EXPECT_EQ(form.Control(In::kMsnIntBox)->isEnabled(), e.shared);
        EXPECT_EQ(form.Control(In::kTimerCall)->isEnabled(), e.shared);
        // One member box and the second external number serve as samples for their whole group.
        EXPECT_EQ(form.Control(In::kMember1 + 5)->isEnabled(), e.internal);
        EXPECT_EQ(form.Control(In::kMsnExt2)->isEnabled(), e.external);
    }

    // The loop ended on kOff, so the internal variant is chosen again before its fields are
    // filled.
    form.ControlAs<QRadioButton>(In::kInternal)->click();
    form.Combo(In::kMsnIntSig)->setCurrentText(QStringLiteral("11"));
    form.Combo(In::kMsnIntBox)->setCurrentText(QStringLiteral("12"));
    form.Combo(In::kMember1 + 2)->setCurrentText(QStringLiteral("10"));
    form.ControlAs<QLineEdit>(In::kTimerCall)->setText(QStringLiteral("45"));
    form.ControlAs<QLineEdit>(In::kMsnExt2)->setText(QStringLiteral("0897"));
    SavePicture(dialog, "CDlg_SignalIn");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Button ids are not stored as such: kInternal is saved as variant 1.
    EXPECT_EQ(input.eSignalInVariant, 1);
    EXPECT_EQ(input.sMsnIntSig, "11");
    EXPECT_EQ(input.sMsnIntBox, "12");
    // Control kMember1 + 2 maps to array index 2; the external numbers likewise count from 0, so
    // kMsnExt2 lands in index 1.
    EXPECT_EQ(input.sMsnInt[2], "10");
    EXPECT_EQ(input.iTimerCall, 45);
    EXPECT_EQ(input.sMsnExt[1], "0897");
}

TEST_F(DialogTest, SignalInMemberListsExcludeEachOthersNumbers)
{
    DoorIntercoms();
    Subscribers({"10", "11", "12"});
    auto &input = RecordAt<CData_SignalIn>(kInput2);
    input.sMsnInt = {"12", "", "", "", "", "", "", ""};
    SignalInLogic logic(Data(), input);
    logic.Load(context.props);
    // The exclusion is worked out when a member gets the focus, so without this call list 1 would
    // not be narrowed to what member 0 leaves over.
    logic.OnMemberFocus(1);
    for (const ComboEntry &entry : logic.m_members.lists[1].entries)
        EXPECT_NE(entry.text, QStringLiteral("12"));
    // The empty entry, "10" and "11" remain; "12" is held by member 0. The count guards against a
    // loop that passes because the list is empty.
    EXPECT_EQ(logic.m_members.lists[1].entries.size(), 3u);
}

constexpr ControlRow kOutControls[] = {
    {Out::kVariantBox, "Zuordnung"}, {Out::kNone, "Keine Funktion"}, {Out::kSwitch, "Ein- / Ausschalter (Taster)"},
    {Out::kReport, "Meldeausgang"}, {Out::kAnnounce, "Ansage"},
    {Out::kSecondBell, "Interner Teilnehmer (Zweitklingel)"},
    {Out::kCentralBell, "Externe Rufnummer (Zentralklingel)"}, {Out::kTfeBell, "TFE (Klingel)"},
    {Out::kDurationBox, "Signalisierungsdauer"}, {Out::kTimerSwitch, "Sekunden", 3},
    {Out::kReportBox, "Meldeeingang"}, {Out::kSignalIn, ""}, {Out::kInternBox, "Interne Zuordnung"},
    {Out::kMsnInt, ""}, {Out::kExternBox, "Externe Rufnummer"}, {Out::kMsnExt, ""},
    {Out::kTfeBox, "TFE Klingel"}, {Out::kTfeList, ""},
};

// Adds a lookup of switch contacts by their number to the common fixture.
class SignalOutTest : public DialogTest {
protected:
    // Sets up the door intercoms and then returns the contact numbered n, so a test calls it once
    // and keeps the reference. The record stays owned by Data().
    CData_SignalOut &Contact(int n)
    {
        DoorIntercoms();
        // The walk uses a position kept inside the collection, and the cast skips entries that are
        // not switch contacts.
        for (CData *item = Data().Signals().GetFirst(); item; item = Data().Signals().GetNext())
            if (auto *contact = dynamic_cast<CData_SignalOut *>(item); contact && contact->Number() == n)
                return *contact;
        // A reference cannot be null, so a number that is not found ends the test with an
        // exception.
        throw std::runtime_error("no switch contact");
    }
};

TEST_F(SignalOutTest, EnablesEachListWithItsAssignment)
{
    CDlg_SignalOut dialog(Data(), Contact(1), "Kontakt 1", nullptr, &prompter);
    editors::ControlForm &form = dialog.Form();
    ExpectControls(form, kOutControls);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Schaltkontakt : Kontakt 1"));
    EXPECT_EQ(form.Combo(Out::kSignalIn)->count(), 3); // "", "1", "2"

    struct Expect {
        int button;
        // The underscore is there because extern is a C++ keyword.
        bool duration, report, intern, extern_, tfe;
    };
    // The duration belongs to two assignments, kSwitch and kReport; each of the lists belongs to
    // exactly one, and kNone and kAnnounce use none of them.
    const Expect cases[] = {
        {Out::kNone, false, false, false, false, false},      {Out::kSwitch, true, false, false, false, false},
        {Out::kReport, true, true, false, false, false},      {Out::kAnnounce, false, false, false, false, false},
        {Out::kSecondBell, false, false, true, false, false}, {Out::kCentralBell, false, false, false, true, false},
        {Out::kTfeBell, false, false, false, false, true},
    };
    for (const Expect &e : cases) {
        // Names the failing case by the button's caption, which reads better than its id.
        SCOPED_TRACE(form.Caption(e.button));
        form.ControlAs<QRadioButton>(e.button)->click();
        EXPECT_EQ(form.Control(Out::kTimerSwitch)->isEnabled(), e.duration);
        EXPECT_EQ(form.Control(Out::kSignalIn)->isEnabled(), e.report);
        EXPECT_EQ(form.Control(Out::kMsnInt)->isEnabled(), e.intern);
        EXPECT_EQ(form.Control(Out::kMsnExt)->isEnabled(), e.extern_);
        EXPECT_EQ(form.Control(Out::kTfeList)->isEnabled(), e.tfe);
    }
    SavePicture(dialog, "CDlg_SignalOut");
}

TEST_F(SignalOutTest, TheLaterAssignmentsNeedTheCapability)
{
    // Must precede Load, which takes the capabilities and decides from them which assignments can
    // be chosen.
    context.props.m_fSignalOutTfe = 0;
    SignalOutLogic logic(Data(), Contact(2));
    logic.Load(context.props);
    for (int id : {Out::kNone, Out::kSwitch, Out::kReport})
        EXPECT_TRUE(logic.State().IsEnabled(id));
    for (int id : {Out::kAnnounce, Out::kSecondBell, Out::kCentralBell, Out::kTfeBell})
        EXPECT_FALSE(logic.State().IsEnabled(id));
}

// Follows a link from input 2 to input 1 and then to no input, each time through a fresh dialog on
// the same contact.
TEST_F(SignalOutTest, OkLinksTheChosenSignalInputAndStoresTheLinkedIds)
{
    CData_SignalOut &contact = Contact(3);
    auto &input1 = RecordAt<CData_SignalIn>(kInput1);
    auto &input2 = RecordAt<CData_SignalIn>(kInput2);
    // The link lives in the input and not in the contact: input 2 names contact 3, and the dialog
    // has to find it from there and preselect "2".
    input2.iSignalOut = 3;
    contact.eSignalOutVariant = Out::kVariantReport;
    CDlg_SignalOut dialog(Data(), contact, "", nullptr, &prompter);
    editors::ControlForm &form = dialog.Form();
    EXPECT_EQ(form.Combo(Out::kSignalIn)->currentText(), QStringLiteral("2"));

    form.Combo(Out::kSignalIn)->setCurrentIndex(1); // "1"
    form.ControlAs<QLineEdit>(Out::kTimerSwitch)->setText(QStringLiteral("120"));
    dialog.accept();
    // kReport is stored as variant 2, the value kVariantReport was set to above.
    EXPECT_EQ(contact.eSignalOutVariant, 2);
    EXPECT_EQ(contact.iTimerSwitch, 120);
    EXPECT_EQ(input1.iSignalOut, 3);
    // An input that is no longer chosen is released: saving sets input 1 to 3 and puts input 2
    // back to 0, so the contact never ends up with both.
    EXPECT_EQ(input2.iSignalOut, 0);
    EXPECT_EQ(contact.uiIdEndPointExtS0, ObjectId::kNone); // no selection stores "none"
    EXPECT_EQ(contact.uiIdTlnLstTfe, ObjectId::kNone);

    // Another assignment empties "Meldeeingang", whose digit 0 unlinks every input.
    CDlg_SignalOut again(Data(), contact, "", nullptr, &prompter);
    again.Form().ControlAs<QRadioButton>(Out::kTfeBell)->click();
    EXPECT_EQ(again.Form().Combo(Out::kSignalIn)->currentIndex(), 0);
    again.Form().Combo(Out::kTfeList)->setCurrentIndex(2);
    // Read from the dialog's own list before accepting, so the check compares the stored id with
    // the one behind the chosen entry and needs no fixed number.
    const std::uint32_t bellList = static_cast<std::uint32_t>(again.Logic().m_tfeList.entries[2].data);
    again.accept();
    EXPECT_EQ(input1.iSignalOut, 0);
    EXPECT_EQ(contact.uiIdTlnLstTfe, bellList);
    EXPECT_EQ(ObjectId::TypeOf(bellList), ObjType::TlnLstSignal);
}

TEST_F(SignalOutTest, ExternalNumberListCarriesTheNumbersIds)
{
    // The contact must point to a number that has text before Load runs, so that the list can show
    // it and preselect it.
    CData_SignalOut &contact = Contact(4);
    auto *number = dynamic_cast<CData_EndPointExtS0 *>(Data().EndPoints().GetFirst());
    ASSERT_NE(number, nullptr);
    number->sMsnExt = "4711";
    contact.uiIdEndPointExtS0 = number->GetId();
    SignalOutLogic logic(Data(), contact);
    logic.Load(context.props);
    // An empty first entry plus the one number, which is why the selected index is 1.
    ASSERT_EQ(logic.m_msnExt.entries.size(), 2u);
    EXPECT_EQ(logic.m_msnExt.selected, 1);
    EXPECT_TRUE(logic.m_msnExt.entries[1].text.endsWith(QStringLiteral("4711")));

    // Greyed for this assignment, the switch time keeps the record's value unchecked.
    const int kept = contact.iTimerSwitch;
    logic.m_sTimerSwitch = "1000";
    EXPECT_FALSE(logic.Save().has_value());
    EXPECT_EQ(contact.iTimerSwitch, kept);

    // The variant is changed on the record, so Load has to run again to enable the switch time; it
    // also refills the field, and the test value is set anew.
    contact.eSignalOutVariant = Out::kVariantSwitch;
    logic.Load(context.props);
    logic.m_sTimerSwitch = "1000";
    // With the field enabled the range applies at both ends: 1000 is one above the upper limit 999
    // and 0 one below the lower limit 1. An empty result from Save means success, a filled one
    // carries the error.
    ASSERT_TRUE(logic.Save().has_value());
    logic.m_sTimerSwitch = "0";
    EXPECT_EQ(logic.Save()->message, "Geben Sie eine ganze Zahl zwischen 1 und 999 ein.");
}

} // namespace
} // namespace dialogs::test
