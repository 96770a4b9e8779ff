/*
 * Connects a control form to its logic through three optional hooks. Loading runs the load hook,
 * fills the controls and applies the flags; saving stores the controls and asks the save hook,
 * whose refusal is shown before the control gets the focus. FormPage and FormDialog wrap the same
 * FormEditor.
 */
#include "config/editors/form_editor.h"

#include <QVBoxLayout>

#include "config/controls/ok_cancel_buttons.h"
#include "ui/pabx_text.h"
#include "ui/prompter.h"

namespace editors {

namespace {
QVBoxLayout &ColumnOf(QWidget &owner)
{
    auto *layout = new QVBoxLayout(&owner);
    return *layout;
}
} // namespace

// A prompter passed in is not owned and must outlive the editor.
FormEditor::FormEditor(QWidget &owner, std::span<const ControlEntry> rows, ui::Prompter *prompter)
    : m_owner(owner), m_prompter(prompter)
{
    if (!m_prompter) {
        m_ownPrompter = std::make_unique<ui::QtPrompter>(&owner);
        m_prompter = m_ownPrompter.get();
    }
    QVBoxLayout &column = ColumnOf(owner);
    m_form = std::make_unique<ControlForm>(owner, column, rows);
    column.addStretch();
}

FormEditor::~FormEditor() = default;

void FormEditor::Load()
{
    // The hook goes first because the controls are filled from the members it sets.
    if (hooks.load)
        hooks.load();
    m_form->Load();
    Refresh();
}

void FormEditor::Refresh()
{
    if (hooks.state)
        m_form->Apply(hooks.state());
}

bool FormEditor::Save(const QString &caption)
{
    // The members take the typed values even if the save is then refused.
    m_form->Store();
    if (!hooks.save)
        return true;
    const std::optional<SaveError> refusal = hooks.save();
    if (!refusal)
        return true;
    m_prompter->Tell(refusal->message, ui::Severity::Warning, caption.toStdString());
    m_form->Focus(refusal->controlId);
    return false;
}

FormPage::FormPage(std::uint32_t id, std::span<const ControlEntry> rows, QWidget *parent, ui::Prompter *prompter)
    : CDlgP(id, parent), m_editor(*this, rows, prompter)
{
}

bool FormPage::MoveDialog(int mode)
{
    if (mode == kLoad) {
        m_editor.Load();
        return true;
    }
    return m_editor.Save(windowTitle());
}

FormDialog::FormDialog(const QString &caption, std::span<const ControlEntry> rows, QWidget *parent,
                       ui::Prompter *prompter)
    : QDialog(parent), m_editor(*this, rows, prompter)
{
    setWindowTitle(caption);
    // layout() is the column that the FormEditor constructor has already installed on this dialog.
    layout()->addWidget(MakeOkCancelButtons(*this));
}

void FormDialog::accept()
{
    // After a refusal the dialog stays open.
    if (m_editor.Save(windowTitle()))
        QDialog::accept();
}

QString EditorCaption(const char *caption, const std::string &captionName)
{
    QString title = QString::fromUtf8(caption);
    if (!captionName.empty())
        title += QStringLiteral(" : ") + ui::QtText(captionName);
    return title;
}

} // namespace editors
