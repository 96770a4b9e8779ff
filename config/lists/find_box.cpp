/*
 * Shows the search box and keeps its input in FindBoxLogic, but does no searching itself. The form
 * copies between controls and the bound fields: Load() fills the controls, Store() reads them
 * back, and Refresh() greys the buttons from the stored fields. The owner learns of a search or
 * its end through sendCommand and reads the text and direction from Logic().
 */
#include "config/lists/find_box.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/editors/control_form.h"

namespace lists {

namespace {
using editors::ControlKind;
constexpr editors::ControlEntry kControls[] = {
    {FindBoxLogic::kText, ControlKind::Text, "Suchen nach:"},
    {0, ControlKind::Group, "Suchrichtung"},
    {FindBoxLogic::kUp, ControlKind::Radio, "A&ufwärts"},
    {FindBoxLogic::kDown, ControlKind::Radio, "A&bwärts"},
    {0, ControlKind::EndGroup, ""},
    {FindBoxLogic::kMatchCase, ControlKind::Check, "&Groß-/Kleinschreibung"},
    {FindBoxLogic::kWholeWord, ControlKind::Check, "&Als Wort"},
    {FindBoxLogic::kFindNext, ControlKind::Button, "&Weitersuchen"},
    {FindBoxLogic::kCancel, ControlKind::Button, "Abbrechen"},
};
} // namespace

editors::PageState FindBoxLogic::State() const
{
    editors::PageState state;
    state.Enable({kFindNext}, !m_sText.empty());
    return state;
}

CDlg_Find::CDlg_Find(QWidget *owner, std::function<void(int)> sendCommand)
    : QDialog(owner), m_sendCommand(std::move(sendCommand))
{
    setWindowTitle(QStringLiteral("Suchen"));
    setModal(false);
    auto *layout = new QVBoxLayout(this);
    // The form is bound to fields of m_logic, which is declared before it and therefore outlives
    // it.
    m_form = std::make_unique<editors::ControlForm>(*this, *layout, kControls);
    m_form->BindText(FindBoxLogic::kText, m_logic.m_sText);
    // The position in this list is the stored value: up is 0 and down is 1, as Down() expects.
    m_form->BindRadios({FindBoxLogic::kUp, FindBoxLogic::kDown}, m_logic.m_iDirection);
    m_form->BindInt(FindBoxLogic::kMatchCase, m_logic.m_fMatchCase);
    m_form->BindInt(FindBoxLogic::kWholeWord, m_logic.m_fWholeWord);
    // No button is the default: Enter neither searches nor closes.
    for (int id : {FindBoxLogic::kFindNext, FindBoxLogic::kCancel})
        if (auto *button = m_form->ControlAs<QPushButton>(id)) {
            // Push buttons in a QDialog are auto-default from the start, so clearing the default
            // flag alone would not be enough.
            button->setAutoDefault(false);
            button->setDefault(false);
        }
    // Store() must come first, because State() looks at m_sText and not at the control.
    m_form->OnChanged(FindBoxLogic::kText, [this] {
        m_form->Store();
        Refresh();
    });
    m_form->OnClicked(FindBoxLogic::kFindNext, [this] { OnFindNext(); });
    m_form->OnClicked(FindBoxLogic::kCancel, [this] { reject(); });
    m_form->Load();
    Refresh();
}

// Defined here because ControlForm is incomplete in the header.
CDlg_Find::~CDlg_Find() = default;

void CDlg_Find::Refresh() { m_form->Apply(m_logic.State()); }

// Stores again to pick up the direction and options, which have no change handler. The text is
// checked here too, since this method can be called without the button.
void CDlg_Find::OnFindNext()
{
    m_form->Store();
    Refresh();
    if (!m_logic.m_sText.empty() && m_sendCommand)
        m_sendCommand(FindBoxLogic::kCommandFindAgain);
}

// Escape and closing the window also end here, so the owner is told in those cases as well. The
// box is hidden first; the command comes last because the owner reacts by scheduling its deletion.
void CDlg_Find::reject()
{
    QDialog::reject();
    if (m_sendCommand)
        m_sendCommand(FindBoxLogic::kCommandFindEnd);
}

// Swallows both Enter keys before QDialog can act on them; other keys, Escape among them, keep
// their usual effect.
void CDlg_Find::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace lists
