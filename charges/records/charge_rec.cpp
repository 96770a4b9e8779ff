/*
 * Turns one text line or binary value into a charge record, and a record back into column text.
 * The Decode overloads clear the record, then hand it to a reader for text lines, sum counters or
 * call records. A reader sets count to 1 only after its last check, so a refused value leaves
 * count 0, with some fields possibly filled. The amount is derived from the units at the price of
 * the current ChargeContext, which also supplies names and texts for the output. Accumulate merges
 * records into summary rows, where one unknown value makes the sum unknown.
 */
#include "charges/records/charge_rec.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "charges/records/charge_context.h"
#include "charges/records/charge_text.h"
#include "charges/records/shown_number.h"

namespace charges {

namespace {

constexpr int kMaxTextFields = 10;
constexpr int kTextForm = 0x10000; // a direction at or above it has the three-byte form
// The two marks for a missing MSN index. Both lie above 15, so neither can be mistaken for an
// index nibble.
constexpr int kNoMsnText = 0xFF;
constexpr int kNoMsnExtended = 0x20;
constexpr std::size_t kSumCounterLength = 4;
// Both digit limits are exclusive: 7 client digits and 29 external digits are the longest
// accepted, the same as kMaxClient and kMaxExternal for text lines.
constexpr std::size_t kMaxClientDigits = 8;
constexpr std::size_t kMaxExternalDigits = 30;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// A nibble as the program writes it: '0'..'9', then ':'..'?' for 10..15.
bool IsNibbleChar(char c) { return c >= '0' && c <= '?'; }
char NibbleChar(int value) { return static_cast<char>('0' + value); }
int Bcd(unsigned char byte) { return (byte >> 4) * 10 + (byte & 0x0F); }

bool IsExternalChar(char c) {
    return IsDigit(c) || c == '#' || c == '*' || c == 'X' || c == 'x' || (c >= '<' && c <= '?');
}

// Reads the positions without looking for the end of the text, so the caller must have checked the
// length.
bool DigitsAt(const char *text, std::initializer_list<int> positions) {
    for (int at : positions)
        if (!IsDigit(text[at]))
            return false;
    return true;
}

int TwoDigits(const char *at) { return (at[0] - '0') * 10 + (at[1] - '0'); }

// Digits where the text form has them, each value within what the program writes (a
// time of day alone is written with day and month 0), so that a damaged line is
// refused rather than read as another date.
bool IsDateText(const char *date) {
    if (!(date[2] == date[5] && std::strchr("-./", date[2]) && DigitsAt(date, {0, 1, 3, 4, 6, 7})))
        return false;
    // A '-' puts the year first, as in 24-05-31, with the day at position 6; otherwise the day
    // comes first, as in 31.05.24. The month is at position 3 either way.
    const bool yearFirst = date[2] == '-';
    return TwoDigits(date + 3) <= 12 && TwoDigits(yearFirst ? date + 6 : date) <= 31;
}

// Each colon must be followed by two digits up to 59; the leading pair has its own limit, 23 for a
// time of day and 99 for the hours of a duration.
bool IsClockText(const char *time, std::initializer_list<int> colons, int firstMax) {
    for (int at : colons)
        if (time[at] != ':' || !IsDigit(time[at + 1]) || !IsDigit(time[at + 2]) || TwoDigits(time + at + 1) > 59)
            return false;
    return IsDigit(time[0]) && IsDigit(time[1]) && TwoDigits(time) <= firstMax;
}

// "-" first: unknown. Otherwise a whole decimal number, not negative.
bool ReadNumber(const char *text, std::int32_t *out) {
    if (text[0] == '-') {
        *out = -1;
        return true;
    }
    const char *end = text + std::strlen(text);
    std::int32_t value = 0;
    // An empty text and a value beyond 32 bits come back as errors, and the comparison with end
    // refuses trailing characters, so "12a" fails instead of giving 12.
    auto result = std::from_chars(text, end, value);
    if (result.ec != std::errc() || result.ptr != end || value < 0)
        return false;
    *out = value;
    return true;
}

// BCD digits, high nibble first, each stored as '0' + nibble.
std::string ReadDigits(const unsigned char *data, std::size_t digits) {
    // With an odd count the low nibble of the last byte is not read: the bytes 0x12 0x3F with 3
    // digits give "123".
    std::string text;
    for (std::size_t i = 0; i < digits; ++i) {
        unsigned char byte = data[i / 2];
        text += NibbleChar(i % 2 ? byte & 0x0F : byte >> 4);
    }
    return text;
}

// Nibbles A and B of an external number are the dial characters '*' and '#'.
void DialCharacters(std::string *number) {
    for (char &c : *number) {
        if (c == ':')
            c = '*';
        else if (c == ';')
            c = '#';
    }
}

// A sum of two known values; unknown when either is unknown or the sum does not fit.
template <typename Value> void AddKnown(Value *sum, Value other) {
    // The builtin stores the wrapped sum even on overflow; the -1 then replaces it. As nothing is
    // added to a negative sum, it stays unknown from then on.
    if (*sum < 0 || other < 0 || __builtin_add_overflow(*sum, other, sum))
        *sum = -1;
}

void AppendDecimal(std::string *out, std::int64_t value) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out->append(digits, result.ptr);
}

} // namespace

