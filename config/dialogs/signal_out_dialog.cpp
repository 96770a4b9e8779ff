/*
 * Builds the switch contact form: seven assignment buttons in one column and the settings that
 * belong to them in the next. The controls are bound to fields of SignalOutLogic, so the dialog
 * keeps no values of its own. A click on an assignment button lets the logic decide afresh which
 * settings are open, and the hooks pass loading, saving and the enabled state through to it.
 */
#include "config/dialogs/signal_out_dialog.h"

#include "data/edition_context.h"

using editors::ControlKind;
using editors::ControlEntry;

namespace {
using L = dialogs::SignalOutLogic;
constexpr ControlEntry kControls[] = {
    {L::kVariantBox, ControlKind::Group, "Zuordnung"},
    {L::kNone, ControlKind::Radio, "Keine Funktion"},
    {L::kSwitch, ControlKind::Radio, "Ein- / Ausschalter (Taster)"},
    {L::kReport, ControlKind::Radio, "Meldeausgang"},
    {L::kAnnounce, ControlKind::Radio, "Ansage"},
    {L::kSecondBell, ControlKind::Radio, "Interner Teilnehmer (Zweitklingel)"},
    {L::kCentralBell, ControlKind::Radio, "Externe Rufnummer (Zentralklingel)"},
    {L::kTfeBell, ControlKind::Radio, "TFE (Klingel)"},
    {0, ControlKind::Column},
    {L::kDurationBox, ControlKind::Group, "Signalisierungsdauer"},
    {L::kTimerSwitch, ControlKind::Number, "Sekunden", 3},
    {L::kReportBox, ControlKind::Group, "Meldeeingang"},
    {L::kSignalIn, ControlKind::DropDown, ""},
    {L::kInternBox, ControlKind::Group, "Interne Zuordnung"},
    {L::kMsnInt, ControlKind::DropDown, ""},
    {L::kExternBox, ControlKind::Group, "Externe Rufnummer"},
    {L::kMsnExt, ControlKind::DropDown, ""},
    {L::kTfeBox, ControlKind::Group, "TFE Klingel"},
    {L::kTfeList, ControlKind::DropDown, ""},
    {0, ControlKind::EndGroup},
};
} // namespace

CDlg_SignalOut::CDlg_SignalOut(CData_All &data, CData_SignalOut &contact, const std::string &captionName,
                               QWidget *parent, ui::Prompter *prompter)
    : RecordDialog("Schaltkontakt", captionName, kControls, parent, prompter), m_logic(data, contact)
{
    editors::ControlForm &form = Form();
    // One list serves both the binding and the click rule, so the two cannot drift apart. Its
    // order has to follow the Variant enum: kNone is 0, kReport is 2 and kTfeBell is 6.
    const std::initializer_list<int> buttons = {L::kNone,     L::kSwitch,      L::kReport, L::kAnnounce,
                                                L::kSecondBell, L::kCentralBell, L::kTfeBell};
    form.BindRadios(buttons, m_logic.m_eSignalOutVariant);
    form.BindText(L::kTimerSwitch, m_logic.m_sTimerSwitch);
    BindChoice(L::kSignalIn, m_logic.m_signalIn);
    BindChoice(L::kMsnInt, m_logic.m_msnInt);
    BindChoice(L::kMsnExt, m_logic.m_msnExt);
    BindChoice(L::kTfeList, m_logic.m_tfeList);
    RerunOnClick(buttons, [this] { m_logic.UpdateRules(); });

    Hooks().load = [this] {
        m_logic.Load(EditionContext::Current().props);
        ShowChoice(L::kSignalIn, m_logic.m_signalIn);
        ShowChoice(L::kMsnInt, m_logic.m_msnInt);
        ShowChoice(L::kMsnExt, m_logic.m_msnExt);
        ShowChoice(L::kTfeList, m_logic.m_tfeList);
    };
    Hooks().save = [this] { return m_logic.Save(); };
    Hooks().state = [this]() -> const editors::PageState & { return m_logic.State(); };
    // Load comes last because it relies on the hooks and bindings set up above. They are made in
    // the constructor body because m_logic is constructed only after the RecordDialog base.
    Load();
}
