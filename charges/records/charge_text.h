#pragma once
// Text helpers of the charge records: splitting a line into fields in place, and the
// packed minutes of a date and time.
//
// Packed minutes: ((((YY + 10) mod 100) x 13 + month) x 32 + day) x 1440 + hour x 60
// + minute, for 1990 (YY 90) to 2089 (YY 89). Not a true minute count, but it orders
// correctly; the time of day alone is the value mod 1440. -1 is unknown.

#include <cstdint>
#include <string>

namespace charges {

enum SplitOption : int {
    kSplitEmptyFields = 1, // every delimiter ends a field, so empty fields count
    kSplitSkipBlanks = 2,  // blanks at the start of a field are skipped
};

// Splits text in place into at most `maximum` fields, each ended by a NUL; fills
// starts (and lengths, when given) and returns the number of fields. Delimiters
// default to blank, TAB, CR and LF. Without kSplitEmptyFields runs of delimiters
// before a field are skipped. After `maximum` fields the rest of the text is ignored.
int SplitFields(char **starts, int *lengths, char *text, int maximum, const char *delimiters = nullptr,
                int options = 0);

std::int32_t PackMinutes(int year, int month, int day, int hour, int minute);

// "DD.MM.YY" or "DD/MM/YY" (any text whose characters 2 and 5 are not both '-'), or
// "YY-MM-DD"; time "HH:MM". Digits are taken by position. A time without a date gives
// the minutes of the day, a date without a time midnight, neither -1. An absent or
// empty text counts as no date or no time.
std::int32_t DateTextToMinutes(const char *date, const char *time);

// Five bytes: day, month, year (0..99), hour, minute.
std::int32_t DateBytesToMinutes(const unsigned char *bytes);

// "DD.MM.YY", "HH:MM"; "--.--.--" and "--:--" when unknown.
std::string MinutesToDateText(std::int32_t minutes);
std::string MinutesToTimeText(std::int32_t minutes);
// "HH:MM:SS", hours in as many digits as they need; "--:--:--" when unknown.
std::string SecondsToDurationText(std::int32_t seconds);

// The same texts appended to a buffer.
void AppendDateText(std::string *out, std::int32_t minutes);
void AppendTimeText(std::string *out, std::int32_t minutes);
void AppendDurationText(std::string *out, std::int32_t seconds);

} // namespace charges