// Summary rows must start from 0 because AddKnown keeps a sum of -1 at -1; a record to be decoded
// starts from -1 so that values not read stay unknown.
void CChargeRec::Clear(bool zero) {
    count = 0;
    dateTime = subscriber = msn = direction = kind = -1;
    client.clear();
    external.clear();
    group.reset();
    totalRow = false;
    duration = units = zero ? 0 : -1;
    amount = zero ? 0 : -1;
}

bool CChargeRec::Decode(const char *data, std::size_t length) {
    if (length == 0) {
        // Splitting writes into the line, so a constant text is copied first; line.data() then
        // selects the overload that works in place.
        std::string line(data);
        return Decode(line.data(), 0);
    }
    Clear(false);
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    return length <= 5 ? DecodeSumCounter(bytes, length) : DecodeCall(bytes, length, false);
}

bool CChargeRec::Decode(char *data, std::size_t length) {
    if (length != 0)
        return Decode(static_cast<const char *>(data), length);
    Clear(false);
    return DecodeText(data);
}

bool CChargeRec::DecodeExtended(const char *data, std::size_t length) {
    Clear(false);
    return DecodeCall(reinterpret_cast<const unsigned char *>(data), length, true);
}

// The number of fields alone decides the layout: 2 is a sum counter, 7 or 8 a call without
// direction, kind and client, 9 or 10 a call with them. Columns the layout lacks stay at -1 in the
// table and unknown in the record.
bool CChargeRec::DecodeText(char *line) {
    char *fields[kMaxTextFields];
    int lengths[kMaxTextFields];
    const int n = SplitFields(fields, lengths, line, kMaxTextFields, "\t", kSplitEmptyFields | kSplitSkipBlanks);
    enum { Date, Time, Duration, Subscriber, Msn, Direction, Kind, Client, External, Units, Fields };
    int at[Fields];
    std::fill(std::begin(at), std::end(at), -1);
    switch (n) {
    case 2:
        at[Subscriber] = 0, at[Units] = 1;
        break;
    case 7:
    case 8:
        at[Date] = 0, at[Time] = 1, at[Duration] = 2, at[Subscriber] = 3, at[Msn] = 4, at[External] = 5,
        at[Units] = 6;
        break;
    case 9:
    case 10:
        at[Date] = 0, at[Time] = 1, at[Duration] = 2, at[Subscriber] = 3, at[Direction] = 4, at[Kind] = 5,
        at[Client] = 6, at[External] = 7, at[Units] = 8;
        if (n == 10)
            at[Msn] = 9;
        break;
    default:
        return false;
    }
    auto text = [&](int field) { return fields[at[field]]; };
    auto size = [&](int field) { return lengths[at[field]]; };
    // A column the layout lacks passes. The fixed lengths of date, time and duration let the later
    // checks read fixed positions without running past the field.
    auto within = [&](int field, int min, int max) { return at[field] < 0 || (size(field) >= min && size(field) <= max); };
    const bool call = n > 2;
    if (!within(Subscriber, 1, 3) || !within(Units, 1, 5))
        return false;
    if (call && (!within(Date, 8, 8) || !within(Time, 5, 5) || !within(Duration, 8, 8) || !within(Direction, 0, 3) ||
                 !within(Kind, 0, 1) || !within(Client, 0, kMaxClient) || !within(External, 0, kMaxExternal) ||
                 !within(Msn, 0, 3)))
        return false;
    if (!ReadNumber(text(Subscriber), &subscriber) || !ReadNumber(text(Units), &units))
        return false;
    if (at[Msn] >= 0 && !ReadNumber(text(Msn), &msn))
        return false;
    if (call) {
        const char *date = text(Date);
        const char *time = text(Time);
        const bool dateKnown = date[0] != '-';
        const bool timeKnown = time[0] != '-';
        if ((dateKnown && !IsDateText(date)) || (timeKnown && !IsClockText(time, {2}, 23)))
            return false;
        dateTime = DateTextToMinutes(dateKnown ? date : nullptr, timeKnown ? time : nullptr);
        const char *span = text(Duration);
        if (span[0] != '-') {
            if (!IsClockText(span, {2, 5}, 99))
                return false;
            // "01:02:03" gives 3600 + 120 + 3 = 3723 seconds.
            duration = TwoDigits(span) * 3600 + TwoDigits(span + 3) * 60 + TwoDigits(span + 6);
        }
    }
    if (at[Direction] >= 0 && size(Direction) > 0) {
        const char *d = text(Direction);
        if (d[0] != '-') {
            if ((d[0] != 'G' && d[0] != 'K') || !IsNibbleChar(d[1]))
                return false;
            // A missing or blank third character means no MSN index. "G1" becomes 0x4701FF and
            // "K23" becomes 0x4B0203, where 0x47 and 0x4B are the letters.
            int msnByte = kNoMsnText;
            if (d[1] && d[2] && d[2] != ' ') {
                if (!IsNibbleChar(d[2]))
                    return false;
                msnByte = d[2] - '0';
            }
            direction = (d[0] << 16) | ((d[1] - '0') << 8) | msnByte;
        }
    }
    if (at[Kind] >= 0 && size(Kind) > 0 && text(Kind)[0] != '-') {
        if (!IsNibbleChar(text(Kind)[0]))
            return false;
        kind = text(Kind)[0] - '0';
    }
    if (at[Client] >= 0 && text(Client)[0] != '-')
        client = text(Client);
    if (at[External] >= 0 && text(External)[0] != '-') {
        std::string number = text(External);
        // Trailing blanks must go before the character check, which would refuse them.
        while (!number.empty() && number.back() == ' ')
            number.pop_back();
        for (char c : number)
            if (!IsExternalChar(c))
                return false;
        external = std::move(number);
    }
    count = 1;
    UpdateAmount();
    return true;
}

