// The keyword enumerations of the document file. Keywords are stored data: compared
// whole, with case, no blanks trimmed ("INCOMMING" and "TELEPHONIE" stay so).

#include <initializer_list>
#include <string_view>

#include "data/cdata_types.h"
#include "data/cdata_types_internal.h"

using namespace cdata_types;

namespace {

// The stored number and its document spelling. The text views a string literal, so a Keyword can
// be copied freely without owning anything.
struct Keyword {
    int value;
    std::string_view text; // its size known at compile time: every enumerated value read compares it
};

// One keyword field as plain data, shared by ToText and FromText. It must stay an aggregate: brace
// initialisation at namespace scope keeps the arrays behind the lists alive as long as the object,
// while a constructor taking the lists would leave them dangling.
struct Enumeration {
    const char *name;         // the operations are <name>ToStr and StrTo<reader>
    const char *reader;
    std::initializer_list<Keyword> keywords;
    // Searched by FromText only, so an old spelling is accepted on reading and replaced by the
    // current one at the next writing.
    std::initializer_list<Keyword> extraReadings; // older keywords still read
    const char *writeFallback;
    int readFallback;
};

// Linear search by number. The result tells whether the value was in the list; `text` is set
// either way, so a writer can store it without checking.
int ToText(const Enumeration &e, const int *value, std::string *text)
{
    for (const Keyword &k : e.keywords)
        if (k.value == *value) {
            *text = k.text;
            return 1;
        }
    // The operation name is put together only here, after the search has failed, so a listed value
    // costs no string building.
    TraceCorrection(std::string(e.name) + "ToStr", kInvalidValue);
    *text = e.writeFallback;
    return 0;
}

// Tries the current keywords first, then the older ones. An empty text matches no entry in these
// tables and therefore takes the fallback with a trace line, just as a misspelt one does.
int FromText(const Enumeration &e, int *value, std::string_view text)
{
    // Copying an initializer_list copies only its handle, not the keywords, so joining both lists
    // in one loop is cheap.
    for (auto list : {e.keywords, e.extraReadings})
        for (const Keyword &k : list)
            if (text == k.text) {
                *value = k.value;
                return 1;
            }
    // Uses the reader's name, which may differ from the writer's: a bad IntTlnExtSig text is
    // traced as "StrToIntTlnAutoexetSignal()".
    TraceCorrection(std::string("StrTo") + e.reader, kInvalidString);
    *value = e.readFallback;
    return 0;
}

// In each table the write fallback and the read fallback name the same entry, here "MEL1" and 1.
// Keep them paired: an unlisted value such as 9 is written as "MEL1" and then reads back as 1. The
// fallback need not be the entry with value 0.
const Enumeration kMohSel{"MohSel", "MohSel", {{0, "NON"}, {1, "MEL1"}, {2, "MEL2"}, {3, "EXT"}}, {}, "MEL1", 1};
const Enumeration kIntS0Pay{"IntS0Pay", "IntS0Pay", {{0, "BOTH"}, {1, "KEYPAD"}, {2, "FUNCTION"}}, {}, "BOTH", 0};
// The values start at 1, so a zeroed field is not in the list and is written as "12KHZ" with a
// trace line.
const Enumeration kPayFreq{"PayFreq", "PayFreq", {{1, "12KHZ"}, {2, "16KHZ"}}, {}, "12KHZ", 1};
const Enumeration kPayRecordType{"PayRecordType", "PayRecordType", {{0, "InMandant"}, {1, "InAll"}}, {}, "InAll", 1};
const Enumeration kPayRecordOut{"PayRecordOut", "PayRecordOut",
                                {{0, "STD1LINE"}, {1, "STD4LINE"}, {2, "EXTUNITS"}, {3, "EXTCURRENCY"}},
                                {}, "STD4LINE", 1};
// The value is a power of ten shifted by 3: 0 stands for 1/1000, 3 for 1 and 6 for 1000. The
// fallback 3 therefore leaves an amount unscaled.
const Enumeration kPayFactExp{"PayFactExp", "PayFactExp",
                              {{0, "1/1000"}, {1, "1/100"}, {2, "1/10"}, {3, "1"}, {4, "10"}, {5, "100"}, {6, "1000"}},
                              {}, "1", 3};
const Enumeration kRmaType{"RmaType", "RmaType",
                           {{0, "NON"}, {1, "CONFIG"}, {2, "CONFIGFILTERED"}, {3, "ALL"}, {4, "SUPPORTDIAG"},
                            {5, "PAYRECORD"}, {6, "LCR"}, {7, "LCRSERVICE"}},
                           {}, "CONFIG", 1};
// Values 6 to 8 have two spellings. "K77" reads as 7, and 7 is written as "K77N". The numbers
// start at 6, so anything lower is written as "K97N".
const Enumeration kPabxType{"PabxType", "PabxType",
                            {{6, "K97N"}, {7, "K77N"}, {8, "K57N"}, {9, "K53WV"}, {10, "K53V"}, {11, "K51"}, {12, "K31"}},
                            {{6, "K97"}, {7, "K77"}, {8, "K57"}}, "K97N", 6};
const Enumeration kModulType{"ModulType", "ModulType",
                             {{0, "NON"}, {1, "4S0"}, {2, "2S0"}, {3, "1S0"}, {4, "4AB"}, {5, "8AB"}}, {}, "NON", 0};
const Enumeration kPortType{"PortType", "PortType",
                            {{0, "NON"}, {1, "EXT_S0PMP"}, {2, "EXT_S0PP"}, {3, "INT_S0PMP"}, {4, "INT_S0PP"}, {5, "INT_AB"}},
                            {}, "NON", 0};
// The older "TFE" reads as 7 and is written back as "TFE_123D12"; the other two TFE types are
// reached only by their full keywords.
const Enumeration kPortAbType{"PortAbType", "PortAbType",
                              {{0, "NON"}, {1, "PHONE"}, {2, "FAX"}, {3, "ANSWER"}, {4, "MODEM"}, {5, "COMBI"},
                               {6, "MOH"}, {7, "TFE_123D12"}, {8, "TFE_4WIRE"}, {9, "TFE_DOORLINE"}, {10, "ANNOUNCE"},
                               {11, "VOICEMAIL"}},
                              {{7, "TFE"}}, "NON", 0};
const Enumeration kLineAccess{"LineAccess", "LineAccess",
                              {{0, "INTERNATIONAL"}, {1, "NATIONAL"}, {2, "LOCAL"}, {3, "INCOMMING"}, {4, "INTERNAL"}},
                              {}, "INTERNATIONAL", 0};
const Enumeration kIntTlnType{"IntTlnType", "IntTlnType", {{0, "STD"}, {1, "GSMBOX"}, {2, "EMERGENCY"}}, {}, "STD", 0};
const Enumeration kIntTlnAws{"IntTlnAws", "IntTlnAws", {{0, "INTERN"}, {1, "EXTERN"}}, {}, "INTERN", 0};
const Enumeration kIntTlnHold{"IntTlnHold", "IntTlnHold", {{0, "INTERN"}, {1, "EXTERN"}}, {}, "INTERN", 0};
// These are keywords, not the switch texts of BoolToStr: "On" does not match "ON" and would read
// as 0.
const Enumeration kIntTlnExtSig{"IntTlnExtSig", "IntTlnAutoexetSignal", {{0, "OFF"}, {1, "ON"}}, {}, "OFF", 0};
const Enumeration kExtS0Map{"ExtS0Map", "ExtS0Map", {{0, "AVA"}, {1, "TEAM"}, {2, "INTERN"}}, {}, "AVA", 0};
const Enumeration kCallMap{"CallMap", "CallMap",
                           {{0, "SIMULTANEOUS"}, {1, "LINEAR"}, {2, "CYCLIC"}, {3, "REGULAR"}}, {}, "SIMULTANEOUS", 0};
const Enumeration kCallFct{"CallFct", "CallFct", {{0, "STD"}, {1, "BUSY2"}}, {}, "STD", 0};
const Enumeration kAwsService{"AwsService", "AwsService",
                              {{0, "ALL"}, {1, "TELEPHONIE"}, {2, "FAX"}, {3, "DATA"}, {4, "SPEECH"}, {5, "AUDIO31"},
                               {6, "TELEPHONIE31"}, {7, "FAX23"}, {8, "FAX4"}},
                              {}, "ALL", 0};
const Enumeration kAwsType{"AwsType", "AwsType", {{0, "IMMEDIATELY"}, {1, "TIME"}, {2, "OCCUPIED"}}, {}, "IMMEDIATELY", 0};
const Enumeration kSignalInVariant{"SignalInVariant", "SignalInVariant", {{0, "OFF"}, {1, "INT"}, {2, "EXT"}}, {}, "OFF", 0};
const Enumeration kSignalOutVariant{"SignalOutVariant", "SignalOutVariant",
                                    {{0, "OFF"}, {1, "ONOFF"}, {2, "SIGNALIN"}, {3, "ANNOUNCE"}, {4, "INTERN"},
                                     {5, "EXTERN"}, {6, "TFE"}},
                                    {}, "OFF", 0};

} // namespace

