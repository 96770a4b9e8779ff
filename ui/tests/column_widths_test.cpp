/*
 * Checks that column widths survive packing into a string of four bytes each, and that a stored
 * string of another size gives way to the header widths.
 */
#include "ui/column_widths.h"

#include <gtest/gtest.h>

using ui::ColumnWidthsFromValue;
using ui::ColumnWidthsValue;

TEST(ColumnWidths, StoredWidthsAreTakenOnlyWhenThereIsExactlyOnePerColumn)
{
    const std::vector<int> headers{40, 50, 60};
    const std::string three = ColumnWidthsValue({100, 1023, 5000});
    // Three widths of four bytes each; the first, 100, is 0x64.
    EXPECT_EQ(three.size(), 12u);
    EXPECT_EQ(three.substr(0, 4), std::string("\x64\0\0\0", 4)) << "little-endian";
    struct Case {
        const char *what;
        std::optional<std::string> stored;
        std::vector<int> expected;
    } cases[] = {
        {"exact size, a width above 1023 capped", three, {100, 1023, 1024}},
        {"missing", std::nullopt, headers},
        {"one width short", ColumnWidthsValue({1, 2}), headers},
        {"one width too many", ColumnWidthsValue({1, 2, 3, 4}), headers},
        {"a byte short", three.substr(0, 11), headers},
        {"empty", std::string(), headers},
        {"a width of all bits set", std::string(12, '\xFF'), {1024, 1024, 1024}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColumnWidthsFromValue(c.stored, headers), c.expected) << c.what;
}

TEST(ColumnWidths, WidthsRoundTripThroughTheValue)
{
    const std::vector<int> widths{0, 17, 1024, 300, 99};
    // The fallback of ones differs from the widths at every position, so falling back by mistake
    // would fail the comparison.
    EXPECT_EQ(ColumnWidthsFromValue(ColumnWidthsValue(widths), {1, 1, 1, 1, 1}), widths);
    // A negative width is stored as zero.
    EXPECT_EQ(ColumnWidthsValue({-5}), std::string(4, '\0'));
}