// A 4-byte value has a two-digit subscriber; a 5-byte one has a third digit in the high nibble of
// its second byte, or 0xFF there for none. Three bytes of units follow: 0x12 0x3F 0x00 0x04 0x2F
// is subscriber 123 with 42 units, the last nibble ending the number early.
bool CChargeRec::DecodeSumCounter(const unsigned char *data, std::size_t length) {
    if (length < kSumCounterLength)
        return false;
    std::size_t at = 0;
    subscriber = Bcd(data[at++]);
    if (length == 5) {
        const unsigned char third = data[at++];
        if (third != 0xFF)
            subscriber = subscriber * 10 + (third >> 4);
        else if (subscriber == 105) // 0xA5: the PABX's form of subscriber 9
            subscriber = 9;
    }
    std::int32_t value = 0;
    for (std::size_t digit = 0; digit < 6; ++digit) {
        const int nibble = digit % 2 ? data[at + digit / 2] & 0x0F : data[at + digit / 2] >> 4;
        if (nibble == 0x0F)
            break;
        value = value * 10 + nibble;
    }
    // This index equals the length in both layouts, so the test is for the NUL behind the value.
    if (data[at + 3] != 0)
        return false;
    units = value;
    count = 1;
    UpdateAmount();
    return true;
}

bool CChargeRec::DecodeCall(const unsigned char *data, std::size_t length, bool extended) {
    // The value ends in the byte 0 at `length`, the NUL behind it, at the latest.
    auto fits = [length](std::size_t end) { return end <= length + 1; };
    // The extended header has two more bytes, the third subscriber digit and the MSN index. Both
    // sizes include the count of client digits.
    const std::size_t header = extended ? 14 : 12;
    if (!fits(header))
        return false;
    dateTime = DateBytesToMinutes(data);
    duration = data[5] * 3600 + data[6] * 60 + data[7];
    subscriber = Bcd(data[8]);
    std::size_t at = 9;
    // The position moves on only for an extended record, because && skips the increment otherwise;
    // 0xFF means a two-digit subscriber.
    if (extended && data[at++] != 0xFF)
        subscriber = subscriber * 10 + (data[at - 1] >> 4);
    const unsigned char line = data[at++];
    const int letter = (line >> 4) == 0 ? 'G' : 'K';
    if (extended) {
        const unsigned char msnIndex = data[at++];
        direction = (letter << 16) | ((line & 0x0F) << 8) | (msnIndex == 0xFF ? kNoMsnExtended : msnIndex & 0x0F);
    } else {
        // Line byte 0x03 gives 0x4703. This form stays below kTextForm, which is how the accessors
        // tell the two forms apart.
        direction = (letter << 8) | (line & 0x0F);
    }
    if (data[at] > 10)
        return false;
    kind = data[at++];
    const std::size_t clientDigits = data[at++];
    // The one byte added to the client digits is the count of external digits, which is read next.
    if (clientDigits >= kMaxClientDigits || !fits(at + (clientDigits + 1) / 2 + 1))
        return false;
    client = ReadDigits(data + at, clientDigits);
    at += (clientDigits + 1) / 2;
    const std::size_t externalDigits = data[at++];
    // The index of the closing 0, behind two bytes of units and three that are skipped. A plain
    // record with 2 client and 5 external digits has its external digits at 14, so this is 14 + 3
    // + 2 + 3 = 22.
    const std::size_t end = at + (externalDigits + 1) / 2 + 2 + 3;
    if (externalDigits >= kMaxExternalDigits || !fits(end + 1))
        return false;
    external = ReadDigits(data + at, externalDigits);
    DialCharacters(&external);
    at += (externalDigits + 1) / 2;
    units = (data[at] << 8) | data[at + 1];
    // A plain record may end before length, an extended one may not.
    if (data[end] != 0 || (extended && end != length))
        return false;
    count = 1;
    UpdateAmount();
    return true;
}

