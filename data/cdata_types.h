#pragma once
// CData_Types: the one set of value-text conversions of every configuration field, the
// PABX character set and its collation, and the keyword tables of the document file.
//
// Convention of every conversion: ...ToStr writes the value's text into `text`;
// StrTo... reads a text into the value. The result is 1 when the input was taken
// unchanged and 0 when it was corrected (a character dropped, a text cut, a value
// replaced by its fallback); the caller always gets a usable value. Every correction
// writes one trace line under the tag "CData_Types", e.g.
// "StrToMsnExt() Invalid length!".
//
// Texts are Windows-1252 bytes. Two things come from the edition context
// (data/edition_context.h) at every call, so a change of model or firmware takes
// effect at once: Properties::m_fCharSet128 chooses the 128- or the 84-character table,
// Properties::m_iMsnIntLen limits internal numbers. The factory remote-access PIN comes
// from the context's edition settings.

#include <cstdint>
#include <string>
#include <string_view>

class CData_Types {
public:
    // --- characters -------------------------------------------------------------
    // The active PABX character table, in the PABX's sorting order.
    static std::string_view CharSetTable();
    // Inline: the number filters test every character of every number read.
    static int IsNumChar(char c) { return (c >= '0' && c <= '9') ? 1 : 0; }       // 0-9
    static int IsMsnChar(char c) { return (IsNumChar(c) || c == '*' || c == '#') ? 1 : 0; } // 0-9, * and #
    static int IsCharSetChar(char c); // in the active table
    // The PABX's order of two texts: -1, 0 or 1. Characters outside the table sort after
    // every character of it, among themselves by byte value.
    static int CharSetCompare(std::string_view a, std::string_view b);
    // Translate in place between PC codes and PABX codes by the active table's pairs.
    static void AnsiToPabx(std::uint8_t *data, int count);
    static void PabxToAnsi(std::uint8_t *data, int count);

    // --- filters: `out` gets the characters of `text` that pass ------------------
    static int StrToNumStr(std::string *out, std::string_view text);
    static int StrToMsnStr(std::string *out, std::string_view text);
    static int StrToNameStr(std::string *out, std::string_view text);

    // --- text fields with a length limit ------------------------------------------
    static int StrToDialName(std::string *field, std::string_view text);     // names 0-20, cut
    static int StrToCarrierName(std::string *field, std::string_view text);  // names 0-10, cut
    static int StrToDisplay(std::string *field, std::string_view text);      // names 0-24, cut
    static int StrToCharSet(std::string *field, std::string_view text);      // names 0-256, cut
    static int StrToPayStr(std::string *field, std::string_view text);       // any 0-6, cut
    static int StrToMsnInt(std::string *field, std::string_view text);       // 0..m_iMsnIntLen
    static int StrToMsnExt(std::string *field, std::string_view text);       // 0-16, emptied
    static int StrToMsnExtL(std::string *field, std::string_view text);      // 0-20, emptied
    static int StrToMsnExtL24(std::string *field, std::string_view text);    // 0-24, emptied
    static int StrToMsnLocal(std::string *field, std::string_view text);     // 0-10, emptied
    static int StrToDialPre(std::string *field, std::string_view text);      // 0-1, else "0000"
    static int StrToMsnPre(std::string *field, std::string_view text);       // 0-8, emptied
    static int StrToMsnDialDirect(std::string *field, std::string_view text);// 0-3, emptied
    static int StrToPinExt(std::string *field, std::string_view text);       // 6, else factory PIN
    static int StrToTeam(std::string *field, std::string_view text);         // 0 or 2, emptied
    static int StrToGrp(std::string *field, std::string_view text);          // 0 or 2, emptied
    // The writing side of every text field: the whole field. 1.
    static int CStringToStr(const std::string *field, std::string *text);

    // --- numbers, ids, switches ---------------------------------------------------
    // min <= value <= max: decimal text, 1; else value and text set to min, 0.
    static int IntToStr(int *value, std::string *text, int min, int max);
    // The text's number as atoi reads it (leading blanks and sign, up to the first
    // non-digit, none gives 0), saturated instead of overflowing; outside min..max the
    // value is min and the result 0.
    static int StrToInt(int *value, std::string_view text, int min, int max);
    // Note the argument order: value, maximum, minimum. The clamped value.
    static int Range(int value, int max, int min);
    static int IdToStr(const std::uint32_t *id, std::string *text);          // "%08X", 1
    static int StrToId(std::uint32_t *id, std::string_view text);            // hex digits
    static int BoolToStr(const int *flag, std::string *text);                // "On"/"Off", 1
    static std::string_view BoolText(int flag);                              // BoolToStr's text, no copy
    static int StrToBool(int *flag, std::string_view text);                  // exact "On"/"Off"
    static int HourToStr(int *value, std::string *text);                     // 0..23
    static int StrToHour(int *value, std::string_view text);
    static int MinuteToStr(int *value, std::string *text);                   // 0..59
    static int StrToMinute(int *value, std::string_view text);

