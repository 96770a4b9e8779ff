// Numbers, ids, switches, raw bytes, versions and time.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/cdata_types.h"
#include "data/cdata_types_internal.h"
#include "platform/clock.h"
#include "platform/text.h"

using namespace cdata_types;

namespace {

// A numeric field: IntToStr/StrToInt and, when they correct, a second line of its own.
int NumericToStr(std::string_view name, int *value, std::string *text, int min, int max)
{
    // IntToStr has already set the value to min and written its text, so only the trace is left to
    // do. Minute 75 ends as value 0, text "0", result 0 and two trace lines: one from IntToStr,
    // one with the field's own name.
    if (CData_Types::IntToStr(value, text, min, max))
        return 1;
    TraceCorrection(name, kInvalidRange);
    return 0;
}

int StrToNumeric(std::string_view name, int *value, std::string_view text, int min, int max)
{
    // As in NumericToStr, the value is final after this call; the second trace line only tells
    // which field was corrected.
    if (CData_Types::StrToInt(value, text, min, max))
        return 1;
    TraceCorrection(name, kInvalidRange);
    return 0;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    // Zero is a valid digit, so a character that is no hex digit needs a negative result.
    return -1;
}

} // namespace

// Takes the value by pointer because a correction changes the caller's field too, which keeps
// memory and the written text in agreement.
int CData_Types::IntToStr(int *value, std::string *text, int min, int max)
{
    int result = 1;
    if (*value < min || *value > max) {
        TraceCorrection("IntToStr", kInvalidRange);
        *value = min;
        result = 0;
    }
    *text = platform::formatInt(*value);
    return result;
}

int CData_Types::StrToInt(int *value, std::string_view text, int min, int max)
{
    // atoi's reading, but a run of digits too long for int saturates and so lands
    // outside any range instead of wrapping into it.
    const std::int64_t v = platform::parseLeadingInt(text).value;
    // Compared in 64 bits before the cast below, so the cast cannot lose anything. A number that
    // is too high also falls to min, not to max: "75" with limits 0 and 59 gives 0.
    if (v < min || v > max) {
        TraceCorrection("StrToInt", kInvalidRange);
        *value = min;
        return 0;
    }
    *value = static_cast<int>(v);
    return 1;
}

// Clamps to the nearer limit, unlike StrToInt: with limits 1 and 99, 120 becomes 99 and 0 becomes
// 1. The result does not show that a correction took place; only the trace does.
int CData_Types::Range(int value, int max, int min)
{
    if (value >= min && value <= max)
        return value;
    data::Trace("CData_Types", "Range() error: val=" + platform::formatInt(value) + ", min=" +
                                   platform::formatInt(min) + ", max=" + platform::formatInt(max));
    return value < min ? min : max;
}

int CData_Types::IdToStr(const std::uint32_t *id, std::string *text)
{
    *text = platform::formatHex(*id, 8);
    return 1;
}

