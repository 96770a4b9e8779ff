/*
 * Lays out the call distribution of a list and connects it to the logic. The constructor binds the
 * controls to the logic's members, then sets the hooks, then loads. Loading fills the logic from
 * the record first and afterwards shows the choices and member lists it built. A click on "Extern"
 * reruns the enabling rules without reloading, so edits made so far stay.
 */
#include "config/dialogs/tln_lst_dialog.h"

#include <QFormLayout>
#include <QGroupBox>

#include "config/dialogs/numbered_controls.h"
#include "data/edition_context.h"

using dialogs::TlnLstLogic;
using editors::ControlKind;
using editors::ControlEntry;

namespace {
using L = TlnLstLogic;
// Members take the ids from 182 and logouts those from 191. With eight of each, the members end at
// 189, just below kLogoutBox at 190, so a ninth member would collide with the box unless the ids
// in the logic are moved as well.
constexpr auto kControls = dialogs::JoinControls(
    std::to_array<ControlEntry>({
        {L::kExtern, ControlKind::Check, "Extern"},
        {L::kVariantBox, ControlKind::Group, "Aktive Variante"},
        {L::kDay, ControlKind::Radio, "Tag"},
        {L::kNight, ControlKind::Radio, "Nacht"},
        {L::kCallMapBox, ControlKind::Group, "Signalisierung"},
        {L::kSimultaneous, ControlKind::Radio, "Gleichzeitig"},
        {L::kLinear, ControlKind::Radio, "Linear"},
        {L::kCyclic, ControlKind::Radio, "Zyklisch"},
        {L::kRegular, ControlKind::Radio, "Gleichmäßig"},
        {L::kCalendarBox, ControlKind::Group, "Tag/Nacht Kalender"},
        {L::kNoCalendar, ControlKind::Radio, "Keiner"},
        {L::kCalendar1, ControlKind::Radio, "Kalender 1"},
        {L::kCalendar2, ControlKind::Radio, "Kalender 2"},
        {0, ControlKind::Column},
        {L::kReachBox, ControlKind::Group, "Erreichbarkeit"},
        {L::kStandard, ControlKind::Radio, "Standard"},
        {L::kBusyOnBusy, ControlKind::Radio, "Busy On Busy"},
        {L::kRingBox, ControlKind::Group, "Rufdauer"},
        {L::kRingTime, ControlKind::Number, "Sekunden", 2},
        {L::kExternBox, ControlKind::Group, "Externe Zuordnung"},
        {L::kMsnExt, ControlKind::Number, "Rufnummer", 20},
        {L::kMsnPay, ControlKind::DropDown, "Kostenzuordnung"},
        {L::kTeamBox, ControlKind::Group, "Team Rufnummer"},
        {L::kMsnTeam, ControlKind::DropDown, ""},
        {0, ControlKind::Column},
        {L::kInternBox, ControlKind::Group, "Interne Zuordnung"},
        {L::kMemberTitle, ControlKind::Static, "Teilnehmerliste"},
    }),
    dialogs::NumberedControls(L::kMember1, ControlKind::DropDown),
    std::to_array<ControlEntry>({{0, ControlKind::Column}, {L::kLogoutBox, ControlKind::Group, "Ausloggen"}}),
    dialogs::NumberedControls(L::kLogout1, ControlKind::Check), std::to_array<ControlEntry>({{0, ControlKind::EndGroup}}));
} // namespace

CDlg_TlnLst::CDlg_TlnLst(CData_All &data, CData_TlnLst &list, const std::string &captionName, QWidget *parent,
                         ui::Prompter *prompter)
    : RecordDialog("Rufverteilung", captionName, kControls, parent, prompter), m_logic(data, list)
{
    editors::ControlForm &form = Form();
    form.BindInt(L::kExtern, m_logic.m_fExtern);
    form.BindRadios({L::kDay, L::kNight}, m_logic.m_iVariant);
    form.BindRadios({L::kSimultaneous, L::kLinear, L::kCyclic, L::kRegular}, m_logic.m_eCallMap);
    form.BindRadios({L::kNoCalendar, L::kCalendar1, L::kCalendar2}, m_logic.m_iTimerVariant);
    form.BindRadios({L::kStandard, L::kBusyOnBusy}, m_logic.m_eCallFct);
    form.BindText(L::kRingTime, m_logic.m_sTimerCall);
    form.BindText(L::kMsnExt, m_logic.m_sMsnExt);
    BindChoice(L::kMsnPay, m_logic.m_msnPay);
    BindChoice(L::kMsnTeam, m_logic.m_msnTeam);
    // The callback gets the member's index counted from 0, not its control id.
    BindMembers(L::kMember1, m_logic.m_members, [this](int i) { m_logic.OnMemberFocus(i); });
    for (int i = 0; i < dialogs::MemberLists::kCount; ++i)
        form.BindInt(L::kLogout1 + i, m_logic.m_fLO[i]);
    RerunOnClick({L::kExtern}, [this] { m_logic.UpdateRules(); });
    // Runs once, after the base class has built the controls from the table.
    AlignLogoutsWithMembers();

    Hooks().load = [this] {
        // Must come first: the choices and member lists shown below are what this call fills.
        m_logic.Load(EditionContext::Current().props);
        ShowChoice(L::kMsnPay, m_logic.m_msnPay);
        ShowChoice(L::kMsnTeam, m_logic.m_msnTeam);
        ShowMembers(L::kMember1, m_logic.m_members);
    };
    Hooks().save = [this] { return m_logic.Save(); };
    Hooks().state = [this]() -> const editors::PageState & { return m_logic.State(); };
    Load();
}

void CDlg_TlnLst::AlignLogoutsWithMembers()
{
    // Each "Ausloggen" box stands on the row of its member list: a gap as high as the lists'
    // title, then rows as high as the lists' rows.
    editors::ControlForm &form = Form();
    auto *logoutBox = form.ControlAs<QGroupBox>(L::kLogoutBox);
    QWidget *title = form.Control(L::kMemberTitle);
    auto *logouts = logoutBox ? qobject_cast<QFormLayout *>(logoutBox->layout()) : nullptr;
    // Without a form layout in the box, or without the title, the boxes just keep their own
    // spacing.
    if (!logouts || !title)
        return;
    auto *gap = new QWidget(logoutBox);
    // The size hint is used because the dialog is still being constructed and the title's actual
    // height means nothing yet.
    gap->setFixedHeight(title->sizeHint().height());
    logouts->insertRow(0, gap);
    // Pairs by offset, so list 182 goes with box 191 and list 189 with box 198. A minimum height
    // lets a box grow but not fall short of its list's hint.
    for (int i = 0; i < dialogs::MemberLists::kCount; ++i)
        if (QWidget *member = form.Control(L::kMember1 + i), *logout = form.Control(L::kLogout1 + i); member && logout)
            logout->setMinimumHeight(member->sizeHint().height());
}
