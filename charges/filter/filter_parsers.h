#pragma once
// The texts of the record filter: subscriber and MSN sets ("1,2,4-7"), prefix lists
// ("0180,0190" or "-123"), and the date and time fields with the range they give.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace charges {

// True when the text names numbers 0..bound, as items separated by ',' or ';' (blanks
// allowed around everything), each a number or a range a-b with b not below a; then
// flags (resized to bound + 1) is set for exactly those numbers.
bool ParseNumberSet(int bound, std::vector<bool> *flags, std::string_view text);

// The number of items of a prefix list, or 0 for an empty or invalid one. An item is an
// optional '-', 1..maxDigits digits and an optional '*', separated by ',' or ';' with
// blanks allowed. Each item's text (its '-' and '*' included) goes to items when asked.
int ParsePrefixList(std::string_view text, int maxDigits, std::vector<std::string_view> *items = nullptr);

// One rule of a prefix list: numbers that begin with the prefix are included, or
// excluded when the item began with '-'. A '*' at the end only marks the prefix.
struct PrefixRule {
    std::string prefix;
    bool include = true;
};

// The rules of a prefix list and how a number fares against them: it starts out
// passing when the first item excludes, and each matching rule decides anew.
class PrefixRules {
public:
    static std::optional<PrefixRules> Parse(std::string_view text, int maxDigits);
    bool Passes(std::string_view number) const;

private:
    std::vector<PrefixRule> m_rules;
    bool m_startsPassing = false;
};

// A date text checked and rewritten: D.M.Y with '.', '/' or ':' as "DD.MM.YY", or
// Y-M-D as "YY-MM-DD"; four-digit years 1990..2089 become two digits. An empty text
// is valid. False (and the text unchanged) when it is no valid date.
bool ParseDateField(std::string *text);
// A time text "H:M" (separator '-', '.', '/' or ':') rewritten as "HH:MM". An empty
// text is valid.
bool ParseTimeField(std::string *text);

// The filter bounds of the four date and time fields (already normalised; empty means
// not given) and the flags the range check sets.
struct DateRange {
    std::int32_t dateMin = -1, dateMax = -1, timeMin = -1, timeMax = -1;
    std::uint32_t flags = 0; // the date and time filter flags, only with the range check
    bool valid = true;
};
DateRange ComputeDateRange(const std::string &startDate, const std::string &startTime, const std::string &endDate,
                           const std::string &endTime, bool rangeCheck);

} // namespace charges
