#pragma once
// An edit field that takes only the characters a PABX field can hold. A refused key
// beeps and is dropped; any change (a paste from the context menu too) is filtered as a
// whole and beeps once when characters had to go. Control characters count as refused,
// so the keyboard's clipboard shortcuts beep; the context menu still pastes.

#include <optional>
#include <string>
#include <string_view>

#include <QLineEdit>

namespace ui {
class Beeper;
}

class FilteredEdit : public QLineEdit {
public:
    using CharTest = int (*)(char);
    using TextFilter = int (*)(std::string *, std::string_view);

    FilteredEdit(CharTest accepts, TextFilter filter, QWidget *parent = nullptr);
    void SetBeeper(ui::Beeper *beeper) { m_beeper = beeper; }

    // The field's text as PABX bytes, and set from them.
    std::string PabxText() const;
    void SetPabxText(std::string_view bytes);

    // True when every character of a key's text may be typed.
    static bool AcceptsTyped(const QString &typed, CharTest accepts);
    // The filtered text when filtering drops characters, else nothing.
    static std::optional<QString> Refiltered(const QString &text, TextFilter filter);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void OnTextChanged(const QString &text);
    void Beep();

    CharTest m_accepts;
    TextFilter m_filter;
    ui::Beeper *m_beeper = nullptr;
};

// Names, display texts and the currency text: characters of the active PABX table.
class CEdit_Name : public FilteredEdit {
public:
    explicit CEdit_Name(QWidget *parent = nullptr);
};

// Numbers, PINs, counters and times: digits only.
class CEdit_Num : public FilteredEdit {
public:
    explicit CEdit_Num(QWidget *parent = nullptr);
};
