#pragma once
// CDialEdit: an edit field for dial strings; it takes the digits, "*" and "#",
// and lets control characters (backspace, the clipboard shortcuts) pass.

#include "ui/filtered_edit.h"

namespace pabxsvc {

bool IsDialCharacter(char c);

class CDialEdit final : public ui::FilteredEdit {
public:
    explicit CDialEdit(QWidget *parent = nullptr)
        : ui::FilteredEdit(IsDialCharacter, parent, ui::FilteredEdit::ControlChars::Pass)
    {
    }
};

} // namespace pabxsvc
