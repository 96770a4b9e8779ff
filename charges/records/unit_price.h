#pragma once
// The charge unit text ("0,12 DM", "£0.05", "L. 100"): the price of one unit and the
// form in which amounts are written. An amount counts the smallest step of the text,
// so "0,12 DM" counts hundredths and "0,121 DM" thousandths.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace charges {

struct UnitPrice {
    std::string prefix;       // everything before the first digit
    std::int64_t integer = 0; // the digits that follow, at most 99999999
    char separator = 0;       // '.' or ',', 0 when the text has none
    std::int64_t fraction = 0;
    int fractionDigits = 0;   // at most 8
    std::string suffix;       // the rest
    std::int64_t scale = 1;   // 10 to the power of the fraction digits

    std::int64_t Price() const { return integer * scale + fraction; }
};

// Empty when the text is longer than 50 characters or its numbers are too long.
std::optional<UnitPrice> ParseUnitPrice(std::string_view unitText);

// units x price; -1 when the units are unknown or the product does not fit.
std::int64_t UnitsToAmount(std::int32_t units, const UnitPrice &unit);
// The same with a unit text; -1 also when the text does not parse.
std::int64_t UnitsToAmount(std::int32_t units, std::string_view unitText);

// The amount in the form of the unit: "3,00 DM" for 300 with "0,12 DM".
std::string AmountToText(std::int64_t amount, const UnitPrice &unit);
// The same with a unit text; empty when the text does not parse.
std::string AmountToText(std::int64_t amount, std::string_view unitText);

// The amount converted at a euro rate, with as many decimals as the amount text has
// behind a ',' and " Euro" behind when the amount text holds a blank.
std::string AmountToEuroText(std::int64_t amount, const UnitPrice &unit, double rate);

// A number with a fixed count of decimals and '.' as the point, whatever the locale.
std::string FixedText(double value, int decimals);

} // namespace charges
