/*
 * Turns the texts typed into the record filter into values the filter can test: flag sets, prefix
 * rules, normalised date and time texts, and minute bounds. The list and field parsers walk a
 * Scanner from left to right and accept a text when its items have parsed and the cursor stands at
 * the end. PrefixRules is built from the items that ParsePrefixList cuts out. ParseDateField and
 * ParseTimeField have to run before ComputeDateRange, which checks no syntax itself and takes an
 * empty string as not given.
 */
#include "charges/filter/filter_parsers.h"

#include <cstdio>

#include "charges/records/charge_context.h"
#include "charges/records/charge_text.h"

namespace charges {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over a filter text.
class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}
    void SkipBlanks() {
        while (m_at < m_text.size() && m_text[m_at] == ' ')
            ++m_at;
    }
    bool AtEnd() const { return m_at >= m_text.size(); }
    // The 0 at the end is no digit and none of the characters asked for here, so Take and Number
    // stop there without a bounds check of their own.
    char Peek() const { return AtEnd() ? 0 : m_text[m_at]; }
    bool Take(char c) {
        if (Peek() != c)
            return false;
        ++m_at;
        return true;
    }
    bool TakeSeparator() { return Take(',') || Take(';'); }
    // Digits as a number (saturated well above every bound); the digit count.
    int Number(long long *value) {
        int digits = 0;
        *value = 0;
        while (IsDigit(Peek())) {
            // The value stops growing once it reaches 1000000000, so it cannot overflow, while
            // further digits are still consumed and counted. ParsePrefixList relies on that true
            // count for long numbers.
            if (*value < 1000000000)
                *value = *value * 10 + (m_text[m_at] - '0');
            ++m_at;
            ++digits;
        }
        return digits;
    }
    std::size_t Offset() const { return m_at; }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

// Needs a month of 1 to 12, since it indexes the table. The year may have two digits: 1900 and
// 2000 are both divisible by 4, so dropping the century keeps the remainder, and year 0 is the
// leap year 2000.
int DaysInMonth(int month, int year) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && year % 4 == 0 ? 29 : kDays[month - 1];
}

} // namespace

bool ParseNumberSet(int bound, std::vector<bool> *flags, std::string_view text) {
    // Cleared first and filled only on success, so a refused text leaves bound + 1 false flags
    // rather than half a set.
    flags->assign(bound + 1, false);
    std::vector<bool> named(bound + 1, false);
    Scanner scan(text);
    do {
        scan.SkipBlanks();
        long long first = 0;
        // Each pass must find a number, which refuses an empty text and a trailing separator as in
        // "1,".
        if (!scan.Number(&first))
            return false;
        long long last = first;
        scan.SkipBlanks();
        if (scan.Take('-')) {
            scan.SkipBlanks();
            if (!scan.Number(&last) || last < first)
                return false;
            scan.SkipBlanks();
        }
        // first is not above last here, so testing last covers both. With bound 9, "4-7" sets
        // flags 4 to 7 and "8-12" is refused.
        if (last > bound)
            return false;
        for (long long n = first; n <= last; ++n)
            named[n] = true;
    } while (scan.TakeSeparator());
    // Catches leftovers: in "1 2" the loop ends at the 2, because no separator stands before it.
    if (!scan.AtEnd())
        return false;
    *flags = std::move(named);
    return true;
}

int ParsePrefixList(std::string_view text, int maxDigits, std::vector<std::string_view> *items) {
    if (items)
        items->clear();
    // Drops the items collected before the fault, so a result of 0 comes with an empty list.
    auto invalid = [items] {
        if (items)
            items->clear();
        return 0;
    };
    Scanner scan(text);
    int count = 0;
    do {
        scan.SkipBlanks();
        const std::size_t start = scan.Offset();
        scan.Take('-');
        long long ignored = 0;
        const int digits = scan.Number(&ignored);
        // The digit count decides, not the value, so leading zeros count too. A blank after the
        // '-' gives no digits and is refused.
        if (digits < 1 || digits > maxDigits)
            return invalid();
        scan.Take('*');
        // The item is a view into the caller's characters and is valid only as long as they are.
        if (items)
            items->push_back(text.substr(start, scan.Offset() - start));
        ++count;
        scan.SkipBlanks();
    } while (scan.TakeSeparator());
    return scan.AtEnd() ? count : invalid();
}

std::optional<PrefixRules> PrefixRules::Parse(std::string_view text, int maxDigits) {
    std::vector<std::string_view> items;
    if (!ParsePrefixList(text, maxDigits, &items))
        return std::nullopt;
    PrefixRules rules;
    for (std::string_view item : items) {
        PrefixRule rule;
        rule.include = !item.starts_with('-');
        if (!rule.include)
            item.remove_prefix(1);
        if (item.ends_with('*'))
            item.remove_suffix(1);
        rule.prefix = std::string(item);
        rules.m_rules.push_back(std::move(rule));
    }
    // A successful parse gives at least one item, so front() exists.
    rules.m_startsPassing = !rules.m_rules.front().include;
    return rules;
}

