/*
 * Pins down both shortening rules with a width function that counts characters, so that each
 * expected text can be worked out by hand without a font or an application. The table covers the
 * variant that measures the dots alone (3), and the last test contrasts it with the one that adds
 * the terminating zero (4).
 */
#include "ui/text_fit.h"

#include <gtest/gtest.h>

namespace {

// One pixel per character, the terminating zero included.
int CharCount(const QString &text) { return static_cast<int>(text.size()); }

struct FitCase {
    const char *text;
    int width;
    int extra;
    const char *expected;
    bool shortened;
};

class FitTextTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTextTable, CutsFromTheEndUntilTextAndDotsFit) {
    const FitCase &c = GetParam();
    ui::FittedText fitted = ui::FitText(CharCount, QString::fromUtf8(c.text), c.width, c.extra);
    EXPECT_EQ(fitted.text.toStdString(), c.expected);
    EXPECT_EQ(fitted.shortened, c.shortened);
}

// With width 8 and extra 2, three characters plus 3 for the dots make exactly 8. "A" at width 0
// keeps its character and gains dots, although the result is wider than the room.
INSTANTIATE_TEST_SUITE_P(Cases, FitTextTable,
                         ::testing::Values(FitCase{"ABCDEFG", 6, 0, "ABC...", true},
                                           FitCase{"ABC", 3, 0, "ABC", false},
                                           FitCase{"A", 0, 0, "A...", true},
                                           FitCase{"", 0, 5, "", false},
                                           FitCase{"ABCDEFG", 8, 2, "ABC...", true},
                                           FitCase{"ABCDEFG", 2, 0, "A...", true}));

TEST(FitTextToWidth, MeasuresTheDotsWithTheTerminatingZero) {
    // Width 7: "ABC" + 4 for the dots fits; the list variant keeps one more character.
    EXPECT_EQ(ui::FitTextToWidth(CharCount, "ABCDEFGH", 7, 0).text, "ABC...");
    EXPECT_EQ(ui::FitText(CharCount, "ABCDEFGH", 7, 0).text, "ABCD...");
    EXPECT_FALSE(ui::FitTextToWidth(CharCount, "ABCD", 8, 4).shortened);
    // The text needs 4 + 4 = 8, one too many; even one character with dots and margin takes 9, so
    // the minimum is returned.
    EXPECT_EQ(ui::FitTextToWidth(CharCount, "ABCD", 7, 4).text, "A...");
}

} // namespace
