/*
 * Connects the direct-call logic to a form of three controls. Loading fills the fields from the
 * entry and then the drop-down's rows; saving leaves checks and storing to the logic.
 */
#include "config/dialogs/direct_call_dialog.h"

using editors::ControlKind;
using editors::ControlEntry;

namespace {
using L = dialogs::DirectCallLogic;
constexpr ControlEntry kControls[] = {
    {L::kActiv, ControlKind::Check, "Direktruf benutzen"},
    {L::kMsnInt, ControlKind::DropDown, "Interne Rufnummer"},
    {L::kMsnExt, ControlKind::Number, "Zielrufnummer", 20},
};
} // namespace

CDlg_DirectCall::CDlg_DirectCall(CData_All &data, CData_DirectCall &entry, const std::string &captionName,
                                 QWidget *parent, ui::Prompter *prompter)
    : RecordDialog("Direktruf", captionName, kControls, parent, prompter), m_logic(data, entry)
{
    Form().BindInt(L::kActiv, m_logic.m_fActiv);
    BindChoice(L::kMsnInt, m_logic.m_msnInt);
    Form().BindText(L::kMsnExt, m_logic.m_sMsnExt);
    Hooks().load = [this] {
        m_logic.Load();
        // Load() has rebuilt the rows, while the binding carries just the picked index, so the
        // rows need this separate step.
        ShowChoice(L::kMsnInt, m_logic.m_msnInt);
    };
    Hooks().save = [this] { return m_logic.Save(); };
    Load();
}