// The amount is stored, not computed on demand, so this must run again when the units or the unit
// price change.
void CChargeRec::UpdateAmount() {
    amount = units < 0 ? -1 : UnitsToAmount(units, ChargeContext::Current().Unit());
}

std::optional<std::string> CChargeRec::GetName() const {
    const ChargeContext &context = ChargeContext::Current();
    if (subscriber < 0 || subscriber >= ChargeContext::kNamedSubscribers || context.names[subscriber].empty())
        return std::nullopt;
    return context.names[subscriber];
}

// The qualifier is needed because the member's name hides the free function.
std::string CChargeRec::ShownNumber() const { return charges::ShownNumber(external, ChargeContext::Current()); }

char CChargeRec::DirectionLetter() const {
    if (direction < 0)
        return 0;
    return static_cast<char>(direction < kTextForm ? direction >> 8 : direction >> 16);
}

int CChargeRec::DirectionLine() const {
    if (direction < 0)
        return -1;
    return direction < kTextForm ? direction & 0xFF : (direction >> 8) & 0xFF;
}

int CChargeRec::DirectionMsnByte() const { return direction < kTextForm ? -1 : direction & 0xFF; }

std::string CChargeRec::FormatField(int field, int options) const {
    std::string text;
    AppendFieldText(&text, field, options);
    return text;
}

