/*
 * Checks the call distribution dialog, which serves service lists, door bells and teams with one
 * set of controls. A table test runs the logic alone to see what is shown and enabled for a list
 * type and a set of capabilities; the others go through the widgets to load, edit, accept and
 * refuse. Accepting a team list also writes four values to its day or night twin. The member boxes
 * depend on one another, so their contents are worked out anew when one gets the focus.
 */
#include "config/dialogs/tln_lst_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "config/dialogs/choice.h"
#include "config/dialogs/tests/dialog_fixture.h"
#include "data/object_id.h"
#include "data/records/tln_lst.h"
#include "ui/tests/picture.h"

namespace dialogs::test {
namespace {

using L = TlnLstLogic;

// The two lists of one team differ in the last digit alone, 0 for day and 1 for night, which makes
// them twins.
constexpr std::uint32_t kTeamDay = 0x12000500;
constexpr std::uint32_t kTeamNight = 0x12000501;
constexpr std::uint32_t kServiceDay = 0x10000000;
constexpr std::uint32_t kDoorBells = 0x11000000;

// The third value is the input limit, for example 2 digits for the ring time. Of the eight member
// and eight logout controls the first and last are checked.
constexpr ControlRow kControls[] = {
    {L::kExtern, "Extern"},
    {L::kVariantBox, "Aktive Variante"}, {L::kDay, "Tag"}, {L::kNight, "Nacht"},
    {L::kCallMapBox, "Signalisierung"}, {L::kSimultaneous, "Gleichzeitig"}, {L::kLinear, "Linear"},
    {L::kCyclic, "Zyklisch"}, {L::kRegular, "Gleichmäßig"},
    {L::kCalendarBox, "Tag/Nacht Kalender"}, {L::kNoCalendar, "Keiner"}, {L::kCalendar1, "Kalender 1"},
    {L::kCalendar2, "Kalender 2"},
    {L::kReachBox, "Erreichbarkeit"}, {L::kStandard, "Standard"}, {L::kBusyOnBusy, "Busy On Busy"},
    {L::kRingBox, "Rufdauer"}, {L::kRingTime, "Sekunden", 2},
    {L::kExternBox, "Externe Zuordnung"}, {L::kMsnExt, "Rufnummer", 20}, {L::kMsnPay, "Kostenzuordnung"},
    {L::kTeamBox, "Team Rufnummer"}, {L::kMsnTeam, ""},
    {L::kInternBox, "Interne Zuordnung"}, {L::kMemberTitle, "Teilnehmerliste"},
    {L::kMember1, "1"}, {L::kMember1 + 7, "8"},
    {L::kLogoutBox, "Ausloggen"}, {L::kLogout1, "1"}, {L::kLogout1 + 7, "8"},
};

TEST_F(DialogTest, TlnLstHasEveryControlAndLoadsTheList)
{
    // The numbers must exist before the dialog is built, because the member boxes are filled from
    // them.
    Subscribers({"10", "11", "12", "13"});
    auto &team = RecordAt<CData_TlnLst>(kTeamDay);
    team.sMsnInt = {"11", "13", "", "", "", "", "", ""};
    // 2 stands for the cyclic button, counted from 0 in the order simultaneous, linear, cyclic,
    // regular.
    team.eCallMap = 2;
    team.iTimerCall = 25;
    CDlg_TlnLst dialog(Data(), team, "Team 05", nullptr, &prompter);
    ExpectControls(dialog.Form(), kControls);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Rufverteilung : Team 05"));
    EXPECT_TRUE(dialog.Form().ControlAs<QRadioButton>(L::kCyclic)->isChecked());
    EXPECT_EQ(dialog.Form().Combo(L::kMember1)->currentText(), QStringLiteral("11"));
    EXPECT_EQ(dialog.Form().Combo(L::kMember1 + 1)->currentText(), QStringLiteral("13"));
    EXPECT_EQ(dialog.Form().Combo(L::kMember1 + 2)->currentText(), QString());
    // Mode 1 offers every number that takes calls, after an empty entry.
    EXPECT_EQ(dialog.Form().Combo(L::kMember1)->count(), 5);
    SavePicture(dialog, "CDlg_TlnLst");
}

// One list type under one set of capabilities with the state expected for it. Shown and enabled
// are separate answers: a control can be hidden by its type and still count as enabled.
struct TypeRuleCase {
    const char *name;
    std::uint32_t id;
    // Changes the capabilities before they are used; a plain function pointer is enough, as the
    // functions need no state.
    void (*caps)(Properties &);
    bool ringShown, ringEnabled, reachShown, reachEnabled, teamShown, teamEnabled, logoutShown, logoutEnabled,
        calendarEnabled;
};

// Leaves the capabilities as a new context has them.
void Defaults(Properties &) {}
// Takes away ring time, reachability, team number and logout, and with a count of 0 the calendars
// too.
void NoTeamFeatures(Properties &p)
{
    p.m_fTeamTimerCall = p.m_fTeamCallFct = p.m_fTeamMsnTeam = p.m_fTeamLO = 0;
    p.m_iTimerVariantCount = 0;
}

// The type decides what is shown and the capability what is enabled. Door bells without the
// feature still show the ring time but grey it, whereas a service list hides it even though it is
// enabled.
const TypeRuleCase kTypeRules[] = {
    {"service list", kServiceDay, Defaults, false, true, false, false, false, true, false, true, true},
    {"door bells", kDoorBells, Defaults, true, true, false, false, false, true, false, true, true},
    {"door bells without ring time", kDoorBells, NoTeamFeatures, true, false, false, false, false, false, false,
     false, false},
    {"team", kTeamDay, Defaults, false, true, true, true, true, true, true, true, true},
    {"team without features", kTeamDay, NoTeamFeatures, false, false, true, false, true, false, true, false, false},
};

TEST_F(DialogTest, TlnLstShowsAndEnablesByTypeAndCapability)
{
    for (const TypeRuleCase &c : kTypeRules) {
        SCOPED_TRACE(c.name);
        // Every row gets its own context and data, so the features switched off in one row cannot
        // leak into the next.
        EditionContext caseContext;
        c.caps(caseContext.props);
        // Put in force before the data is created and undone at the end of the pass, when the
        // scope object is destroyed.
        ScopedEditionContext caseScope(caseContext);
        CData_All data;
        // The door bell list is added by hand, or the lookup below would find nothing for
        // 0x11000000. The other types are there from the start.
        if (ObjectId::TypeOf(c.id) == ObjType::TlnLstSignal)
            data.Signals().Add(std::make_unique<CData_TlnLst>(CData_TlnLst::kKindTfe, 0, 0, 0));
        auto *list = dynamic_cast<CData_TlnLst *>(data.GetData(c.id));
        ASSERT_NE(list, nullptr);
        TlnLstLogic logic(data, *list);
        logic.Load(caseContext.props);
        const editors::PageState &s = logic.State();
        EXPECT_EQ(s.IsVisible(L::kRingTime), c.ringShown);
        EXPECT_EQ(s.IsEnabled(L::kRingTime), c.ringEnabled);
        EXPECT_EQ(s.IsVisible(L::kBusyOnBusy), c.reachShown);
        EXPECT_EQ(s.IsEnabled(L::kBusyOnBusy), c.reachEnabled);
        EXPECT_EQ(s.IsVisible(L::kMsnTeam), c.teamShown);
        EXPECT_EQ(s.IsEnabled(L::kMsnTeam), c.teamEnabled);
        // The fourth logout box stands for the whole group, as kCalendar2 does for the calendar.
        EXPECT_EQ(s.IsVisible(L::kLogout1 + 3), c.logoutShown);
        EXPECT_EQ(s.IsEnabled(L::kLogout1 + 3), c.logoutEnabled);
        EXPECT_EQ(s.IsEnabled(L::kCalendar2), c.calendarEnabled);
    }
}

TEST_F(DialogTest, TlnLstExternSwapsTheInternalAndExternalBoxes)
{
    CDlg_TlnLst dialog(Data(), RecordAt<CData_TlnLst>(kTeamDay), "", nullptr, &prompter);
    const editors::ControlForm &form = dialog.Form();
    // Asks the widget afresh on every call, so the same helper serves before and after the click.
    auto enabled = [&](int id) { return form.Control(id)->isEnabled(); };
    EXPECT_FALSE(enabled(L::kMsnExt));
    EXPECT_TRUE(enabled(L::kMember1 + 4));
    EXPECT_TRUE(enabled(L::kLinear));
    EXPECT_TRUE(enabled(L::kLogout1));
    // A click, unlike setting the state in code, acts as the user does and has to trigger the
    // swap.
    form.ControlAs<QCheckBox>(L::kExtern)->click();
    EXPECT_TRUE(enabled(L::kMsnExt));
    EXPECT_TRUE(enabled(L::kMsnPay));
    EXPECT_FALSE(enabled(L::kMember1 + 4));
    EXPECT_FALSE(enabled(L::kMemberTitle));
    EXPECT_FALSE(enabled(L::kLinear));
    EXPECT_FALSE(enabled(L::kLogout1));
    SavePicture(dialog, "CDlg_TlnLst_extern");
}

TEST_F(DialogTest, TlnLstSavesTheControlsAndSharesFourValuesWithItsTwin)
{
    Subscribers({"10", "11", "12"});
    // The night list is edited and the day list checked afterwards, so a value found there must
    // have been copied over.
    auto &night = RecordAt<CData_TlnLst>(kTeamNight);
    CDlg_TlnLst dialog(Data(), night, "", nullptr, &prompter);
    editors::ControlForm &form = dialog.Form();
    form.ControlAs<QRadioButton>(L::kNight)->setChecked(true);
    form.ControlAs<QRadioButton>(L::kCalendar2)->setChecked(true);
    form.ControlAs<QRadioButton>(L::kBusyOnBusy)->setChecked(true);
    form.ControlAs<QRadioButton>(L::kRegular)->setChecked(true);
    form.Combo(L::kMember1 + 1)->setCurrentText(QStringLiteral("12"));
    form.ControlAs<QCheckBox>(L::kLogout1 + 1)->setChecked(true);
    form.Combo(L::kMsnTeam)->setCurrentText(QStringLiteral("55"));
    // Saved with the rest although this test never ticks kExtern.
    form.ControlAs<QLineEdit>(L::kMsnExt)->setText(QStringLiteral("0301234"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Choices are stored as positions counted from 0: night is 1, calendar 2 is 2 after "none",
    // busy on busy is 1 and regular is 3.
    EXPECT_EQ(night.iVariant, 1);
    EXPECT_EQ(night.iTimerVariant, 2);
    EXPECT_EQ(night.eCallFct, 1);
    EXPECT_EQ(night.eCallMap, 3);
    EXPECT_EQ(night.sMsnInt[1], "12");
    EXPECT_EQ(night.fLO[1], 1);
    EXPECT_EQ(night.sMsnTeam, "55");
    EXPECT_EQ(night.sMsnExt, "0301234");

    // Looked up after accepting. Variant, calendar, team number and ring time belong to the team
    // as a whole and must match; members and call order stay separate for day and night.
    const auto &day = RecordAt<CData_TlnLst>(kTeamDay);
    EXPECT_EQ(day.iVariant, 1);
    EXPECT_EQ(day.iTimerVariant, 2);
    EXPECT_EQ(day.sMsnTeam, "55");
    EXPECT_EQ(day.iTimerCall, night.iTimerCall);
    EXPECT_EQ(day.eCallMap, 0); // only the four shared values cross over
    EXPECT_EQ(day.sMsnInt[1], "");
}

TEST_F(DialogTest, TlnLstRefusesARingTimeOutsideOneToNinetyNine)
{
    // RecordAt can only return the door bell list once it has been added.
    Data().Signals().Add(std::make_unique<CData_TlnLst>(CData_TlnLst::kKindTfe, 0, 0, 0));
    auto &bells = RecordAt<CData_TlnLst>(kDoorBells);
    bells.iTimerCall = 30;
    CDlg_TlnLst dialog(Data(), bells, "", nullptr, &prompter);
    EXPECT_EQ(dialog.Form().ControlAs<QLineEdit>(L::kRingTime)->text(), QStringLiteral("30"));
    // "00" has a permitted length but the value 0, and the empty text has no value at all; both
    // are refused like "0".
    for (const char *typed : {"0", "", "00"}) {
        dialog.Form().ControlAs<QLineEdit>(L::kRingTime)->setText(QString::fromLatin1(typed));
        dialog.accept();
        EXPECT_NE(dialog.result(), QDialog::Accepted) << typed;
    }
    // One message for each refused attempt. The dialog stays usable after them, so the same one
    // accepts 99 below.
    ASSERT_EQ(prompter.Asked().size(), 3u);
    EXPECT_EQ(prompter.Asked()[0].text, "Geben Sie eine ganze Zahl zwischen 1 und 99 ein.");
    // Still the loaded value: a refused save leaves the record alone.
    EXPECT_EQ(bells.iTimerCall, 30);
    dialog.Form().ControlAs<QLineEdit>(L::kRingTime)->setText(QStringLiteral("99"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(bells.iTimerCall, 99);
}

TEST_F(DialogTest, TlnLstKeepsAGreyedRingTimeUnchecked)
{
    // Greys the ring time and has to be set before the dialog loads.
    context.props.m_fTeamTimerCall = 0;
    Data().Signals().Add(std::make_unique<CData_TlnLst>(CData_TlnLst::kKindTfe, 0, 0, 0));
    auto &bells = RecordAt<CData_TlnLst>(kDoorBells);
    bells.iTimerCall = 0; // out of range, as a PABX may send it
    CDlg_TlnLst dialog(Data(), bells, "", nullptr, &prompter);
    ASSERT_FALSE(dialog.Form().Control(L::kRingTime)->isEnabled());
    // The range 1 to 99 is not applied to a greyed field. Otherwise the user would be stopped by a
    // value that cannot be edited, and the whole dialog could not be saved.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.Asked().empty());
    EXPECT_EQ(bells.iTimerCall, 0);
}

TEST_F(DialogTest, MemberListOffersNoNumberAnotherMemberHolds)
{
    Subscribers({"10", "11", "12"});
    auto &team = RecordAt<CData_TlnLst>(kTeamDay);
    team.sMsnInt = {"12", "11", "", "", "", "", "", ""};
    // Reduces the entries to plain strings, so that a failed comparison shows readable lists.
    auto texts = [](const ComboContent &c) {
        std::vector<std::string> t;
        for (const ComboEntry &e : c.entries)
            t.push_back(e.text.toStdString());
        return t;
    };
    TlnLstLogic logic(Data(), team);
    logic.Load(context.props);
    logic.OnMemberFocus(1);
    // "12" is missing because member 0 holds it, while "11" stays because it is this member's own
    // number.
    EXPECT_EQ(texts(logic.m_members.lists[1]), (std::vector<std::string>{"", "10", "11"}));
    EXPECT_EQ(ChoiceText(logic.m_members.lists[1]), "11");

    // A number held twice (an old file) stays picked where it is, not some longer number.
    team.sMsnInt = {"12", "12", "", "", "", "", "", ""};
    TlnLstLogic twice(Data(), team);
    twice.Load(context.props);
    twice.OnMemberFocus(1);
    EXPECT_EQ(ChoiceText(twice.m_members.lists[1]), "12");
    // Put back to two different numbers, on which the counts of the remaining checks rest.
    team.sMsnInt = {"12", "11", "", "", "", "", "", ""};

    // Read by the next Load, so a new logic object is needed to see the change.
    context.props.m_fSignalInOut = 0; // without the feature the list keeps every number
    TlnLstLogic plain(Data(), team);
    plain.Load(context.props);
    plain.OnMemberFocus(1);
    // The empty entry and all three numbers, "12" included.
    EXPECT_EQ(texts(plain.m_members.lists[1]).size(), 4u);

    // The widget refills the list when it gets the focus.
    context.props.m_fSignalInOut = 1;
    CDlg_TlnLst dialog(Data(), team, "", nullptr, &prompter);
    QFocusEvent focusIn(QEvent::FocusIn); // sent directly: an offscreen window need not be active
    QApplication::sendEvent(dialog.Form().Combo(L::kMember1 + 2), &focusIn);
    // Member 2 holds nothing itself, so both "12" and "11" are taken by others.
    EXPECT_EQ(dialog.Form().Combo(L::kMember1 + 2)->count(), 2); // "" and "10"
}

} // namespace
} // namespace dialogs::test
