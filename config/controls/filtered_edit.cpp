#include "config/controls/filtered_edit.h"

#include <QKeyEvent>

#include "data/cdata_types.h"
#include "ui/beeper.h"
#include "ui/pabx_text.h"

FilteredEdit::FilteredEdit(CharTest accepts, TextFilter filter, QWidget *parent)
    : QLineEdit(parent), m_accepts(accepts), m_filter(filter) {
    connect(this, &QLineEdit::textChanged, this, &FilteredEdit::OnTextChanged);
}

std::string FilteredEdit::PabxText() const { return ui::PabxBytes(text()); }

void FilteredEdit::SetPabxText(std::string_view bytes) { setText(ui::QtText(bytes)); }

bool FilteredEdit::AcceptsTyped(const QString &typed, CharTest accepts) {
    for (QChar c : typed) {
        char byte = 0;
        if (c == QChar(u'\b'))
            continue;
        if (!ui::PabxByteOf(c, &byte) || !accepts(byte))
            return false;
    }
    return true;
}

std::optional<QString> FilteredEdit::Refiltered(const QString &text, TextFilter filter) {
    std::string bytes = ui::PabxBytes(text);
    std::string kept;
    filter(&kept, bytes);
    if (kept.size() >= bytes.size())
        return std::nullopt;
    return ui::QtText(kept);
}

void FilteredEdit::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    // Editing and dialog keys are no characters of the field.
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        QLineEdit::keyPressEvent(event);
        return;
    default:
        break;
    }
    const QString typed = event->text();
    if (typed.isEmpty() || AcceptsTyped(typed, m_accepts)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    Beep();
    event->accept();
}

void FilteredEdit::OnTextChanged(const QString &text) {
    if (auto kept = Refiltered(text, m_filter)) {
        Beep();
        setText(*kept);
    }
}

void FilteredEdit::Beep() { (m_beeper ? *m_beeper : ui::DefaultBeeper()).Beep(); }

CEdit_Name::CEdit_Name(QWidget *parent)
    : FilteredEdit(&CData_Types::IsCharSetChar, &CData_Types::StrToNameStr, parent) {}

CEdit_Num::CEdit_Num(QWidget *parent) : FilteredEdit(&CData_Types::IsNumChar, &CData_Types::StrToNumStr, parent) {}
