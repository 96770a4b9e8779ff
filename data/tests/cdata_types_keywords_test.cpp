/*
 * Checks the conversions between stored integers and their texts, driven by tables. Enums() lists
 * each keyword enumeration with its writer, reader, accepted texts and fallbacks, and three cases
 * loop over it: listed values in both directions, unlisted values, and unknown texts. Number
 * ranges have a table of their own with lower and upper limits. Failing conversions are judged by
 * three things together: the return value 0, the substituted value or text, and the trace line. A
 * TraceCapture therefore has to exist before the call it observes.
 */
#include <gtest/gtest.h>

#include "data/cdata_types.h"
#include "trace_capture.h"

namespace {

using Writer = int (*)(const int *, std::string *);
using Reader = int (*)(int *, std::string_view);

// One row of the table, filled in field order by ENUM and the braces after it. The two names are
// used for failure messages and also to build the expected trace texts, so they must match the
// function names exactly.
struct KeywordEnum {
    const char *writerName;
    const char *readerName;
    Writer write;
    Reader read;
    // Must be in ascending order of value: the fallback case takes front and back as the lowest
    // and highest value and probes just outside them.
    std::vector<std::pair<int, std::string>> keywords;
    // Texts the reader accepts although the writer produces another one for the same value: "K97"
    // reads as 6, but 6 is written as "K97N".
    std::vector<std::pair<int, std::string>> extraReadings;
    // The fallbacks need not be the first keyword. MohSel, for example, falls back to "MEL1" and
    // 1, not to "NON" and 0.
    std::string writeFallback;
    int readFallback;
};

// Supplies the first four fields of a row. Writer and reader are named separately because they can
// differ: IntTlnExtSigToStr is paired with StrToIntTlnAutoexetSignal.
#define ENUM(Name, Reader) #Name "ToStr", "StrTo" #Reader, CData_Types::Name##ToStr, CData_Types::StrTo##Reader

const std::vector<KeywordEnum> &Enums()
{
    // Built once, on the first call, so the returned reference stays valid. A row added here is
    // picked up by the three keyword cases without further changes.
    static const std::vector<KeywordEnum> all = {
        {ENUM(MohSel, MohSel), {{0, "NON"}, {1, "MEL1"}, {2, "MEL2"}, {3, "EXT"}}, {}, "MEL1", 1},
        {ENUM(IntS0Pay, IntS0Pay), {{0, "BOTH"}, {1, "KEYPAD"}, {2, "FUNCTION"}}, {}, "BOTH", 0},
        {ENUM(PayFreq, PayFreq), {{1, "12KHZ"}, {2, "16KHZ"}}, {}, "12KHZ", 1},
        {ENUM(PayRecordType, PayRecordType), {{0, "InMandant"}, {1, "InAll"}}, {}, "InAll", 1},
        {ENUM(PayRecordOut, PayRecordOut), {{0, "STD1LINE"}, {1, "STD4LINE"}, {2, "EXTUNITS"}, {3, "EXTCURRENCY"}},
         {}, "STD4LINE", 1},
        {ENUM(PayFactExp, PayFactExp),
         {{0, "1/1000"}, {1, "1/100"}, {2, "1/10"}, {3, "1"}, {4, "10"}, {5, "100"}, {6, "1000"}}, {}, "1", 3},
        {ENUM(RmaType, RmaType),
         {{0, "NON"}, {1, "CONFIG"}, {2, "CONFIGFILTERED"}, {3, "ALL"}, {4, "SUPPORTDIAG"}, {5, "PAYRECORD"}, {6, "LCR"},
          {7, "LCRSERVICE"}},
         {}, "CONFIG", 1},
        {ENUM(PabxType, PabxType),
         {{6, "K97N"}, {7, "K77N"}, {8, "K57N"}, {9, "K53WV"}, {10, "K53V"}, {11, "K51"}, {12, "K31"}},
         {{6, "K97"}, {7, "K77"}, {8, "K57"}}, "K97N", 6},
        {ENUM(ModulType, ModulType), {{0, "NON"}, {1, "4S0"}, {2, "2S0"}, {3, "1S0"}, {4, "4AB"}, {5, "8AB"}}, {}, "NON", 0},
        {ENUM(PortType, PortType),
         {{0, "NON"}, {1, "EXT_S0PMP"}, {2, "EXT_S0PP"}, {3, "INT_S0PMP"}, {4, "INT_S0PP"}, {5, "INT_AB"}}, {}, "NON", 0},
        {ENUM(PortAbType, PortAbType),
         {{0, "NON"}, {1, "PHONE"}, {2, "FAX"}, {3, "ANSWER"}, {4, "MODEM"}, {5, "COMBI"}, {6, "MOH"}, {7, "TFE_123D12"},
          {8, "TFE_4WIRE"}, {9, "TFE_DOORLINE"}, {10, "ANNOUNCE"}, {11, "VOICEMAIL"}},
         {{7, "TFE"}}, "NON", 0},
        {ENUM(LineAccess, LineAccess),
         {{0, "INTERNATIONAL"}, {1, "NATIONAL"}, {2, "LOCAL"}, {3, "INCOMMING"}, {4, "INTERNAL"}}, {}, "INTERNATIONAL", 0},
        {ENUM(IntTlnType, IntTlnType), {{0, "STD"}, {1, "GSMBOX"}, {2, "EMERGENCY"}}, {}, "STD", 0},
        {ENUM(IntTlnAws, IntTlnAws), {{0, "INTERN"}, {1, "EXTERN"}}, {}, "INTERN", 0},
        {ENUM(IntTlnHold, IntTlnHold), {{0, "INTERN"}, {1, "EXTERN"}}, {}, "INTERN", 0},
        {ENUM(IntTlnExtSig, IntTlnAutoexetSignal), {{0, "OFF"}, {1, "ON"}}, {}, "OFF", 0},
        {ENUM(ExtS0Map, ExtS0Map), {{0, "AVA"}, {1, "TEAM"}, {2, "INTERN"}}, {}, "AVA", 0},
        {ENUM(CallMap, CallMap), {{0, "SIMULTANEOUS"}, {1, "LINEAR"}, {2, "CYCLIC"}, {3, "REGULAR"}}, {}, "SIMULTANEOUS", 0},
        {ENUM(CallFct, CallFct), {{0, "STD"}, {1, "BUSY2"}}, {}, "STD", 0},
        {ENUM(AwsService, AwsService),
         {{0, "ALL"}, {1, "TELEPHONIE"}, {2, "FAX"}, {3, "DATA"}, {4, "SPEECH"}, {5, "AUDIO31"}, {6, "TELEPHONIE31"},
          {7, "FAX23"}, {8, "FAX4"}},
         {}, "ALL", 0},
        {ENUM(AwsType, AwsType), {{0, "IMMEDIATELY"}, {1, "TIME"}, {2, "OCCUPIED"}}, {}, "IMMEDIATELY", 0},
        {ENUM(SignalInVariant, SignalInVariant), {{0, "OFF"}, {1, "INT"}, {2, "EXT"}}, {}, "OFF", 0},
        {ENUM(SignalOutVariant, SignalOutVariant),
         {{0, "OFF"}, {1, "ONOFF"}, {2, "SIGNALIN"}, {3, "ANNOUNCE"}, {4, "INTERN"}, {5, "EXTERN"}, {6, "TFE"}},
         {}, "OFF", 0},
    };
    return all;
}
#undef ENUM

// Lets the fallback case pass over a probe value that is in fact a keyword, so a table may have
// gaps or start anywhere.
bool Listed(const KeywordEnum &e, int v)
{
    for (const auto &k : e.keywords)
        if (k.first == v)
            return true;
    return false;
}

} // namespace