    // --- raw bytes, versions, time ----------------------------------------------
    // n of 1..101 bytes become the field's text (up to the first zero byte); more than
    // 101: traced, field unchanged; 0 or less: field unchanged.
    static int memcpycstr(std::string *field, const std::uint8_t *data, int n);
    // 1 when the field has exactly n characters equal to the n bytes.
    static int memcmpcstr(const std::string *field, const std::uint8_t *data, int n);
    // From the first "V" up to the next blank ("PABX V4.20 12.03.01" gives "V4.20"). 1.
    static int StrToVersion(std::string *out, std::string_view text);
    // Behind the first blank that follows the first "V" ("12.03.01"). 1.
    static int StrBehindVersion(std::string *out, std::string_view text);
    // All digits in order ("V4.20" gives 420); below 100 or above 1000 gives 100.
    static void VersionStrToInt(int *out, const std::string *text);
    // The current time as milliseconds since 1970 UTC.
    static std::int64_t TimeNow();
    // Local date "%02d.%02d.%02d" (day, month, year modulo 100) and time "%02d:%02d".
    static void DateToStr(std::int64_t epochMs, std::string *out);
    static void TimeToStr(std::int64_t epochMs, std::string *out);

    // --- keyword enumerations (document keys beginning with "e") -------------------
    // Writing a value outside the list writes the fallback keyword and leaves *value.
    static int MohSelToStr(const int *value, std::string *text);
    static int StrToMohSel(int *value, std::string_view text);
    static int IntS0PayToStr(const int *value, std::string *text);
    static int StrToIntS0Pay(int *value, std::string_view text);
    static int PayFreqToStr(const int *value, std::string *text);
    static int StrToPayFreq(int *value, std::string_view text);
    static int PayRecordTypeToStr(const int *value, std::string *text);
    static int StrToPayRecordType(int *value, std::string_view text);
    static int PayRecordOutToStr(const int *value, std::string *text);
    static int StrToPayRecordOut(int *value, std::string_view text);
    static int PayFactExpToStr(const int *value, std::string *text);
    static int StrToPayFactExp(int *value, std::string_view text);
    static int RmaTypeToStr(const int *value, std::string *text);
    static int StrToRmaType(int *value, std::string_view text);
    static int PabxTypeToStr(const int *value, std::string *text);
    static int StrToPabxType(int *value, std::string_view text);
    static int ModulTypeToStr(const int *value, std::string *text);
    static int StrToModulType(int *value, std::string_view text);
    static int PortTypeToStr(const int *value, std::string *text);
    static int StrToPortType(int *value, std::string_view text);
    static int PortAbTypeToStr(const int *value, std::string *text);
    static int StrToPortAbType(int *value, std::string_view text);
    static int LineAccessToStr(const int *value, std::string *text);
    static int StrToLineAccess(int *value, std::string_view text);
    static int IntTlnTypeToStr(const int *value, std::string *text);
    static int StrToIntTlnType(int *value, std::string_view text);
    static int IntTlnAwsToStr(const int *value, std::string *text);
    static int StrToIntTlnAws(int *value, std::string_view text);
    static int IntTlnHoldToStr(const int *value, std::string *text);
    static int StrToIntTlnHold(int *value, std::string_view text);
    static int ExtS0MapToStr(const int *value, std::string *text);
    static int StrToExtS0Map(int *value, std::string_view text);
    static int CallMapToStr(const int *value, std::string *text);
    static int StrToCallMap(int *value, std::string_view text);
    static int CallFctToStr(const int *value, std::string *text);
    static int StrToCallFct(int *value, std::string_view text);
    static int AwsServiceToStr(const int *value, std::string *text);
    static int StrToAwsService(int *value, std::string_view text);
    static int AwsTypeToStr(const int *value, std::string *text);
    static int StrToAwsType(int *value, std::string_view text);
    static int SignalInVariantToStr(const int *value, std::string *text);
    static int StrToSignalInVariant(int *value, std::string_view text);
    static int SignalOutVariantToStr(const int *value, std::string *text);
    static int StrToSignalOutVariant(int *value, std::string_view text);
    // IntTlnExtSig reads under its own old name.
    static int IntTlnExtSigToStr(const int *value, std::string *text);
    static int StrToIntTlnAutoexetSignal(int *value, std::string_view text);

    // --- numeric enumerations (decimal; out of range: value set to the lower limit) --
    // 0-9 and 255
    static int PayRecordMsnHideToStr(int *value, std::string *text);
    static int StrToPayRecordMsnHide(int *value, std::string_view text);
    // 1-999999
    static int PayFactMantToStr(int *value, std::string *text);
    static int StrToPayFactMant(int *value, std::string_view text);
    // 0-999999
    static int PayLimitToStr(int *value, std::string *text);
    static int StrToPayLimit(int *value, std::string_view text);
    // 1-99
    static int TimerShortToStr(int *value, std::string *text);
    static int StrToTimerShort(int *value, std::string_view text);
    // 1-999
    static int TimerLongToStr(int *value, std::string *text);
    static int StrToTimerLong(int *value, std::string_view text);
    // 0-2
    static int SignalOutToStr(int *value, std::string *text);
    static int StrToSignalOut(int *value, std::string_view text);
    // 0-1
    static int VariantToStr(int *value, std::string *text);
    static int StrToVariant(int *value, std::string_view text);
    // 0-2
    static int TimerVariantToStr(int *value, std::string *text);
    static int StrToTimerVariant(int *value, std::string_view text);
    // 0-3
    static int PpLenToStr(int *value, std::string *text);
    static int StrToPpLen(int *value, std::string_view text);
};