// Defines both public conversions of one enumeration over the same table. Reader is a separate
// argument because the reading method can have another name. A new enumeration needs its two
// declarations in the class, a table above and a row below; Reader must also equal the table's
// reader text, or the trace names the wrong operation.
#define PABX_KEYWORDS(Name, Reader, Table)                                                          \
    int CData_Types::Name##ToStr(const int *value, std::string *text) { return ToText(Table, value, text); } \
    int CData_Types::StrTo##Reader(int *value, std::string_view text) { return FromText(Table, value, text); }
PABX_KEYWORDS(MohSel, MohSel, kMohSel)
PABX_KEYWORDS(IntS0Pay, IntS0Pay, kIntS0Pay)
PABX_KEYWORDS(PayFreq, PayFreq, kPayFreq)
PABX_KEYWORDS(PayRecordType, PayRecordType, kPayRecordType)
PABX_KEYWORDS(PayRecordOut, PayRecordOut, kPayRecordOut)
PABX_KEYWORDS(PayFactExp, PayFactExp, kPayFactExp)
PABX_KEYWORDS(RmaType, RmaType, kRmaType)
PABX_KEYWORDS(PabxType, PabxType, kPabxType)
PABX_KEYWORDS(ModulType, ModulType, kModulType)
PABX_KEYWORDS(PortType, PortType, kPortType)
PABX_KEYWORDS(PortAbType, PortAbType, kPortAbType)
PABX_KEYWORDS(LineAccess, LineAccess, kLineAccess)
PABX_KEYWORDS(IntTlnType, IntTlnType, kIntTlnType)
PABX_KEYWORDS(IntTlnAws, IntTlnAws, kIntTlnAws)
PABX_KEYWORDS(IntTlnHold, IntTlnHold, kIntTlnHold)
PABX_KEYWORDS(IntTlnExtSig, IntTlnAutoexetSignal, kIntTlnExtSig)
PABX_KEYWORDS(ExtS0Map, ExtS0Map, kExtS0Map)
PABX_KEYWORDS(CallMap, CallMap, kCallMap)
PABX_KEYWORDS(CallFct, CallFct, kCallFct)
PABX_KEYWORDS(AwsService, AwsService, kAwsService)
PABX_KEYWORDS(AwsType, AwsType, kAwsType)
PABX_KEYWORDS(SignalInVariant, SignalInVariant, kSignalInVariant)
PABX_KEYWORDS(SignalOutVariant, SignalOutVariant, kSignalOutVariant)
#undef PABX_KEYWORDS
