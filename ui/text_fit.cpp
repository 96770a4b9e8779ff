/*
 * Cuts a text to a width through a caller-supplied measuring function. Both public variants share
 * one loop and differ only in the width they charge for the dots.
 */
#include "ui/text_fit.h"

#include <QFontMetrics>

#include <algorithm>

namespace ui {

namespace {

FittedText Shorten(const TextWidth &widthOf, const QString &text, int width, int margin, int dotsWidth) {
    if (text.isEmpty() || widthOf(text) + margin <= width)
        return {text, false};
    // Starts one short, since the whole text did not fit, but never below one character.
    qsizetype keep = std::max<qsizetype>(1, text.size() - 1);
    while (keep > 1 && widthOf(text.left(keep)) + dotsWidth + margin > width)
        --keep;
    return {text.left(keep) + QStringLiteral("..."), true};
}

} // namespace

FittedText FitTextToWidth(const TextWidth &widthOf, const QString &text, int width, int margin) {
    return Shorten(widthOf, text, width, margin, widthOf(QStringLiteral("...") + QChar(u'\0')));
}

FittedText FitText(const TextWidth &widthOf, const QString &text, int width, int extraWidth) {
    return Shorten(widthOf, text, width, extraWidth, widthOf(QStringLiteral("...")));
}

TextWidth WidthOf(const QFontMetrics &metrics) {
    // The metrics are captured by copy, so the function may outlive the caller's object.
    return [metrics](const QString &text) { return metrics.horizontalAdvance(text); };
}

} // namespace ui
