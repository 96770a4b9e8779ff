/*
 * Reads a unit text into prefix, digits, separator and suffix, multiplies units by the resulting
 * integer price, and writes amounts back between the same prefix and suffix. Amounts stay integers
 * counted in steps of 1/scale; floating point comes in only for the euro text. The overloads that
 * take a text parse it first and report a bad one as -1 or an empty string.
 */
#include "charges/records/unit_price.h"

#include <charconv>

namespace charges {

namespace {

constexpr std::size_t kMaxUnitText = 50;
constexpr std::int64_t kMaxInteger = 99999999;
constexpr int kMaxFractionDigits = 8;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::optional<UnitPrice> ParseUnitPrice(std::string_view text) {
    if (text.size() > kMaxUnitText)
        return std::nullopt;
    UnitPrice unit;
    std::size_t at = 0;
    while (at < text.size() && !IsDigit(text[at]))
        ++at;
    unit.prefix = std::string(text.substr(0, at));
    while (at < text.size() && IsDigit(text[at])) {
        unit.integer = unit.integer * 10 + (text[at++] - '0');
        // Checked after each digit, so the value stays below a billion and cannot overflow;
        // leading zeros do not count against the limit.
        if (unit.integer > kMaxInteger)
            return std::nullopt;
    }
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        unit.separator = text[at++];
        while (at < text.size() && IsDigit(text[at])) {
            if (++unit.fractionDigits > kMaxFractionDigits)
                return std::nullopt;
            unit.fraction = unit.fraction * 10 + (text[at++] - '0');
            unit.scale *= 10;
        }
    }
    unit.suffix = std::string(text.substr(at));
    return unit;
}

std::int64_t UnitsToAmount(std::int32_t units, const UnitPrice &unit) {
    std::int64_t amount = 0;
    // With eight fraction digits a price can come near 10^16, so a large unit count passes 64
    // bits.
    if (units < 0 || __builtin_mul_overflow(static_cast<std::int64_t>(units), unit.Price(), &amount))
        return -1;
    return amount;
}

std::int64_t UnitsToAmount(std::int32_t units, std::string_view unitText) {
    auto unit = ParseUnitPrice(unitText);
    return unit ? UnitsToAmount(units, *unit) : -1;
}

std::string AmountToText(std::int64_t amount, const UnitPrice &unit) {
    std::string text = unit.prefix;
    text += std::to_string(amount / unit.scale);
    if (unit.separator) {
        text += unit.separator;
        if (unit.fractionDigits > 0) {
            // 305 at scale 100 leaves 5, which needs one zero in front to read 3,05.
            const std::string fraction = std::to_string(amount % unit.scale);
            text.append(unit.fractionDigits - std::min<int>(fraction.size(), unit.fractionDigits), '0');
            text += fraction;
        }
    }
    text += unit.suffix;
    return text;
}

std::string AmountToText(std::int64_t amount, std::string_view unitText) {
    auto unit = ParseUnitPrice(unitText);
    return unit ? AmountToText(amount, *unit) : std::string();
}

std::string FixedText(double value, int decimals) {
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // The largest doubles need 309 digits before the point, so the buffer runs out only with many
    // decimals.
    if (result.ec != std::errc())
        return "-";
    return std::string(buffer, result.ptr);
}

std::string AmountToEuroText(std::int64_t amount, const UnitPrice &unit, double rate) {
    const std::string text = AmountToText(amount, unit);
    int decimals = 0;
    // In "3,00 DM" the comma is at 1 and the blank at 4, which gives 2 decimals; "£0.05" has no
    // comma and gives none.
    if (auto comma = text.find(','); comma != std::string::npos) {
        auto blank = text.find(' ', comma);
        decimals = static_cast<int>((blank == std::string::npos ? text.size() : blank) - comma - 1);
    }
    std::string euro = FixedText(static_cast<double>(amount) / static_cast<double>(unit.scale) / rate, decimals);
    if (text.find(' ') != std::string::npos)
        euro += " Euro";
    return euro;
}

} // namespace charges
