/*
 * Keeps a number within its limits and shows it with leading zeros. Both SetRangeDigits and
 * SetValue end in ShowValue, which wraps the value through SpinWrap and then rewrites the text.
 */
#include "config/controls/spin_num.h"

#include <QLineEdit>

#include <cstdint>

// The overshoot is not carried over: with limits 0 and 23, both 24 and 30 give 0, and -5 gives 23.
int SpinWrap(int value, int min, int max) {
    if (value > max)
        return min;
    if (value < min)
        return max;
    return value;
}

QString SpinText(int value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 10, QChar(u'0'));
}

CSpinButtonCtrl_Num::CSpinButtonCtrl_Num(QWidget *parent) : QSpinBox(parent) {
    setWrapping(true);
    setRange(0, 0);
}

void CSpinButtonCtrl_Num::SetRangeDigits(int min, int max, int digits) {
    m_min = min;
    m_max = max;
    m_digits = digits;
    setRange(min, max);
    ShowValue(value());
}

int CSpinButtonCtrl_Num::SetValue(int value) {
    auto previous = static_cast<std::int16_t>(this->value());
    // The cut to 16 bits comes before the wrapping: 65535 becomes -1, which shows the maximum when
    // the minimum is 0.
    ShowValue(static_cast<std::int16_t>(value));
    return previous;
}

void CSpinButtonCtrl_Num::ShowValue(int value) {
    setValue(SpinWrap(value, m_min, m_max));
    // setValue leaves the text when the value did not change; the digits may have.
    lineEdit()->setText(textFromValue(this->value()));
}

QString CSpinButtonCtrl_Num::textFromValue(int value) const { return SpinText(value, m_digits); }