bool PrefixRules::Passes(std::string_view number) const {
    // The last matching rule wins. With "-0180,01801" the number 01801555 starts out passing, is
    // excluded by 0180 and included again by 01801.
    bool passes = m_startsPassing;
    for (const PrefixRule &rule : m_rules)
        if (number.starts_with(rule.prefix))
            passes = rule.include;
    return passes;
}

bool ParseDateField(std::string *text) {
    if (text->empty())
        return true;
    Scanner scan(*text);
    long long numbers[3];
    char separators[2] = {};
    for (int i = 0; i < 3; ++i) {
        if (!scan.Number(&numbers[i]))
            return false;
        if (i < 2) {
            separators[i] = scan.Peek();
            if (!scan.Take('.') && !scan.Take('/') && !scan.Take(':') && !scan.Take('-'))
                return false;
        }
    }
    if (!scan.AtEnd())
        return false;
    // Two '-' mean year first; '.', '/' and ':' may be mixed, but a single '-' among them is
    // refused.
    const bool yearFirst = separators[0] == '-' && separators[1] == '-';
    if (!yearFirst && (separators[0] == '-' || separators[1] == '-'))
        return false;
    long long day = yearFirst ? numbers[2] : numbers[0];
    long long month = numbers[1];
    long long year = yearFirst ? numbers[0] : numbers[2];
    // 1995 becomes 95 and 2005 becomes 5. Years 0 to 99 stay as they are; 1985 or 2090 is refused.
    if (year >= 1990 && year <= 1999)
        year -= 1900;
    else if (year >= 2000 && year <= 2089)
        year -= 2000;
    else if (year > 99)
        return false;
    // The month is checked first because DaysInMonth indexes its table with it.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year))
        return false;
    char buffer[48];
    if (yearFirst)
        std::snprintf(buffer, sizeof buffer, "%02d-%02d-%02d", int(year), int(month), int(day));
    else
        std::snprintf(buffer, sizeof buffer, "%02d.%02d.%02d", int(day), int(month), int(year));
    *text = buffer;
    return true;
}

bool ParseTimeField(std::string *text) {
    if (text->empty())
        return true;
    Scanner scan(*text);
    long long hour = 0, minute = 0;
    if (!scan.Number(&hour))
        return false;
    if (!scan.Take('-') && !scan.Take('.') && !scan.Take('/') && !scan.Take(':'))
        return false;
    if (!scan.Number(&minute) || !scan.AtEnd() || hour > 23 || minute > 59)
        return false;
    char buffer[32];
    // "7.5" is hour 7, minute 5 and becomes "07:05".
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", int(hour), int(minute));
    *text = buffer;
    return true;
}

DateRange ComputeDateRange(const std::string &startDate, const std::string &startTime, const std::string &endDate,
                           const std::string &endTime, bool rangeCheck) {
    DateRange range;
    // The bounds and valid are worked out either way; only the flags depend on rangeCheck.
    auto flag = [&](std::uint32_t bit) {
        if (rangeCheck)
            range.flags |= bit;
    };
    auto timeOr = [](const std::string &time, const char *missing) { return time.empty() ? missing : time.c_str(); };
    if (!startDate.empty()) {
        range.dateMin = DateTextToMinutes(startDate.c_str(), timeOr(startTime, "00.00"));
        flag(kFilterDateMin);
        if (!endDate.empty() || !endTime.empty()) {
            // An end time without an end date means the start day: from 01.02.05 until 12:00 ends
            // at noon on that day.
            const std::string &date = endDate.empty() ? startDate : endDate;
            range.dateMax = DateTextToMinutes(date.c_str(), timeOr(endTime, "23.59"));
            flag(kFilterDateMax);
            range.valid = range.dateMax >= range.dateMin;
        }
    } else if (!endDate.empty()) {
        // A start time without a start date cannot be placed before an end date, so this
        // combination is invalid.
        range.valid = startTime.empty();
        range.dateMax = DateTextToMinutes(endDate.c_str(), timeOr(endTime, "23.59"));
        flag(kFilterDateMax);
    } else {
        if (!startTime.empty()) {
            range.timeMin = DateTextToMinutes(nullptr, startTime.c_str());
            flag(kFilterTimeMin);
        }
        if (!endTime.empty()) {
            range.timeMax = DateTextToMinutes(nullptr, endTime.c_str());
            flag(kFilterTimeMax);
        }
        // With times alone, a bound still at -1 is open; two given bounds must not be reversed, so
        // 22:00 to 06:00 is invalid.
        range.valid = range.timeMin < 0 || range.timeMax < 0 || range.timeMax >= range.timeMin;
    }
    return range;
}

} // namespace charges
