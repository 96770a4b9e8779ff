#pragma once
// What the record dialogs share beyond the form: choice lists bound to their logic's
// rows, and rules that re-run when the user clicks.

#include <functional>
#include <initializer_list>
#include <span>
#include <string>

#include "config/dialogs/member_lists.h"
#include "config/editor/combo_fill.h"
#include "config/editors/form_editor.h"

namespace dialogs {

class RecordDialog : public editors::FormDialog {
public:
    RecordDialog(const char *caption, const std::string &captionName, std::span<const editors::ControlEntry> controls,
                 QWidget *parent, ui::Prompter *prompter);

protected:
    // The combo `id` shows the rows of `choice` and moves its picked row.
    void BindChoice(int id, ComboContent &choice);
    // Puts the rows of `choice` into combo `id` again (after the logic refilled them).
    void ShowChoice(int id, const ComboContent &choice);
    // The eight member lists from `firstId` on; when one gets the focus, `refill(i)`
    // lets the logic refill list i, which is then shown again.
    void BindMembers(int firstId, MemberLists &members, std::function<void(int)> refill);
    void ShowMembers(int firstId, const MemberLists &members);
    // A click on one of `ids` takes the controls, runs `rule` and shows the outcome.
    void RerunOnClick(std::initializer_list<int> ids, std::function<void()> rule);
};

} // namespace dialogs
