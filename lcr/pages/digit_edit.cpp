/*
 * Limits an edit field to a number of digits and beeps when a further one is typed.
 */
#include "lcr/pages/digit_edit.h"

#include <QKeyEvent>

#include "ui/beeper.h"

namespace lcr {

DigitEdit::DigitEdit(int maxDigits, QWidget *parent)
    : FilteredEdit([](char c) { return c >= '0' && c <= '9'; }, parent) {
    setMaxLength(maxDigits);
}

void DigitEdit::keyPressEvent(QKeyEvent *event) {
    const QString typed = event->text();
    // With a selection the typed digit replaces text, so it still fits into a full field.
    if (typed.size() == 1 && typed[0].isDigit() && text().size() >= maxLength() && !hasSelectedText()) {
        ui::DefaultBeeper().Beep();
        event->accept();
        return;
    }
    FilteredEdit::keyPressEvent(event);
}

} // namespace lcr
