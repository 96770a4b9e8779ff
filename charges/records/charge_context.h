#pragma once
// The program-wide values the charge records and lists work with: the charge unit,
// the subscriber names, the number groups, the carriers and area codes of the shown
// numbers, the filter, the euro output and the display limit. The program fills one
// at start from its profile; tests build one per case and make it current with
// ScopedChargeContext. Without any, a context of the defaults is current.
//
// Texts are Windows-1252 bytes, as the record files carry them.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "charges/records/unit_price.h"

namespace charges {

// Filter flags, one word, with the values each one uses.
enum FilterFlag : std::uint32_t {
    kFilterOn = 0x1,
    kFilterDateMin = 0x10,
    kFilterDateMax = 0x20,
    kFilterTimeMin = 0x40,
    kFilterTimeMax = 0x80,
    kFilterSubscribers = 0x100,
    kFilterMsns = 0x200,
    kFilterClients = 0x400,
    kFilterNumbers = 0x800,
    kFilterLengthMin = 0x1000,
    kFilterLengthMax = 0x2000,
    kFilterUnitsMin = 0x4000,
    kFilterUnitsMax = 0x8000,
    kFilterDirection = 0x10000,
    kFilterCarriers = 0x20000,
    kFilterAreaCodes = 0x40000,
};

struct FilterSettings {
    std::uint32_t flags = 0;
    std::int32_t dateMin = -1, dateMax = -1; // packed minutes
    std::int32_t timeMin = -1, timeMax = -1; // minutes of the day
    std::int32_t lengthMin = 0, lengthMax = 0, unitsMin = 0, unitsMax = 0;
    std::string tlnList, numberList, msnList, clientList;
    int directionComming = 0, directionGoing = 0;
    int cbcFilter = 0;
    int areaCodeList = 0;
    int showAreaCode = 0;
};

// One entry of the carrier list: its dialling prefix and its name.
struct Carrier {
    std::string prefix;
    std::string name;
};

struct EuroRate {
    const char *country; // UTF-8
    const char *rateText;
    double rate;
};
// The published fixed rates of the national currencies.
extern const std::array<EuroRate, 11> kEuroRates;

class ChargeContext {
public:
    static constexpr int kNamedSubscribers = 999; // 0..998

    ChargeContext();

    // The charge unit text; false (and the current unit unchanged) when it does not parse.
    bool SetUnitText(std::string_view unitText);
    const std::string &UnitText() const { return m_unitText; }
    const UnitPrice &Unit() const { return m_unit; }

    // The rate of the selected national currency.
    double EuroRate() const;

    std::array<std::string, kNamedSubscribers> names;
    std::vector<std::string> groups; // "Group00", ...: leading digits, then the name
    std::vector<Carrier> carriers;
    std::vector<std::string> areaCodes;
    std::string ownAreaCode;
    int firstDigit = 0;
    FilterSettings filter;
    int showEuro = 0;
    int euroIndex = 0;
    std::uint32_t defaultFlags = 0x341E00;
    int summaryKind = 0; // the document's current one
    int displayLimit = 999999999;
    int transMedium = 0;    // "Trans"/"Media": 1 the client service library, else the link
    bool batchRead = false; // the program runs its batch read-out
    // Shows the wait cursor (true) and the arrow again (false) around long deletions.
    std::function<void(bool)> showWaitCursor;

    // The program's texts the records write, as bytes.
    std::vector<std::string> modeNames; // IDS_MODES, at most ten
    std::string subscriberText, noGroupText, totalGroupText, columnTitles;

    static ChargeContext &Current();

private:
    std::string m_unitText;
    UnitPrice m_unit;
};

class ScopedChargeContext {
public:
    explicit ScopedChargeContext(ChargeContext &context);
    ~ScopedChargeContext();
    ScopedChargeContext(const ScopedChargeContext &) = delete;
    ScopedChargeContext &operator=(const ScopedChargeContext &) = delete;

private:
    ChargeContext *m_previous;
};

// The default number groups, one a line of their text.
std::vector<std::string> DefaultGroups();

} // namespace charges
