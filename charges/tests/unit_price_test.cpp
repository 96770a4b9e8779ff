/*
 * Checks how a unit text such as "0,12 DM" becomes exact integer money and is written back.
 * ParseUnitPrice splits the text, and its price counts in the smallest fraction the text shows.
 * UnitsToAmount multiplies by that price, AmountToText restores the unit's own form, and
 * AmountToEuroText divides by scale and rate. Failures come back as an empty result, -1 or an
 * empty text.
 */
#include <gtest/gtest.h>

#include "charges/records/unit_price.h"

namespace charges {
namespace {

// The price is integer times scale plus fraction: "0,121 DM" gives 0 * 1000 + 121. The first
// separator wins, so "1.000,50 DM" is 1 with three fraction digits and ",50 DM" becomes suffix. A
// text without digits is all prefix, with price 0.
TEST(UnitPrice, SplitsTheUnitTextIntoItsParts) {
    struct {
        const char *text, *prefix;
        std::int64_t integer;
        char separator;
        int fractionDigits;
        const char *suffix;
        std::int64_t scale, price;
    } cases[] = {
        {"0,12 DM", "", 0, ',', 2, " DM", 100, 12},        {"0,121 DM", "", 0, ',', 3, " DM", 1000, 121},
        {"£0.05", "£", 0, '.', 2, "", 100, 5},              {"L. 100", "L. ", 100, 0, 0, "", 1, 100},
        {"1.000,50 DM", "", 1, '.', 3, ",50 DM", 1000, 1000}, {"DM", "DM", 0, 0, 0, "", 1, 0},
        {"99999999,99999999", "", 99999999, ',', 8, "", 100000000, 9999999999999999},
    };
    for (const auto &c : cases) {
        auto unit = ParseUnitPrice(c.text);
        ASSERT_TRUE(unit) << c.text;
        EXPECT_EQ(unit->prefix, c.prefix);
        EXPECT_EQ(unit->integer, c.integer);
        EXPECT_EQ(unit->separator, c.separator);
        EXPECT_EQ(unit->fractionDigits, c.fractionDigits);
        EXPECT_EQ(unit->suffix, c.suffix);
        EXPECT_EQ(unit->scale, c.scale);
        EXPECT_EQ(unit->Price(), c.price) << c.text;
    }
}

// Eight digits are the limit on both sides of the separator. A unit that does not parse makes the
// amount -1 and the text empty.
TEST(UnitPrice, RefusesOverlongTextsAndNumbers) {
    for (const char *text : {"100000000 DM", "0,123456789 DM",
                             "0,12 DM                                             x"})
        EXPECT_FALSE(ParseUnitPrice(text)) << text;
    EXPECT_EQ(UnitsToAmount(3, "0,123456789"), -1);
    EXPECT_EQ(AmountToText(300, "0,123456789"), "");
}

TEST(UnitPrice, AmountsAreWrittenInTheFormOfTheUnit) {
    EXPECT_EQ(UnitsToAmount(25, "0,12 DM"), 300);
    EXPECT_EQ(AmountToText(300, "0,12 DM"), "3,00 DM");
    // 65535 * 5 = 327675, and with scale 100 that reads 3276.75.
    EXPECT_EQ(UnitsToAmount(65535, "£0.05"), 327675);
    EXPECT_EQ(AmountToText(327675, "£0.05"), "£3276.75");
    // The fraction is padded with zeros to the unit's three digits, otherwise 7 would read as 0,7.
    EXPECT_EQ(AmountToText(7, "0,121 DM"), "0,007 DM");
    EXPECT_EQ(AmountToText(200, "L. 100"), "L. 200");
    EXPECT_EQ(AmountToText(7, "1, DM"), "7, DM"); // a separator without fraction digits
    EXPECT_EQ(UnitsToAmount(-1, "0,12 DM"), -1);
    EXPECT_EQ(UnitsToAmount(99999, "99999999,99999999"), -1); // does not fit 64 bits
}

// For 300 at "0,12 DM" the sum is 300 / 100 / 1.95583 = 1.5339. The decimals are the characters
// between ',' and the blank in the amount text: two in "3,00 DM", but four in "3,00DM", where they
// run to the end. The rows whose amount text has no blank also get no " Euro".
TEST(UnitPrice, EuroComesFromTheAmountAndTheScaleWithTheTextsPrecision) {
    struct {
        std::int64_t amount;
        const char *unit;
        double rate;
        const char *euro;
    } cases[] = {
        {300, "0,12 DM", 1.95583, "1.53 Euro"},
        {327675, "£0.05", 0.787564, "4161"},     // no ',' in the amount text: no decimals
        {200, "L. 100", 1936.27, "0 Euro"},      // 200 lire
        {300000, "L. 100", 1936.27, "155 Euro"}, // 300000 lire
        {300, "0,12DM", 1.95583, "1.5339"},      // precision up to the end, no blank
    };
    for (const auto &c : cases)
        EXPECT_EQ(AmountToEuroText(c.amount, *ParseUnitPrice(c.unit), c.rate), c.euro) << c.unit;
}

} // namespace
} // namespace charges
