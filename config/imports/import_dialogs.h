#pragma once
// The import dialogs 800-802 as the main frame's import commands run them: the file
// ("Auswahl" opens a file chooser) and where the values stand in it; OK checks every
// field and runs the import. A file that cannot be read is reported and the dialog
// stays open; a cancelled save question closes it without importing.

#include <memory>
#include <span>
#include <string>

#include "config/editors/form_editor.h"
#include "config/imports/import_dialog_logic.h"

class CData_All;

namespace ui {
class FileChooser;
class Prompter;
}

namespace imports {

// What the dialogs need of the program.
struct ImportEnvironment {
    ui::FileChooser *chooser = nullptr;
    std::string filter;   // the chooser's filter, in Qt's form
    SaveQuestion askSave; // the document's save question
};

class ImportDialog : public editors::FormDialog {
public:
    void accept() override;
    ImportDialogLogic &BaseLogic() { return *m_logic; }
    // "Auswahl".
    void OnChoose();

protected:
    ImportDialog(const char *caption, std::span<const editors::ControlEntry> controls,
                 std::unique_ptr<ImportDialogLogic> logic, CData_All &data, const ImportEnvironment &environment,
                 QWidget *parent, ui::Prompter *prompter);
    editors::PageState m_state;

private:
    std::optional<editors::SaveError> Import();

    std::unique_ptr<ImportDialogLogic> m_logic;
    CData_All &m_data;
    ImportEnvironment m_environment;
    bool m_cancelled = false;
};

class CDlg_Import_Display final : public ImportDialog {
public:
    CDlg_Import_Display(CData_All &data, const ImportEnvironment &environment, QWidget *parent,
                        ui::Prompter *prompter = nullptr);
    DisplayImportLogic &Logic() { return static_cast<DisplayImportLogic &>(BaseLogic()); }
};

class CDlg_Import_NameMsn final : public ImportDialog {
public:
    CDlg_Import_NameMsn(CData_All &data, const ImportEnvironment &environment, QWidget *parent,
                        ui::Prompter *prompter = nullptr);
    NameMsnImportLogic &Logic() { return static_cast<NameMsnImportLogic &>(BaseLogic()); }
};

class CDlg_Import_NameMsn_Ex final : public ImportDialog {
public:
    CDlg_Import_NameMsn_Ex(CData_All &data, const ImportEnvironment &environment, QWidget *parent,
                           ui::Prompter *prompter = nullptr);
    NameMsnExImportLogic &Logic() { return static_cast<NameMsnExImportLogic &>(BaseLogic()); }
};

// Gives the frame's import commands their dialogs: display texts, phonebook, extended
// phonebook and speed dial (the extended dialog).
void RegisterImportDialogs(const ImportEnvironment &environment);

} // namespace imports
