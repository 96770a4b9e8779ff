/*
 * Lays out the signal input form and ties its controls to the fields of SignalInLogic, which holds
 * the values and the rules. The load hook brings the record's values into the logic and then
 * refills the combos. A click on a variant recomputes which groups are enabled, and saving hands
 * over to the logic, which may refuse with an error naming a control.
 */
#include "config/dialogs/signal_in_dialog.h"

#include "config/dialogs/numbered_controls.h"
#include "data/edition_context.h"

using editors::ControlKind;
using editors::ControlEntry;

namespace {
using L = dialogs::SignalInLogic;
// The member drop-downs come from NumberedControls, starting at kMember1, and sit between the
// title and EndGroup so that they land inside the internal group.
constexpr auto kControls = dialogs::JoinControls(
    std::to_array<ControlEntry>({
        {L::kVariantBox, ControlKind::Group, "Variante"},
        {L::kOff, ControlKind::Radio, "Aus"},
        {L::kInternal, ControlKind::Radio, "Intern"},
        {L::kExternal, ControlKind::Radio, "Extern"},
        {L::kReportBox, ControlKind::Group, "Meldesignalisierung"},
        {L::kMsnIntSig, ControlKind::DropDown, "Interne Rufnummer"},
        {L::kBoxBox, ControlKind::Group, "Anrufbeantworter"},
        {L::kMsnIntBox, ControlKind::DropDown, "Interne Rufnummer"},
        {L::kDurationBox, ControlKind::Group, "Signalisierungsdauer"},
        {L::kTimerCall, ControlKind::Number, "Sekunden", 2},
        {L::kExternBox, ControlKind::Group, "Externe Zuordnung"},
        {L::kMsnExt1, ControlKind::Number, "Rufnummer 1", 20},
        {L::kMsnExt2, ControlKind::Number, "Rufnummer 2", 20},
        {0, ControlKind::Column},
        {L::kInternBox, ControlKind::Group, "Interne Zuordnung"},
        {L::kMemberTitle, ControlKind::Static, "Teilnehmerliste"},
    }),
    dialogs::NumberedControls(L::kMember1, ControlKind::DropDown),
    std::to_array<ControlEntry>({{0, ControlKind::EndGroup}}));
} // namespace

CDlg_SignalIn::CDlg_SignalIn(CData_All &data, CData_SignalIn &input, const std::string &captionName,
                             QWidget *parent, ui::Prompter *prompter)
    : RecordDialog("Rufverteilung", captionName, kControls, parent, prompter), m_logic(data, input)
{
    editors::ControlForm &form = Form();
    // The button order matches the variant numbers 0, 1 and 2 that the logic compares against.
    form.BindRadios({L::kOff, L::kInternal, L::kExternal}, m_logic.m_eSignalInVariant);
    BindChoice(L::kMsnIntSig, m_logic.m_msnIntSig);
    BindChoice(L::kMsnIntBox, m_logic.m_msnIntBox);
    form.BindText(L::kTimerCall, m_logic.m_sTimerCall);
    form.BindText(L::kMsnExt1, m_logic.m_sMsnExt[0]);
    form.BindText(L::kMsnExt2, m_logic.m_sMsnExt[1]);
    BindMembers(L::kMember1, m_logic.m_members, [this](int i) { m_logic.OnMemberFocus(i); });
    RerunOnClick({L::kOff, L::kInternal, L::kExternal}, [this] { m_logic.UpdateRules(); });

    Hooks().load = [this] {
        m_logic.Load(EditionContext::Current().props);
        // The logic has just built new row lists, so the combos have to be filled again after it.
        ShowChoice(L::kMsnIntSig, m_logic.m_msnIntSig);
        ShowChoice(L::kMsnIntBox, m_logic.m_msnIntBox);
        ShowMembers(L::kMember1, m_logic.m_members);
    };
    Hooks().save = [this] { return m_logic.Save(); };
    // The spelled-out return type keeps this a reference to the logic's own state; without it the
    // lambda would return a copy.
    Hooks().state = [this]() -> const editors::PageState & { return m_logic.State(); };
    Load();
}