void CChargeRec::AppendFieldText(std::string *out, int field, int options) const {
    const ChargeContext &context = ChargeContext::Current();
    auto number = [out](std::int64_t value, const char *unknown) {
        if (value < 0)
            *out += unknown;
        else
            AppendDecimal(out, value);
    };
    switch (field) {
    case kFieldCount:
        AppendDecimal(out, count);
        break;
    case kFieldDate:
        AppendDateText(out, dateTime);
        break;
    case kFieldTime:
        AppendTimeText(out, dateTime);
        break;
    case kFieldDuration:
        AppendDurationText(out, duration);
        break;
    case kFieldSubscriber:
        number(subscriber, "--");
        break;
    case kFieldName:
        // Three results: the assigned name, a dash for a subscriber that is unknown or above the
        // named range, and otherwise the general text with the number.
        if (subscriber >= 0 && subscriber < ChargeContext::kNamedSubscribers && !context.names[subscriber].empty())
            *out += context.names[subscriber];
        else if (subscriber < 0 || subscriber >= ChargeContext::kNamedSubscribers)
            *out += '-';
        else {
            *out += context.subscriberText;
            *out += ' ';
            AppendDecimal(out, subscriber);
        }
        break;
    case kFieldMsn:
        number(msn, "--");
        break;
    case kFieldDirection: {
        if (direction < 0) {
            *out += '-';
            break;
        }
        *out += DirectionLetter();
        *out += NibbleChar(DirectionLine());
        // The two marks differ in print: 0x470120 gives "G1 " with a blank, 0x4701FF gives "G1",
        // and a real index as in 0x470103 gives "G13".
        const int msnByte = DirectionMsnByte();
        if (msnByte == kNoMsnExtended)
            *out += ' ';
        else if (msnByte >= 0 && msnByte != kNoMsnText)
            *out += NibbleChar(msnByte);
        break;
    }
    case kFieldKind:
        // The digit form is the one DecodeText reads back, with 10 as ':'. A kind for which the
        // context has no name is written as a plain number.
        if (kind < 0)
            *out += '-';
        else if (options & kFormatKindDigit)
            *out += NibbleChar(kind);
        else if (static_cast<std::size_t>(kind) < context.modeNames.size())
            *out += context.modeNames[kind];
        else
            AppendDecimal(out, kind);
        break;
    case kFieldClient:
        *out += client.empty() ? std::string_view("-") : std::string_view(client);
        break;
    case kFieldExternal:
        AppendShownNumber(out, external, context);
        break;
    case kFieldGroup:
        *out += group ? *group : context.noGroupText;
        break;
    case kFieldUnits:
        number(units, "-");
        break;
    case kFieldAmount:
        *out += amount < 0 ? std::string("-") : AmountToText(amount, context.Unit());
        break;
    case kFieldEuro:
        *out += amount < 0 ? std::string("-") : AmountToEuroText(amount, context.Unit(), context.EuroRate());
        break;
    default:
        break;
    }
}

void CChargeRec::AppendField(std::string *buffer, int field, std::uint32_t columnWord) const {
    const std::size_t start = buffer->size();
    AppendFieldText(buffer, field, columnWord & kColumnsKindDigit ? kFormatKindDigit : 0);
    if (!(columnWord & kColumnsPadded)) {
        *buffer += '\t';
        return;
    }
    // The width includes the closing blank. 42 units in a width of 6 give 6 - 2 - 1 = 3 blanks in
    // front and one behind; a text that is too long is written in full and shifts the columns
    // after it.
    const int blanks = kFieldWidths[field] - static_cast<int>(buffer->size() - start) - 1;
    if (blanks > 0) {
        const bool right = field == kFieldUnits || field == kFieldAmount || field == kFieldEuro;
        if (right)
            buffer->insert(start, blanks, ' ');
        else
            buffer->append(blanks, ' ');
    }
    *buffer += ' ';
}

int CChargeRec::FormatLine(std::string *buffer, std::uint32_t columnWord) const {
    const std::size_t start = buffer->size();
    const bool euro = ChargeContext::Current().showEuro;
    for (int field = kFieldCount; field <= kFieldAmount; ++field) {
        if (!(columnWord & ColumnBit(field)))
            continue;
        AppendField(buffer, field, columnWord);
        // The euro column follows the amount whenever the context shows euro; no column bit of its
        // own is tested.
        if (field == kFieldAmount && euro)
            AppendField(buffer, kFieldEuro, columnWord);
    }
    // Drops the TAB behind the last column. The size test keeps this from removing a character
    // that was in the buffer before the line.
    if (!(columnWord & kColumnsPadded) && buffer->size() > start)
        buffer->pop_back();
    return static_cast<int>(buffer->size() - start);
}

// A summary row keeps only the field it is grouped by; the other details of a call become unknown.
// Amounts are added as they stand, not recomputed from the units, and the other's count is added
// rather than 1, so summary rows can be merged too.
void CChargeRec::Accumulate(const CChargeRec &other, int summaryKind) {
    dateTime = direction = kind = -1;
    if (summaryKind != kSummarySubscribers)
        subscriber = -1;
    if (summaryKind != kSummaryMsns)
        msn = -1;
    if (summaryKind != kSummaryExternal)
        external.clear();
    if (summaryKind != kSummaryGroups)
        group.reset();
    if (summaryKind != kSummaryClients)
        client.clear();
    AddKnown(&duration, other.duration);
    AddKnown(&units, other.units);
    AddKnown(&amount, other.amount);
    count += other.count;
}

} // namespace charges
