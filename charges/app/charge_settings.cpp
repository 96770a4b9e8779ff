/*
 * Carries the settings of the charge program between a profile and two objects in memory:
 * ChargeContext for units, filter, names, groups and lists, ChargeSettings for password, sorting,
 * printing and column widths. Loading does the checking: missing entries get defaults, and several
 * values are cut or replaced when they do not fit. Saving writes what memory holds without
 * checking it again. Both directions spell out the section and key names separately, so a key
 * changed in one must be changed in the other. Carriers, area codes and the master file entries
 * are only read here, not written back.
 */
#include "charges/app/charge_settings.h"

#include "platform/recent_files.h"
#include "charges/app/password.h"

#include <algorithm>
#include <cstdio>

#include "charges/records/charge_context.h"
#include "charges/records/charge_strings.h"
#include "platform/app_profile.h"

namespace charges {
namespace {

// Both limits count bytes, as Cut does, not characters.
constexpr std::size_t kNameLimit = 16;
constexpr std::size_t kGroupLimit = 29;
// With numbering from 00, a hundred groups just fit the two digits of the Group%02d keys.
constexpr int kMaxGroups = 100;

// Builds a numbered key, such as Group07 from "Group%02d" and 7. The format must hold exactly one
// int conversion, and the result is cut at 31 characters.
std::string Key(const char *format, int n) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

std::string Cut(std::string text, std::size_t limit) {
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

// A value outside the range is replaced by the fallback, not moved to the nearest limit: a font
// size of 60 with the range 2 to 50 becomes 8, not 50.
int InRange(int value, int low, int high, int fallback) { return value >= low && value <= high ? value : fallback; }

// The profile holds signed numbers. The casts keep the bit pattern, so flags with the top bit set
// survive: 0xFFFFFFFF is saved as -1 and read back as 0xFFFFFFFF.
std::uint32_t Word(const platform::AppProfile &p, const char *section, const char *key, std::uint32_t fallback) {
    return static_cast<std::uint32_t>(p.getInt(section, key, static_cast<int>(fallback)));
}

void LoadGroups(const platform::AppProfile &p, ChargeContext &context) {
    // A missing count reads as -1 and brings the default groups, while a stored 0 means the user
    // has no groups. The clamp turns 250 into 100 and -5 into -1.
    const int used = std::clamp(p.getInt("Groups", "GroupsUsed", -1), -1, kMaxGroups);
    if (used < 0) {
        context.groups = DefaultGroups();
        return;
    }
    context.groups.clear();
    for (int n = 0; n < used; ++n) {
        std::string group = p.getString("Groups", Key("Group%02d", n));
        // The list ends at the first empty name, even if the count promises more: a count of 5
        // with no Group02 gives two groups.
        if (group.empty())
            break;
        context.groups.push_back(Cut(std::move(group), kGroupLimit));
    }
}

// Reads only part of the filter; LoadChargeSettings fills the directions, the CBC filter and the
// area code switches afterwards.
void LoadFilter(const platform::AppProfile &p, FilterSettings &f) {
    f.flags = Word(p, "Filter", "Flags", 0);
    f.dateMin = p.getInt("Filter", "DateMin", -1);
    f.dateMax = p.getInt("Filter", "DateMax", -1);
    f.timeMin = p.getInt("Filter", "TimeMin", -1);
    f.timeMax = p.getInt("Filter", "TimeMax", -1);
    f.lengthMin = p.getInt("Filter", "LengthMin", 0);
    f.lengthMax = p.getInt("Filter", "LengthMax", 0);
    f.unitsMin = p.getInt("Filter", "UnitsMin", 0);
    f.unitsMax = p.getInt("Filter", "UnitsMax", 0);
    f.tlnList = p.getString("Filter", "TlnList");
    f.numberList = p.getString("Filter", "NumberList");
    f.msnList = p.getString("Filter", "MSNList");
    f.clientList = p.getString("Filter", "ClientList");
}

// "<prefix>   <name>": the prefix up to the first blank, the name after three blanks.
Carrier CarrierOf(const std::string &value) {
    // In "01099   Name" the blank is at 5 and the name starts at 8. Without a blank the whole
    // value becomes the prefix and the name stays empty.
    const std::size_t blank = value.find(' ');
    Carrier carrier{value.substr(0, blank), {}};
    // The size test keeps a value that ends within or right after the three blanks from giving a
    // name.
    if (blank != std::string::npos && blank + 3 < value.size())
        carrier.name = value.substr(blank + 3);
    return carrier;
}

void LoadLists(const platform::AppProfile &p, ChargeContext &context) {
    context.carriers.clear();
    // No count is stored for carriers or area codes. The numbering starts at 0 and the first empty
    // entry ends the list, so entries behind a gap are not read.
    for (int n = 0;; ++n) {
        const std::string value = p.getString("CBC", Key("Provider%d", n));
        if (value.empty())
            break;
        context.carriers.push_back(CarrierOf(value));
    }
    context.areaCodes.clear();
    for (int n = 0;; ++n) {
        std::string value = p.getString("AreaCodeList", Key("AreaCode%d", n));
        if (value.empty())
            break;
        context.areaCodes.push_back(std::move(value));
    }
    context.ownAreaCode = p.getString("AreaCodeList", "OwnAreaCode");
    context.firstDigit = p.getInt("AreaCodeList", "FirstDigit", 0);
}

} // namespace

// Maps any stored number to a usable sort key from 0 to 14. Keys 2 and 13 are folded into 1 and
// 12, numbers outside the range such as -1 or 15 become 0, and the rest pass unchanged.
int NormalisedSortKey(int key) {
    if (key < 0 || key > 14)
        return 0;
    if (key == 2)
        return 1;
    if (key == 13)
        return 12;
    return key;
}

// Swaps line breaks for two control characters, so that a head text of several lines is stored as
// a value without line breaks. Each byte is replaced by one byte, so the length stays the same,
// and DecodeHeadText reverses it.
std::string EncodeHeadText(std::string text) {
    std::replace(text.begin(), text.end(), '\n', '\x1e');
    std::replace(text.begin(), text.end(), '\r', '\x1f');
    return text;
}

std::string DecodeHeadText(std::string text) {
    std::replace(text.begin(), text.end(), '\x1e', '\n');
    std::replace(text.begin(), text.end(), '\x1f', '\r');
    return text;
}

void LoadChargeSettings(const platform::AppProfile &p, ChargeContext &context, ChargeSettings &s) {
    const std::string defaultUnit = ChargeTexts().bytes(kTextDefaultUnit);
    // SetUnitText can refuse the stored text; the default unit is then set in its place.
    if (!context.SetUnitText(p.getString("General", "Unit", defaultUnit)))
        context.SetUnitText(defaultUnit);
    s.password = Cut(p.getString("General", "Password"), kStoredPasswordLength);
    s.sortKey = NormalisedSortKey(p.getInt("Data", "SortEl", 1));
    // Only a stored 1 gives direction 1; any other number, such as 2 or -1, counts as 0.
    s.sortDirection = p.getInt("Data", "SortDir", 0) == 1 ? 1 : 0;

    PrintSettings &print = s.print;
    print.headTlnPeriod = p.getInt("PrintData", "PrintHeadTlnPeriod", 1);
    print.head = p.getInt("PrintData", "PrintHead", 0);
    print.foot = p.getInt("PrintData", "PrintFoot", 1);
    print.separator = InRange(p.getInt("PrintData", "PrintSep", 0), 0, 2, 0);
    print.fontSize = InRange(p.getInt("PrintData", "FontSize", 8), 2, 50, 8);
    print.columns = Word(p, "PrintData", "PrintInfos", 0x3FFF00);
    // A value below 256 has no bit set above the low byte. It is replaced by the default, which
    // sets bits 8 to 21; 0x80 is replaced, 0x100 is kept.
    if (print.columns < 256)
        print.columns = 0x3FFF00;
    print.headText = DecodeHeadText(p.getString("PrintData", "HeadText"));

    // Each column has its own default width, and a negative stored width becomes 0.
    for (int n = 0; n < 15; ++n)
        s.columnWidths[n] = std::max(0, p.getInt("General", Key("ColumnWidth%02d", n), kDefaultColumnWidths[n]));
    // The low byte is cleared whatever was stored, so 0x341EFF is loaded as 0x341E00.
    context.defaultFlags = Word(p, "General", "DefaultFlags", 0x341E00) & ~0xFFu;
    LoadFilter(p, context.filter);
    context.transMedium = p.getInt("Trans", "Media", 0);
    for (int n = 0; n < ChargeContext::kNamedSubscribers; ++n)
        context.names[n] = Cut(p.getString("Names", Key("Name%02d", n)), kNameLimit);
    LoadGroups(p, context);

    s.recentFiles = platform::readRecentFiles(p, kRecentFileCount);

    s.masterFileActive = p.getInt("Masterfile", "Active", 0) != 0;
    s.masterFilePath = p.getString("Masterfile", "Path");
    LoadLists(p, context);
    FilterSettings &f = context.filter;
    f.directionComming = p.getInt("Filter", "DirectionComming", 0);
    f.directionGoing = p.getInt("Filter", "DirectionGoing", 0);
    f.cbcFilter = p.getInt("Filter", "CBCFilter", 0);
    f.areaCodeList = p.getInt("Filter", "AreaCodeList", 0);
    f.showAreaCode = p.getInt("Filter", "ShowAreaCode", 0);
    context.showEuro = p.getInt("Euro", "ShowEuro", 0) != 0 ? 1 : 0;
    // Keeps the index inside kEuroRates; one past the last rate falls back to 0. The size is cast
    // before the subtraction so that the limit is a signed number.
    context.euroIndex = InRange(p.getInt("Euro", "EuroIndex", 0), 0, static_cast<int>(kEuroRates.size()) - 1, 0);
}

// Goes on after a failed write, so one bad entry does not keep the others from being saved. The
// result is true only if every write and removal succeeded.
bool SaveChargeSettings(platform::AppProfile &p, const ChargeContext &context, const ChargeSettings &s) {
    bool ok = true;
    auto text = [&](const char *section, const std::string &key, const std::string &value) {
        // The write stands left of the &&; with ok in front, the first failure would skip all
        // later writes.
        ok = p.writeString(section, key, value) && ok;
    };
    auto number = [&](const char *section, const std::string &key, long long value) {
        ok = p.writeInt(section, key, static_cast<int>(value)) && ok;
    };
    text("General", "Unit", context.UnitText());
    text("General", "Password", s.password);
    number("Data", "SortEl", s.sortKey);
    number("Data", "SortDir", s.sortDirection);
    number("PrintData", "PrintHeadTlnPeriod", s.print.headTlnPeriod);
    number("PrintData", "PrintHead", s.print.head);
    number("PrintData", "PrintFoot", s.print.foot);
    number("PrintData", "PrintSep", s.print.separator);
    number("PrintData", "FontSize", s.print.fontSize);
    // The cast keeps the bits of the unsigned word in the signed number, and Word turns it back on
    // loading.
    number("PrintData", "PrintInfos", static_cast<std::int32_t>(s.print.columns));
    text("PrintData", "HeadText", EncodeHeadText(s.print.headText));
    for (int n = 0; n < 15; ++n)
        number("General", Key("ColumnWidth%02d", n), s.columnWidths[n]);
    number("General", "DefaultFlags", static_cast<std::int32_t>(context.defaultFlags));

    const FilterSettings &f = context.filter;
    number("Filter", "Flags", static_cast<std::int32_t>(f.flags));
    number("Filter", "DateMin", f.dateMin);
    number("Filter", "DateMax", f.dateMax);
    number("Filter", "TimeMin", f.timeMin);
    number("Filter", "TimeMax", f.timeMax);
    number("Filter", "LengthMin", f.lengthMin);
    number("Filter", "LengthMax", f.lengthMax);
    number("Filter", "UnitsMin", f.unitsMin);
    number("Filter", "UnitsMax", f.unitsMax);
    text("Filter", "TlnList", f.tlnList);
    text("Filter", "NumberList", f.numberList);
    text("Filter", "MSNList", f.msnList);
    text("Filter", "ClientList", f.clientList);
    number("Trans", "Media", context.transMedium);

    for (int n = 0; n < ChargeContext::kNamedSubscribers; ++n) {
        const std::string key = Key("Name%02d", n);
        // An empty name is not written. If the profile still has an older name under the key, that
        // entry is removed, or the old name would return at the next load.
        if (!context.names[n].empty())
            text("Names", key, context.names[n]);
        else if (!p.getString("Names", key).empty())
            ok = p.removeEntry("Names", key) && ok;
    }
    // The count is written even when it is 0, as a missing count would bring the default groups
    // back. After shrinking from five groups to three, Group03 and Group04 stay in the profile,
    // but the count keeps LoadGroups from reading them.
    number("Groups", "GroupsUsed", static_cast<long long>(context.groups.size()));
    for (std::size_t n = 0; n < context.groups.size(); ++n)
        text("Groups", Key("Group%02d", static_cast<int>(n)), context.groups[n]);

    // These keys count from 1, unlike the other numbered ones: File1 holds recentFiles[0]. Files
    // beyond kRecentFileCount are not saved.
    for (int n = 1; n <= kRecentFileCount; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        if (i < s.recentFiles.size())
            text("Recent File List", Key("File%d", n), s.recentFiles[i]);
    }
    number("Filter", "DirectionComming", f.directionComming);
    number("Filter", "DirectionGoing", f.directionGoing);
    number("Filter", "CBCFilter", f.cbcFilter);
    number("Filter", "AreaCodeList", f.areaCodeList);
    number("Filter", "ShowAreaCode", f.showAreaCode);
    number("Euro", "ShowEuro", context.showEuro);
    number("Euro", "EuroIndex", context.euroIndex);
    return ok;
}

} // namespace charges
