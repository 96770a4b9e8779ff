#include "charges/records/charge_text.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace charges {

namespace {

constexpr const char *kDefaultDelimiters = " \t\r\n";
constexpr std::int32_t kMinutesPerDay = 1440;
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

std::string TwoDigitsText(int a, int b, int c, char separator) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d%c%02d%c%02d", a, separator, b, separator, c);
    return buffer;
}

} // namespace

int SplitFields(char **starts, int *lengths, char *text, int maximum, const char *delimiters, int options) {
    const char *delims = delimiters ? delimiters : kDefaultDelimiters;
    auto isDelimiter = [delims](char c) { return c != 0 && std::strchr(delims, c) != nullptr; };
    char *at = text;
    int count = 0;
    if (!(options & kSplitEmptyFields))
        while (isDelimiter(*at))
            ++at;
    if (*at == 0 || maximum <= 0)
        return 0;
    while (count < maximum) {
        if (options & kSplitSkipBlanks)
            while (*at == ' ')
                ++at;
        char *start = at;
        while (*at && !isDelimiter(*at))
            ++at;
        starts[count] = start;
        if (lengths)
            lengths[count] = static_cast<int>(at - start);
        ++count;
        if (*at == 0)
            break;
        *at++ = 0;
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
    return ((year + 10) % 100) * kMinutesPerYear + month * kMinutesPerMonth + day * kMinutesPerDay + hour * 60 +
           minute;
}

std::int32_t DateTextToMinutes(const char *date, const char *time) {
    const bool hasDate = date && *date;
    const bool hasTime = time && *time;
    if (!hasDate && !hasTime)
        return -1;
    const auto t = Positions<5>(hasTime ? time : "00:00");
    const std::int32_t ofDay = TwoDigits(&t[0]) * 60 + TwoDigits(&t[3]);
    if (!hasDate)
        return ofDay;
    const auto d = Positions<8>(date);
    const char *date8 = d.data();
    const bool yearFirst = date8[2] == '-' && date8[5] == '-';
    const int day = yearFirst ? TwoDigits(date8 + 6) : TwoDigits(date8);
    const int year = yearFirst ? TwoDigits(date8) : TwoDigits(date8 + 6);
    return PackMinutes(year, TwoDigits(date8 + 3), day, 0, 0) + ofDay;
}

std::int32_t DateBytesToMinutes(const unsigned char *bytes) {
    return PackMinutes(bytes[2], bytes[1], bytes[0], bytes[3], bytes[4]);
}

std::string MinutesToDateText(std::int32_t v) {
    if (v < 0)
        return "--.--.--";
    return TwoDigitsText((v % kMinutesPerMonth) / kMinutesPerDay, (v % kMinutesPerYear) / kMinutesPerMonth,
                         (v / kMinutesPerYear + 90) % 100, '.');
}

std::string MinutesToTimeText(std::int32_t v) {
    if (v < 0)
        return "--:--";
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", (v % kMinutesPerDay) / 60, v % 60);
    return buffer;
}

std::string SecondsToDurationText(std::int32_t seconds) {
    if (seconds < 0)
        return "--:--:--";
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02u:%02u:%02u", static_cast<unsigned>(seconds / 3600),
                  static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
    return buffer;
}

} // namespace charges