TEST(CData_TypesKeywords, EveryKeywordWritesAndReadsBack)
{
    for (const KeywordEnum &e : Enums()) {
        for (const auto &[value, keyword] : e.keywords) {
            TraceCapture trace;
            std::string text;
            EXPECT_EQ(e.write(&value, &text), 1) << e.writerName << " " << value;
            EXPECT_EQ(text, keyword);
            // -99 is in no table, so a reader that returns 1 without storing a value is noticed.
            int back = -99;
            EXPECT_EQ(e.read(&back, keyword), 1) << e.readerName << " " << keyword;
            EXPECT_EQ(back, value);
            // Covers the writer and the reader together: a listed value must leave no trace in
            // either direction.
            EXPECT_TRUE(trace.lines().empty());
        }
        // Checked for reading only, since writing the value would give the main keyword instead.
        for (const auto &[value, keyword] : e.extraReadings) {
            int back = -99;
            EXPECT_EQ(e.read(&back, keyword), 1) << e.readerName << " " << keyword;
            EXPECT_EQ(back, value);
        }
    }
}

TEST(CData_TypesKeywords, UnlistedValuesWriteTheFallbackAndKeepTheValue)
{
    for (const KeywordEnum &e : Enums()) {
        // For PabxType, whose values run from 6 to 12, this probes -1, 5 and 13. Where the values
        // start at 0, the first two probes are the same.
        for (int value : {-1, e.keywords.front().first - 1, e.keywords.back().first + 1}) {
            if (Listed(e, value))
                continue;
            TraceCapture trace;
            std::string text;
            const int kept = value;
            EXPECT_EQ(e.write(&value, &text), 0) << e.writerName << " " << value;
            EXPECT_EQ(text, e.writeFallback) << e.writerName;
            // The keyword writers take a const pointer and substitute only the text, unlike the
            // numeric writers below, which also correct the caller's value.
            EXPECT_EQ(value, kept);
            EXPECT_EQ(trace.texts("CData_Types"), (std::vector<std::string>{std::string(e.writerName) + "() Invalid value!"}));
        }
    }
}

