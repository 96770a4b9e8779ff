/*
 * Puts up the dialogs that edit one or two texts of a directory or LCR record. A static table
 * supplies each dialog's controls, and the same rows, passed through FieldOf, give the logic its
 * limits and digit filter. The shared base binds each edit to the logic's working copy and hangs
 * the logic's Load and Save on the dialog's hooks. The record is written only when Save accepts,
 * through pointers into it, so it has to outlive the dialog.
 */
#include "config/dialogs/text_record_dialogs.h"

#include "data/records/directories.h"
#include "data/records/lcr.h"
#include "data/records/number_records.h"

using dialogs::TextRecordLogic;
using editors::ControlKind;
using editors::ControlEntry;

namespace dialogs {

// The logic is moved into m_logic before the body runs, and everything after works on that member,
// since the parameter is left moved-from and ends with the constructor.
TextRecordDialog::TextRecordDialog(const char *caption, const std::string &captionName,
                                   std::span<const editors::ControlEntry> controls, TextRecordLogic logic, QWidget *parent,
                                   ui::Prompter *prompter)
    : RecordDialog(caption, captionName, controls, parent, prompter), m_logic(std::move(logic))
{
    for (TextRecordLogic::Field &field : m_logic.Fields())
        Form().BindText(field.controlId, field.value);
    Hooks().load = [this] { m_logic.Load(); };
    Hooks().save = [this] { return m_logic.Save(); };
    // Comes after the bindings and hooks, because loading goes through the load hook set above.
    Load();
}

} // namespace dialogs

namespace {
// The edit's limit and filter come from its row of the control table.
TextRecordLogic::Field FieldOf(const ControlEntry &control, std::string &target)
{
    // The pointer makes Save write into the record's own string; the empty last member is filled
    // by Load. Row 0 of the speed-dial table gives id 100, limit 20, digits only.
    return {control.id, control.limit, control.kind == ControlKind::Number, &target, {}};
}

constexpr ControlEntry kDialIndControls[] = {
    {CDlg_DialInd::kMsnExt, ControlKind::Number, "Rufnummer", 20},
    {CDlg_DialInd::kNotice, ControlKind::Name, "Anmerkung", 20},
};
// The constructor below picks rows by index, so reordering them here means reordering its FieldOf
// calls too; otherwise the name would be tied to the number's control and the reverse.
constexpr ControlEntry kDialNameControls[] = {
    {CDlg_DialName::kName, ControlKind::Name, "Name", 20},
    {CDlg_DialName::kMsnExt, ControlKind::Number, "Rufnummer", 24},
};
constexpr ControlEntry kDialNameGlobalControls[] = {
    {CDlg_DialNameGlobal::kMsnLocal, ControlKind::Number, "Ortsnetzkennzahl", 10},
};
constexpr ControlEntry kLcrCarrierControls[] = {
    {CDlg_LcrCarrier::kMsn, ControlKind::Number, "Rufnummer", 8},
    {CDlg_LcrCarrier::kName, ControlKind::Name, "Netzbetreiber", 10},
};

// A phonebook entry needs its name and its number.
std::optional<editors::SaveError> NameAndNumber(const TextRecordLogic &logic)
{
    // Looks at the edited values, not the record. Only an empty string counts as unfilled, so a
    // single blank passes here, and the refusal points to the name field even if just the number
    // is missing.
    if (logic.Value(CDlg_DialName::kName).empty() || logic.Value(CDlg_DialName::kMsnExt).empty())
        return editors::SaveError{CDlg_DialName::kName, "Die Felder Name und Rufnummer müssen beide gefüllt sein!"};
    return std::nullopt;
}
} // namespace

CDlg_DialInd::CDlg_DialInd(CData_DialInd &entry, const std::string &captionName, QWidget *parent,
                           ui::Prompter *prompter)
    : TextRecordDialog("Kurzwahlziel", captionName, kDialIndControls,
                       TextRecordLogic({FieldOf(kDialIndControls[0], entry.sMsnExt),
                                        FieldOf(kDialIndControls[1], entry.sNotice)}),
                       parent, prompter)
{
}

CDlg_DialName::CDlg_DialName(CData_DialName &entry, const std::string &captionName, QWidget *parent,
                             ui::Prompter *prompter)
    : TextRecordDialog("Telefonbuch Eintrag bearbeiten", captionName, kDialNameControls,
                       TextRecordLogic({FieldOf(kDialNameControls[0], entry.sName),
                                        FieldOf(kDialNameControls[1], entry.sMsnExt)},
                                       NameAndNumber),
                       parent, prompter)
{
}

CDlg_DialNameGlobal::CDlg_DialNameGlobal(CData_DialNameGlobal &settings, const std::string &captionName,
                                         QWidget *parent, ui::Prompter *prompter)
    : TextRecordDialog("Telefonbuch Einstellungen", captionName, kDialNameGlobalControls,
                       TextRecordLogic({FieldOf(kDialNameGlobalControls[0], settings.sMsnLocal)}), parent, prompter)
{
}

CDlg_LcrCarrier::CDlg_LcrCarrier(CData_LcrCarrier &carrier, const std::string &captionName, QWidget *parent,
                                 ui::Prompter *prompter)
    : TextRecordDialog("LCR Anbieter", captionName, kLcrCarrierControls,
                       TextRecordLogic({FieldOf(kLcrCarrierControls[0], carrier.sMsn),
                                        FieldOf(kLcrCarrierControls[1], carrier.sName)}),
                       parent, prompter)
{
}
