#pragma once
// A page or dialog made of a control table over a logic object: loading runs the
// logic's load, fills the controls and copies its show/enable flags; saving takes the
// controls back and runs the logic's save. A refused save shows the logic's message
// and puts the cursor on that control, so the typed value is not lost.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include <QDialog>

#include "config/editor/dlgp.h"
#include "config/editors/control_form.h"
#include "config/editors/page_state.h"

namespace ui {
class Prompter;
}

namespace editors {

// What a form editor asks of its logic; each hook may stay empty.
struct FormHooks {
    std::function<void()> load;                    // record -> logic members
    std::function<std::optional<SaveError>()> save; // logic members -> record
    std::function<const PageState &()> state;       // the logic's current flags
};

// The form, the hooks and the refusal message that pages and dialogs share.
class FormEditor {
public:
    FormEditor(QWidget &owner, std::span<const ControlEntry> rows, ui::Prompter *prompter);
    ~FormEditor();

    ControlForm &Form() { return *m_form; }
    FormHooks hooks;

    void Load();
    // Re-reads the logic's flags (after a rule ran on a click or change).
    void Refresh();
    // Controls to logic, then the logic's save; false when it refused.
    bool Save(const QString &caption);

private:
    QWidget &m_owner;
    std::unique_ptr<ui::Prompter> m_ownPrompter;
    ui::Prompter *m_prompter;
    std::unique_ptr<ControlForm> m_form;
};

// A page in the page view (load: MoveDialog(2), save: MoveDialog(0)).
class FormPage : public CDlgP {
public:
    FormPage(std::uint32_t id, std::span<const ControlEntry> rows, QWidget *parent,
             ui::Prompter *prompter = nullptr);
    ControlForm &Form() { return m_editor.Form(); }
    FormHooks &Hooks() { return m_editor.hooks; }
    void Refresh() { m_editor.Refresh(); }
    bool MoveDialog(int mode) override;

private:
    FormEditor m_editor;
};

// A modal record dialog with OK and "Abbrechen"; OK saves and closes only when the
// logic took every value. Call Load() before running it.
class FormDialog : public QDialog {
public:
    FormDialog(const QString &caption, std::span<const ControlEntry> rows, QWidget *parent,
               ui::Prompter *prompter = nullptr);
    ControlForm &Form() { return m_editor.Form(); }
    FormHooks &Hooks() { return m_editor.hooks; }
    void Load() { m_editor.Load(); }
    void Refresh() { m_editor.Refresh(); }
    // What OK does to the record, without closing: false when the logic refused.
    bool SaveValues() { return m_editor.Save(windowTitle()); }
    void accept() override;

private:
    FormEditor m_editor;
};

// "Caption : name", or the caption alone without a name.
QString EditorCaption(const char *caption, const std::string &captionName);

} // namespace editors
