#pragma once
// Shortening a text to a width with "..." at its end, for report lists and printouts.
// The width of a text comes from a function, so the rule is the same on screen, on
// paper and in tests (which count characters instead of measuring a font).

#include <functional>

#include <QString>

class QFontMetrics;

namespace ui {

using TextWidth = std::function<int(const QString &)>;

struct FittedText {
    QString text;
    bool shortened = false; // false: the text is the caller's, unchanged
};

// An empty text, or one whose width plus `margin` fits `width`, stays as it is. Else
// characters are cut from the end until the rest plus "..." plus `margin` fits or one
// character is left, and "..." is appended. The dots are measured with the string's
// terminating zero, as the other programs' lists always have.
FittedText FitTextToWidth(const TextWidth &widthOf, const QString &text, int width, int margin);

// The list control's own variant: the same rule, the dots measured on their own.
FittedText FitText(const TextWidth &widthOf, const QString &text, int width, int extraWidth);

// The width function of a font.
TextWidth WidthOf(const QFontMetrics &metrics);

} // namespace ui
