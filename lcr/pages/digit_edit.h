#pragma once
// An edit field of digits with a most number of them: other characters and a digit
// too many are refused with a beep as they are typed.

#include "ui/filtered_edit.h"

namespace lcr {

class DigitEdit : public ui::FilteredEdit {
public:
    DigitEdit(int maxDigits, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace lcr
