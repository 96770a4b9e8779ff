/*
 * Filters in two stages. keyPressEvent tests a key's text before QLineEdit sees it, and
 * OnTextChanged, connected to the edit's own textChanged, runs the filter over the whole text
 * after a change, including one made by SetPabxText. Both work on Windows-1252 bytes, so
 * characters pass through PabxByteOf first. When the filter shortens the text, setText raises
 * textChanged again, and the chain ends once a pass drops nothing.
 */
#include "ui/filtered_edit.h"

#include <utility>

#include <QKeyEvent>

#include "ui/beeper.h"
#include "ui/pabx_text.h"

namespace ui {

FilteredEdit::FilteredEdit(CharTest accepts, TextFilter filter, QWidget *parent, ControlChars control)
    : QLineEdit(parent), m_accepts(std::move(accepts)), m_filter(std::move(filter)), m_control(control) {
    connect(this, &QLineEdit::textChanged, this, &FilteredEdit::OnTextChanged);
}

FilteredEdit::FilteredEdit(CharTest accepts, QWidget *parent, ControlChars control)
    : FilteredEdit(accepts, KeepAccepted(accepts), parent, control) {}

std::string FilteredEdit::PabxText() const { return PabxBytes(text()); }

void FilteredEdit::SetPabxText(std::string_view bytes) { setText(QtText(bytes)); }

bool FilteredEdit::AcceptsTyped(const QString &typed, const CharTest &accepts, ControlChars control) {
    for (QChar c : typed) {
        char byte = 0;
        if (c == QChar(u'\b'))
            continue;
        // Ctrl+V arrives as U+0016, which would fail a test for printable characters; skipping it
        // here hands the shortcut to QLineEdit.
        if (control == ControlChars::Pass && c.unicode() < 0x20)
            continue;
        if (!PabxByteOf(c, &byte) || !accepts(byte))
            return false;
    }
    return true;
}

std::optional<QString> FilteredEdit::Refiltered(const QString &text, const TextFilter &filter) {
    // A character without a Windows-1252 byte goes first: as "?" the record would hold
    // another text than the field shows.
    std::string bytes;
    for (QChar c : text)
        if (char byte = 0; PabxByteOf(c, &byte))
            bytes.push_back(byte);
    std::string kept;
    filter(&kept, bytes);
    // Compares bytes kept with UTF-16 units: with a digit filter "1a2" gives 2 against 3 and is
    // replaced, while "12" gives 2 against 2 and returns nothing, which ends the recursion through
    // OnTextChanged.
    if (kept.size() >= static_cast<std::size_t>(text.size()))
        return std::nullopt;
    return QtText(kept);
}

FilteredEdit::TextFilter FilteredEdit::KeepAccepted(CharTest accepts) {
    return [accepts = std::move(accepts)](std::string *out, std::string_view text) {
        for (char c : text)
            if (accepts(c))
                out->push_back(c);
    };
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
    // Keys without text, such as the arrows, go to QLineEdit untested.
    if (typed.isEmpty() || AcceptsTyped(typed, m_accepts, m_control)) {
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

void FilteredEdit::Beep() { (m_beeper ? *m_beeper : DefaultBeeper()).Beep(); }

} // namespace ui
