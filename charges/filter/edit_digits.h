#pragma once
// An edit field for digits and a few extra characters of its own (the separators of
// dates, times and lists). Anything else beeps and is dropped, pasted text too.

#include <string>
#include <string_view>

#include "ui/filtered_edit.h"

class CEdit_Digits : public ui::FilteredEdit {
public:
    explicit CEdit_Digits(QWidget *parent = nullptr);
    void SetExtraChars(std::string_view extra);
    static bool Accepts(char c, std::string_view extra);

private:
    std::string m_extra;
};
