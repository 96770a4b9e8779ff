#pragma once
// A spin field that shows its value with a fixed number of digits and leading zeros
// and wraps round at its limits (23 up gives 0, 0 down gives 23). Shown value and
// position are one value here.

#include <QSpinBox>

// The shown value of `value`: above the maximum the minimum, below the minimum the maximum.
int SpinWrap(int value, int min, int max);
// Decimal with leading zeros up to `digits`.
QString SpinText(int value, int digits);

class CSpinButtonCtrl_Num : public QSpinBox {
public:
    explicit CSpinButtonCtrl_Num(QWidget *parent = nullptr);

    void SetRangeDigits(int min, int max, int digits);
    // Shows `value` and returns the previous position as a signed 16-bit number.
    int SetValue(int value);
    void ShowValue(int value);
    int Digits() const { return m_digits; }

protected:
    QString textFromValue(int value) const override;

private:
    int m_min = 0;
    int m_max = 0;
    int m_digits = 1;
};
