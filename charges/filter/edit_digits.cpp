/*
 * Lets a field accept digits plus its own extra characters, read at each check, so SetExtraChars
 * may follow construction.
 */
#include "charges/filter/edit_digits.h"

CEdit_Digits::CEdit_Digits(QWidget *parent)
    : ui::FilteredEdit([this](char c) { return Accepts(c, m_extra); }, parent) {}

void CEdit_Digits::SetExtraChars(std::string_view extra) { m_extra = std::string(extra); }

bool CEdit_Digits::Accepts(char c, std::string_view extra) {
    return (c >= '0' && c <= '9') || (c != 0 && extra.find(c) != std::string_view::npos);
}
