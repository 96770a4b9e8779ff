#pragma once
// An edit field that takes only the characters its owner allows. A refused key beeps and
// is dropped; any change (a paste from the context menu too) is filtered as a whole and
// beeps once when characters had to go. By default control characters count as refused,
// so the keyboard's clipboard shortcuts beep while the context menu still pastes; a field
// that lets control characters pass keeps those shortcuts.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <QLineEdit>

namespace ui {

class Beeper;

class FilteredEdit : public QLineEdit {
public:
    // Whether one Windows-1252 byte may stand in the field.
    using CharTest = std::function<bool(char)>;
    // Appends to the first argument the bytes of the second that may stand in the field.
    using TextFilter = std::function<void(std::string *, std::string_view)>;
    enum class ControlChars { Refused, Pass };

    FilteredEdit(CharTest accepts, TextFilter filter, QWidget *parent = nullptr,
                 ControlChars control = ControlChars::Refused);
    // A field whose text filter keeps exactly the bytes the character test accepts.
    explicit FilteredEdit(CharTest accepts, QWidget *parent = nullptr, ControlChars control = ControlChars::Refused);

    void SetBeeper(Beeper *beeper) { m_beeper = beeper; }

    // The field's text as PABX bytes, and set from them.
    std::string PabxText() const;
    void SetPabxText(std::string_view bytes);

    // True when every character of a key's text may be typed.
    static bool AcceptsTyped(const QString &typed, const CharTest &accepts,
                             ControlChars control = ControlChars::Refused);
    // The filtered text when filtering drops characters (always those without a
    // Windows-1252 byte), else nothing.
    static std::optional<QString> Refiltered(const QString &text, const TextFilter &filter);
    // The text filter that keeps the bytes a character test accepts.
    static TextFilter KeepAccepted(CharTest accepts);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void OnTextChanged(const QString &text);
    void Beep();

    CharTest m_accepts;
    TextFilter m_filter;
    ControlChars m_control;
    Beeper *m_beeper = nullptr;
};

} // namespace ui