TEST(CData_TypesKeywords, UnknownTextsReadTheFallback)
{
    for (const KeywordEnum &e : Enums()) {
        const std::string &first = e.keywords.front().second;
        std::string lower = first;
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF.
        for (char &c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Matching has to be exact: an empty text, a blank before or after, and a change of case
        // each count as unknown.
        for (const std::string &text : {std::string(), " " + first, first + " ", lower, std::string("xyz")}) {
            if (text == first)
                continue; // keywords without letters read the same in lower case
            TraceCapture trace;
            int value = -99;
            EXPECT_EQ(e.read(&value, text), 0) << e.readerName << " '" << text << "'";
            // The reader stores its fallback even though it returns 0, so the caller does not keep
            // the old value.
            EXPECT_EQ(value, e.readFallback) << e.readerName;
            EXPECT_EQ(trace.texts("CData_Types"), (std::vector<std::string>{std::string(e.readerName) + "() Invalid string!"}));
        }
    }
}

TEST(CData_TypesKeywords, NumericEnumerationsCorrectToTheLowerLimit)
{
    using NumWriter = int (*)(int *, std::string *);
    using NumReader = int (*)(int *, std::string_view);
    // The writer takes a plain int pointer here because an out-of-range value is corrected in
    // place.
    struct Numeric {
        const char *name;
        NumWriter write;
        NumReader read;
        int min, max;
    };
// Builds a row from one name, so writer and reader must share it, as in HourToStr and StrToHour.
#define NUM(Name, Min, Max) {#Name, CData_Types::Name##ToStr, CData_Types::StrTo##Name, Min, Max}
    const Numeric all[] = {NUM(PayFactMant, 1, 999999), NUM(PayLimit, 0, 999999), NUM(TimerShort, 1, 99),
                           NUM(TimerLong, 1, 999),      NUM(SignalOut, 0, 2),      NUM(Variant, 0, 1),
                           NUM(TimerVariant, 0, 2),     NUM(PpLen, 0, 3),          NUM(Hour, 0, 23),
                           NUM(Minute, 0, 59)};
#undef NUM
    for (const Numeric &n : all) {
        // Both limits belong to the range and must pass unchanged.
        for (int v : {n.min, n.max}) {
            std::string text;
            int value = v;
            EXPECT_EQ(n.write(&value, &text), 1) << n.name << " " << v;
            EXPECT_EQ(text, std::to_string(v));
            int back = -99;
            EXPECT_EQ(n.read(&back, text), 1);
            EXPECT_EQ(back, v);
        }
        // A value beyond either end becomes the lower limit, not the nearest one: hour 24 turns
        // into 0, not 23.
        for (int v : {n.min - 1, n.max + 1}) {
            TraceCapture trace;
            std::string text;
            int value = v;
            EXPECT_EQ(n.write(&value, &text), 0) << n.name << " " << v;
            EXPECT_EQ(value, n.min);
            EXPECT_EQ(text, std::to_string(n.min));
            // Two lines are expected, in this order: the general conversion reports first, then
            // the function for the particular type.
            EXPECT_EQ(trace.texts("CData_Types"),
                      (std::vector<std::string>{"IntToStr() Invalid range!", std::string(n.name) + "ToStr() Invalid range!"}));
            // The reader's lines are compared as a complete list, so those of the writer have to
            // go first.
            trace.clear();
            value = -99;
            EXPECT_EQ(n.read(&value, std::to_string(v)), 0) << n.name << " " << v;
            EXPECT_EQ(value, n.min);
            EXPECT_EQ(trace.texts("CData_Types"),
                      (std::vector<std::string>{"StrToInt() Invalid range!", "StrTo" + std::string(n.name) + "() Invalid range!"}));
        }
    }
    int value = -1;
    EXPECT_EQ(CData_Types::StrToTimerLong(&value, ""), 0); // atoi's 0 is below 1
    EXPECT_EQ(value, 1);
    // Parsing stops at the first character that is no digit, and the 5 found so far lies within 1
    // to 99.
    EXPECT_EQ(CData_Types::StrToTimerShort(&value, "5x"), 1);
    EXPECT_EQ(value, 5);
}

TEST(CData_TypesKeywords, ChargeRecordNumberShorteningTakesZeroToNineOr255)
{
    struct Row {
        const char *text;
        int value, result;
    };
    // The valid values are not one range: 10 and 254 lie between the accepted 9 and 255 and must
    // become 0, like the -1 below them.
    for (const Row &r : {Row{"255", 255, 1}, Row{"9", 9, 1}, Row{"0", 0, 1}, Row{"10", 0, 0}, Row{"-1", 0, 0},
                         Row{"254", 0, 0}}) {
        TraceCapture trace;
        int value = -99;
        EXPECT_EQ(CData_Types::StrToPayRecordMsnHide(&value, r.text), r.result) << r.text;
        EXPECT_EQ(value, r.value) << r.text;
        // A refusal leaves a single line here, where the plain number ranges leave two.
        EXPECT_EQ(trace.lines().size(), r.result ? 0u : 1u);
    }
    TraceCapture trace;
    std::string text;
    int value = 256;
    EXPECT_EQ(CData_Types::PayRecordMsnHideToStr(&value, &text), 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(text, "0");
    // Has to be set anew, because the refused call replaced 256 with 0.
    value = 255;
    EXPECT_EQ(CData_Types::PayRecordMsnHideToStr(&value, &text), 1);
    EXPECT_EQ(text, "255");
    // The capture spans both writer calls; the single line belongs to 256, so the accepted 255
    // added none.
    EXPECT_EQ(trace.texts("CData_Types"), (std::vector<std::string>{"PayRecordMsnHideToStr() Invalid range!"}));
}