int CData_Types::StrToId(std::uint32_t *id, std::string_view text)
{
    // Eight hex digits fill 32 bits exactly, so this limit keeps the shift below from pushing a
    // digit out. IdToStr's eight-digit text fits. An empty text gives 0.
    if (text.size() > 8) {
        TraceCorrection("StrToId", kInvalidLength);
        *id = 0xFFFFFFFFu;
        return 0;
    }
    std::uint32_t v = 0;
    for (char c : text) {
        const int d = HexDigit(c);
        if (d >= 0)
            v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    *id = v;
    return 1;
}

// Only 1 counts as on; any other value, even a nonzero one, gives "Off".
std::string_view CData_Types::BoolText(int flag)
{
    return flag == 1 ? "On" : "Off";
}

int CData_Types::BoolToStr(const int *flag, std::string *text)
{
    text->assign(BoolText(*flag));
    return 1;
}

int CData_Types::StrToBool(int *flag, std::string_view text)
{
    if (text == "On") {
        *flag = 1;
        return 1;
    }
    if (text == "Off") {
        *flag = 0;
        return 1;
    }
    TraceCorrection("StrToBool", kInvalidString);
    *flag = 0;
    return 0;
}

// 24 is not taken as midnight but is out of range, and becomes 0 with a trace like any other bad
// hour.
int CData_Types::HourToStr(int *value, std::string *text)
{
    return NumericToStr("HourToStr", value, text, 0, 23);
}

int CData_Types::StrToHour(int *value, std::string_view text)
{
    return StrToNumeric("StrToHour", value, text, 0, 23);
}

// 60 becomes 0 without carrying into the hour, which is a separate field.
int CData_Types::MinuteToStr(int *value, std::string *text)
{
    return NumericToStr("MinuteToStr", value, text, 0, 59);
}

int CData_Types::StrToMinute(int *value, std::string_view text)
{
    return StrToNumeric("StrToMinute", value, text, 0, 59);
}

int CData_Types::memcpycstr(std::string *field, const std::uint8_t *data, int n)
{
    if (n <= 0)
        return 0;
    if (n > 101) {
        data::Trace("CData_Types", "memcpycstr() data too large!");
        return 0;
    }
    const auto *begin = reinterpret_cast<const char *>(data);
    // Stops at the first zero byte or after n bytes, so the source needs no terminator. The four
    // bytes 'A', 'B', 0, 'C' give "AB"; a leading zero byte gives an empty field and still returns
    // 1.
    field->assign(begin, std::find(begin, begin + n, '\0'));
    return 1;
}

int CData_Types::memcmpcstr(const std::string *field, const std::uint8_t *data, int n)
{
    // The sign is tested first because a negative n would become a huge size in the cast. Zero
    // padding counts here, unlike in memcpycstr: "AB" does not equal the bytes 'A', 'B', 0, 0. An
    // n of 0 matches an empty field.
    return n >= 0 && field->size() == static_cast<std::size_t>(n) &&
           std::memcmp(field->data(), data, static_cast<std::size_t>(n)) == 0;
}

namespace {
// Where the version token starts: the first "V" followed by a digit, else the first "V". A
// model name in front of the version ("K53WV V4.20") holds a V of its own.
std::size_t VersionStart(std::string_view text)
{
    // In "K53WV V4.20" the V at index 4 is followed by a blank and passed over; the one at index 6
    // is followed by 4 and returned. The size test keeps a V at the very end from reading past the
    // text.
    for (std::size_t v = text.find('V'); v != std::string_view::npos; v = text.find('V', v + 1))
        if (v + 1 < text.size() && text[v + 1] >= '0' && text[v + 1] <= '9')
            return v;
    return text.find('V');
}
} // namespace

int CData_Types::StrToVersion(std::string *out, std::string_view text)
{
    const std::size_t v = VersionStart(text);
    if (v == std::string_view::npos) {
        out->clear();
        return 1;
    }
    const std::size_t blank = text.find(' ', v);
    // "K53WV V4.20 12.03.01" has its token at 6 and the next blank at 11, so five characters,
    // "V4.20", are taken. Without a blank the token runs to the end.
    out->assign(text.substr(v, blank == std::string_view::npos ? std::string_view::npos : blank - v));
    return 1;
}

int CData_Types::StrBehindVersion(std::string *out, std::string_view text)
{
    const std::size_t v = VersionStart(text);
    // Searches from the version token, not from the start, so the blank after a model name is not
    // mistaken for the one before the rest.
    const std::size_t blank = v == std::string_view::npos ? v : text.find(' ', v);
    if (blank == std::string_view::npos)
        out->clear();
    else
        out->assign(text.substr(blank + 1));
    return 1;
}

// Expects the bare token from StrToVersion. A whole line such as "PABX V4.20 12.03.01" would add
// the later digits to the number, exceed 1000 and give 100. The number of decimals matters as
// well: "V4.2" yields 42, which is below the range and also becomes 100.
void CData_Types::VersionStrToInt(int *out, const std::string *text)
{
    std::int64_t v = 0;
    for (char c : *text)
        if (IsNumChar(c))
            v = std::min<std::int64_t>(v * 10 + (c - '0'), 1000000); // saturates, stays out of range
    *out = (v < 100 || v > 1000) ? 100 : static_cast<int>(v);
}

std::int64_t CData_Types::TimeNow()
{
    return platform::SystemClock::instance().epochMs();
}

// The year keeps two digits, so 2005 is written as "05" and the century cannot be recovered from
// the text.
void CData_Types::DateToStr(std::int64_t epochMs, std::string *out)
{
    const platform::WallTime t = platform::toWallTime(epochMs, true);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%02d", t.day, t.month, t.year % 100);
    *out = buf;
}

void CData_Types::TimeToStr(std::int64_t epochMs, std::string *out)
{
    const platform::WallTime t = platform::toWallTime(epochMs, true);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", t.hour, t.minute);
    *out = buf;
}

// --- numeric enumerations -------------------------------------------------------

#define PABX_NUMERIC(Name, Min, Max)                                                               \
    int CData_Types::Name##ToStr(int *value, std::string *text)                                     \
    {                                                                                              \
        return NumericToStr(#Name "ToStr", value, text, Min, Max);                                 \
    }                                                                                              \
    int CData_Types::StrTo##Name(int *value, std::string_view text)                                \
    {                                                                                              \
        return StrToNumeric("StrTo" #Name, value, text, Min, Max);                                 \
    }
// The lower limit is also the fallback. A text without digits reads as 0, which PayLimit accepts,
// while PayFactMant and the two timers with minimum 1 correct it to 1 and return 0.
PABX_NUMERIC(PayFactMant, 1, 999999)
PABX_NUMERIC(PayLimit, 0, 999999)
PABX_NUMERIC(TimerShort, 1, 99)
PABX_NUMERIC(TimerLong, 1, 999)
PABX_NUMERIC(SignalOut, 0, 2)
PABX_NUMERIC(Variant, 0, 1)
PABX_NUMERIC(TimerVariant, 0, 2)
PABX_NUMERIC(PpLen, 0, 3)
#undef PABX_NUMERIC

// Number shortening: 0-9, or 255 for "none", tested on its own.
namespace {
// The gap between 9 and 255 rules out the min/max helpers above. The parameter is 64 bits wide so
// that a parsed number is judged before it is narrowed to int.
bool IsMsnHide(std::int64_t v)
{
    return (v >= 0 && v <= 9) || v == 255;
}
} // namespace

// Corrects the caller's value as IntToStr does: 10 becomes 0 and is written as "0", whereas 255 is
// kept and written as "255".
int CData_Types::PayRecordMsnHideToStr(int *value, std::string *text)
{
    int result = 1;
    if (!IsMsnHide(*value)) {
        TraceCorrection("PayRecordMsnHideToStr", kInvalidRange);
        *value = 0;
        result = 0;
    }
    *text = platform::formatInt(*value);
    return result;
}

int CData_Types::StrToPayRecordMsnHide(int *value, std::string_view text)
{
    const std::int64_t v = platform::parseLeadingInt(text).value;
    // A text without digits parses to 0 and is accepted, so an empty entry means 0, not the 255
    // for "none".
    if (!IsMsnHide(v)) {
        TraceCorrection("StrToPayRecordMsnHide", kInvalidRange);
        *value = 0;
        return 0;
    }
    *value = static_cast<int>(v);
    return 1;
}
