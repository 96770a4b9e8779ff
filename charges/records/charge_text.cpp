/*
 * Cuts a line into fields inside the caller's own buffer and converts dates and times between
 * text, bytes and one packed integer. PackMinutes defines the packing; the parsers feed it and the
 * Append functions undo it with the same three constants, so these must change together.
 */
#include "charges/records/charge_text.h"

#include <array>
#include <cstring>
#include <initializer_list>

namespace charges {

namespace {

constexpr const char *kDefaultDelimiters = " \t\r\n";
constexpr std::int32_t kMinutesPerDay = 1440;
// Months of 32 days and years of 13 months leave room for day 31 and month 12 counted from 1, so
// no part carries into the next.
constexpr std::int32_t kMinutesPerMonth = 32 * kMinutesPerDay;
constexpr std::int32_t kMinutesPerYear = 13 * kMinutesPerMonth;

int TwoDigits(const char *at) { return (at[0] - '0') * 10 + (at[1] - '0'); }

// The first `size` characters of a text, padded with '0' so that reading by position
// never runs past a short one.
template <std::size_t size> std::array<char, size> Positions(const char *text) {
    std::array<char, size> out;
    out.fill('0');
    for (std::size_t i = 0; i < size && text[i]; ++i)
        out[i] = text[i];
    return out;
}

// Two-digit groups with a separator between them, "%02d" each (values below 100).
void AppendTwoDigits(std::string *out, std::initializer_list<int> groups, char separator) {
    char text[12];
    std::size_t length = 0;
    for (int value : groups) {
        if (length)
            text[length++] = separator;
        // Only 0 to 99 gives two digits; 100 would put ':' in the tens place.
        text[length++] = static_cast<char>('0' + value / 10);
        text[length++] = static_cast<char>('0' + value % 10);
    }
    out->append(text, length);
}

template <void (*append)(std::string *, std::int32_t)> std::string Text(std::int32_t value) {
    std::string text;
    append(&text, value);
    return text;
}

} // namespace

int SplitFields(char **starts, int *lengths, char *text, int maximum, const char *delimiters, int options) {
    const char *delims = delimiters ? delimiters : kDefaultDelimiters;
    // strchr also finds the terminating NUL, so without the c != 0 test the skipping loops would
    // run past the end of the text.
    auto isDelimiter = [delims](char c) { return c != 0 && std::strchr(delims, c) != nullptr; };
    char *at = text;
    int count = 0;
    if (!(options & kSplitEmptyFields))
        while (isDelimiter(*at))
            ++at;
    // An empty text has no fields, even with kSplitEmptyFields.
    if (*at == 0 || maximum <= 0)
        return 0;
    while (count < maximum) {
        if (options & kSplitSkipBlanks)
            while (*at == ' ')
                ++at;
        char *start = at;
        // Both searches stop at the NUL when no delimiter is left, which ends the loop below.
        at = delims[0] && !delims[1] ? strchrnul(at, delims[0]) : at + std::strcspn(at, delims);
        starts[count] = start;
        if (lengths)
            lengths[count] = static_cast<int>(at - start);
        ++count;
        if (*at == 0)
            break;
        *at++ = 0;
        // With kSplitEmptyFields "a," gives "a" and an empty field; without it the trailing
        // delimiter is skipped and adds none.
        if (!(options & kSplitEmptyFields)) {
            while (isDelimiter(*at))
                ++at;
            if (*at == 0)
                break;
        }
    }
    return count;
}

std::int32_t PackMinutes(int year, int month, int day, int hour, int minute) {
    // 05.03.97 14:30 packs to 7 * 599040 + 3 * 46080 + 5 * 1440 + 870 = 4339590. Year 90 becomes 0
    // and 89 becomes 99, so 2000 sorts after 1999.
    return ((year + 10) % 100) * kMinutesPerYear + month * kMinutesPerMonth + day * kMinutesPerDay + hour * 60 +
           minute;
}

std::int32_t DateTextToMinutes(const char *date, const char *time) {
    const bool hasDate = date && *date;
    const bool hasTime = time && *time;
    if (!hasDate && !hasTime)
        return -1;
    // Padding makes a short "12" read as 12:00.
    const auto t = Positions<5>(hasTime ? time : "00:00");
    const std::int32_t ofDay = TwoDigits(&t[0]) * 60 + TwoDigits(&t[3]);
    if (!hasDate)
        return ofDay;
    const auto d = Positions<8>(date);
    const char *date8 = d.data();
    // The month sits at characters 3 and 4 in both layouts; only day and year trade places.
    const bool yearFirst = date8[2] == '-' && date8[5] == '-';
    const int day = yearFirst ? TwoDigits(date8 + 6) : TwoDigits(date8);
    const int year = yearFirst ? TwoDigits(date8) : TwoDigits(date8 + 6);
    return PackMinutes(year, TwoDigits(date8 + 3), day, 0, 0) + ofDay;
}

std::int32_t DateBytesToMinutes(const unsigned char *bytes) {
    return PackMinutes(bytes[2], bytes[1], bytes[0], bytes[3], bytes[4]);
}

void AppendDateText(std::string *out, std::int32_t v) {
    if (v < 0)
        *out += "--.--.--";
    else
        AppendTwoDigits(out,
                        {(v % kMinutesPerMonth) / kMinutesPerDay, (v % kMinutesPerYear) / kMinutesPerMonth,
                         (v / kMinutesPerYear + 90) % 100},
                        '.');
}

void AppendTimeText(std::string *out, std::int32_t v) {
    if (v < 0)
        *out += "--:--";
    else
        AppendTwoDigits(out, {(v % kMinutesPerDay) / 60, v % 60}, ':');
}

void AppendDurationText(std::string *out, std::int32_t seconds) {
    if (seconds < 0) {
        *out += "--:--:--";
        return;
    }
    // 3725 seconds give 01:02:05, and 360000 give 100:00:00 through to_string.
    const int hours = seconds / 3600;
    if (hours < 100)
        AppendTwoDigits(out, {hours}, ':');
    else
        *out += std::to_string(hours);
    *out += ':';
    AppendTwoDigits(out, {seconds / 60 % 60, seconds % 60}, ':');
}

std::string MinutesToDateText(std::int32_t v) { return Text<AppendDateText>(v); }
std::string MinutesToTimeText(std::int32_t v) { return Text<AppendTimeText>(v); }
std::string SecondsToDurationText(std::int32_t seconds) { return Text<AppendDurationText>(seconds); }

} // namespace charges
