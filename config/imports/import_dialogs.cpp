/*
 * Builds the three import dialogs from tables of controls and ties them to the logic objects that
 * check and run an import. The base class binds the fields common to the dialogs and installs the
 * save hook; each derived constructor binds its own fields and then calls Load(). On OK, accept()
 * goes through the form's save hook into Import(), which reads the file name, checks the texts and
 * runs the logic on the configuration. A cancelled save question comes back to accept() through
 * m_cancelled.
 */
#include "config/imports/import_dialogs.h"

#include <QLineEdit>

#include "config/frame/command_dialogs.h"
#include "config/frame/commands.h"
#include "ui/file_chooser.h"

namespace imports {

namespace {
using editors::ControlEntry;
using K = editors::ControlKind;

// The last number is the most characters a field takes; a text without one, such as the file name,
// keeps the line edit's own limit.
constexpr ControlEntry kDisplayControls[] = {
    {kFileName, K::Text, "Datei"},
    {kChoose, K::Button, "Auswahl"},
    {kColumn, K::Number, "Spalte Displaytext", 2},
    {kStartLine, K::Number, "Ab Zeile", 9},
    {kEntries, K::Number, "Anzahl Einträge", 3},
};

constexpr ControlEntry kNameMsnControls[] = {
    {kPrefix, K::Number, "Rufnummern Prefix", 24},
    {kFileName, K::Text, "Datei"},
    {kChoose, K::Button, "Auswahl"},
    {kColumn, K::Number, "Spalte Name", 2},
    {kNumberColumn, K::Number, "Spalte Rufnummer", 2},
    {kStartLine, K::Number, "Ab Zeile", 9},
    {kEntries, K::Number, "Anzahl Einträge", 4},
};

// Name part n has the id base + n, the same sum the constructor's binding loop uses, so table and
// loop must cover the same parts 0 to 3.
constexpr int kPart = kNamePartColumn, kPartToken = kNamePartToken;
constexpr ControlEntry kNameMsnExControls[] = {
    {kPrefix, K::Number, "Rufnummern Prefix", 24},
    {kFileName, K::Text, "Datei"},
    {kChoose, K::Button, "Auswahl"},
    {kNumberColumn, K::Number, "Rufnummer: Spalte", 2},
    {kNumberToken, K::Number, "Rufnummer: Token", 2},
    {kPart + 0, K::Number, "Name Teil 1: Spalte", 2},
    {kPartToken + 0, K::Number, "Name Teil 1: Token", 2},
    {kPart + 1, K::Number, "Name Teil 2: Spalte", 2},
    {kPartToken + 1, K::Number, "Name Teil 2: Token", 2},
    {kPart + 2, K::Number, "Name Teil 3: Spalte", 2},
    {kPartToken + 2, K::Number, "Name Teil 3: Token", 2},
    {kPart + 3, K::Number, "Name Teil 4: Spalte", 2},
    {kPartToken + 3, K::Number, "Name Teil 4: Token", 2},
    {kColumnsPerRecord, K::Number, "Spaltenwiederholung", 2},
    {kStartLine, K::Number, "Ab Zeile", 9},
    {kEntries, K::Number, "Anzahl Einträge", 4},
    {kDefault, K::Button, "Default"},
    {kDetect, K::Button, "Detect"},
    {kPreview, K::Button, "Prieview"},
};

} // namespace

// m_environment is a copy, but the chooser in it is a bare pointer and data a reference: both must
// outlive the dialog.
ImportDialog::ImportDialog(const char *caption, std::span<const ControlEntry> controls,
                           std::unique_ptr<ImportDialogLogic> logic, CData_All &data,
                           const ImportEnvironment &environment, QWidget *parent, ui::Prompter *prompter)
    : FormDialog(QString::fromUtf8(caption), controls, parent, prompter), m_logic(std::move(logic)), m_data(data),
      m_environment(environment)
{
    // The file name is the system's own (UTF-8), not PABX text: it is read on OK.
    Form().BindText(kStartLine, m_logic->m_sStartLine);
    Form().BindText(kEntries, m_logic->m_sEntries);
    Form().OnClicked(kChoose, [this] { OnChoose(); });
    Hooks().save = [this] { return Import(); };
    // The spelled-out return type hands out m_state itself; without it the lambda would return a
    // copy and miss later changes.
    Hooks().state = [this]() -> const editors::PageState & { return m_state; };
}

void ImportDialog::OnChoose()
{
    if (!m_environment.chooser)
        return;
    auto *field = Form().ControlAs<QLineEdit>(kFileName);
    // The name already in the field goes along with the request; no path means the chooser was
    // cancelled, and the field keeps its text.
    const std::optional<std::string> path =
        m_environment.chooser->ChooseOpen("Öffnen", m_environment.filter, field->text().toStdString());
    if (path)
        field->setText(QString::fromStdString(*path));
}

std::optional<editors::SaveError> ImportDialog::Import()
{
    m_logic->m_sFileName = Form().ControlAs<QLineEdit>(kFileName)->text().toStdString();
    // Checking comes before Run(), so a refused field returns before the configuration is touched.
    if (auto refusal = m_logic->Check())
        return refusal;
    switch (m_logic->Run(m_data, m_environment.askSave)) {
    case ImportResult::FileUnreadable:
        return editors::SaveError{kFileName, "Die Datei " + m_logic->m_sFileName + " konnte nicht geöffnet werden."};
    case ImportResult::Cancelled:
        // Cancelling is no error to report, so the hook returns success and the flag tells
        // accept() to end the dialog as rejected.
        m_cancelled = true;
        break;
    case ImportResult::Done:
        break;
    }
    return std::nullopt;
}

void ImportDialog::accept()
{
    // Cleared here since a flag left from an earlier accept() would turn a later successful import
    // into a rejection.
    m_cancelled = false;
    FormDialog::accept();
    // Nothing was imported: the frame has nothing to show again.
    if (m_cancelled)
        reject();
}

CDlg_Import_Display::CDlg_Import_Display(CData_All &data, const ImportEnvironment &environment, QWidget *parent,
                                         ui::Prompter *prompter)
    : ImportDialog("Import", kDisplayControls, std::make_unique<DisplayImportLogic>(), data, environment, parent,
                   prompter)
{
    Form().BindText(kColumn, Logic().m_sColumn);
    // Load() comes after the last binding, because it fills the fields from the bound strings.
    Load();
}

CDlg_Import_NameMsn::CDlg_Import_NameMsn(CData_All &data, const ImportEnvironment &environment, QWidget *parent,
                                         ui::Prompter *prompter)
    : ImportDialog("Import", kNameMsnControls, std::make_unique<NameMsnImportLogic>(), data, environment, parent,
                   prompter)
{
    // The prefix limit follows the edition and replaces the table's 24; the speed-dial edition
    // allows 20.
    Form().SetMaxLength(kPrefix, NameImportLogic::PrefixLength());
    Form().BindText(kPrefix, Logic().m_sPrefix);
    Form().BindText(kColumn, Logic().m_sNameColumn);
    Form().BindText(kNumberColumn, Logic().m_sNumberColumn);
    Load();
}

CDlg_Import_NameMsn_Ex::CDlg_Import_NameMsn_Ex(CData_All &data, const ImportEnvironment &environment,
                                               QWidget *parent, ui::Prompter *prompter)
    : ImportDialog("Import erweitert", kNameMsnExControls, std::make_unique<NameMsnExImportLogic>(), data,
                   environment, parent, prompter)
{
    editors::ControlForm &form = Form();
    form.SetMaxLength(kPrefix, NameImportLogic::PrefixLength());
    // The limit is the digit count of the largest number allowed: 1000 gives 4 characters, 100
    // gives 3.
    form.SetMaxLength(kEntries, static_cast<int>(std::to_string(NameMsnExImportLogic::MaxEntries()).size()));
    NameMsnExImportLogic &logic = Logic();
    form.BindText(kPrefix, logic.m_sPrefix);
    form.BindText(kNumberColumn, logic.m_number.column);
    form.BindText(kNumberToken, logic.m_number.token);
    for (int part = 0; part < NameMsnExImportLogic::kNameParts; ++part) {
        form.BindText(kNamePartColumn + part, logic.m_nameParts[part].column);
        form.BindText(kNamePartToken + part, logic.m_nameParts[part].token);
    }
    form.BindText(kColumnsPerRecord, logic.m_sColumnsPerRecord);
    // These buttons have no work behind them.
    m_state.Enable({kDefault, kDetect, kPreview}, false);
    Load();
}

// Each factory captures its own copy of the environment, so the caller's may go away, while its
// chooser must stay valid as long as dialogs are opened. The new dialog belongs to whoever called
// the factory.
void RegisterImportDialogs(const ImportEnvironment &environment)
{
    RegisterCommandDialog(command::ID_FILE_IMPORT_DISPLAY, [environment](CData_All &data, QWidget *parent) {
        return new CDlg_Import_Display(data, environment, parent);
    });
    RegisterCommandDialog(command::ID_FILE_IMPORT_DIALNAME, [environment](CData_All &data, QWidget *parent) {
        return new CDlg_Import_NameMsn(data, environment, parent);
    });
    for (int command : {command::ID_FILE_IMPORT_DIALNAME_EX, command::ID_FILE_IMPORT_DIALIND})
        RegisterCommandDialog(command, [environment](CData_All &data, QWidget *parent) {
            return new CDlg_Import_NameMsn_Ex(data, environment, parent);
        });
}

} // namespace imports
