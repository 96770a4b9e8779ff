/*
 * Adds what the record dialogs share: wider edits, choice lists and the eight member lists. A
 * binding carries the picked index of a choice, so its rows are shown separately once the logic
 * has filled them. The focus and click handlers store the form first, then run the rule and show
 * its result.
 */
#include "config/dialogs/record_dialog.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLineEdit>

namespace dialogs {

RecordDialog::RecordDialog(const char *caption, const std::string &captionName,
                           std::span<const editors::ControlEntry> controls, QWidget *parent, ui::Prompter *prompter)
    : FormDialog(editors::EditorCaption(caption, captionName), controls, parent, prompter)
{
    // An edit shows as many characters as it takes (a long number stays readable).
    for (int id : Form().Ids())
        if (auto *edit = Form().ControlAs<QLineEdit>(id); edit && edit->maxLength() < 100) {
            // An edit for 20 characters gets the width of 21 zeros, and one for a single character
            // still gets 4.
            const int characters = std::max(edit->maxLength(), 3) + 1;
            edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * characters);
        }
}

void RecordDialog::BindChoice(int id, ComboContent &choice)
{
    Form().BindInt(id, choice.selected);
}

void RecordDialog::ShowChoice(int id, const ComboContent &choice)
{
    if (QComboBox *combo = Form().Combo(id))
        ApplyCombo(combo, choice);
}

void RecordDialog::BindMembers(int firstId, MemberLists &members, std::function<void(int)> refill)
{
    for (int i = 0; i < MemberLists::kCount; ++i) {
        BindChoice(firstId + i, members.lists[i]);
        // `members` is captured by reference and must live as long as the handler can run.
        Form().OnFocused(firstId + i, [this, firstId, i, refill, &members] {
            // The refill reads the picks from `members`, so a pick just made in another list has
            // to be stored there first.
            Form().Store();
            refill(i);
            ShowChoice(firstId + i, members.lists[i]);
        });
    }
}

void RecordDialog::ShowMembers(int firstId, const MemberLists &members)
{
    for (int i = 0; i < MemberLists::kCount; ++i)
        ShowChoice(firstId + i, members.lists[i]);
}

void RecordDialog::RerunOnClick(std::initializer_list<int> ids, std::function<void()> rule)
{
    for (int id : ids)
        Form().OnClicked(id, [this, rule] {
            // Without this, the Load() below would overwrite what was typed or clicked since the
            // last store.
            Form().Store();
            rule();
            Form().Load();
            Refresh();
        });
}

} // namespace dialogs
