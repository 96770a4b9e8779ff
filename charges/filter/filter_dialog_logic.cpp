/*
 * Translates between the stored filter settings in the context and the plain values the dialog
 * shows. Open loads the fields, the dialog edits them, and Ok checks them and writes them back.
 * Every check comes before the first write to the settings, so a refusal leaves the stored filter
 * unchanged. Texts of conditions that are switched off are stored too, and only the flag bits say
 * which conditions apply.
 */
#include "charges/filter/filter_dialog_logic.h"

#include <vector>

#include "charges/filter/filter_parsers.h"
#include "charges/records/charge_context.h"
#include "charges/records/charge_rec.h"
#include "charges/records/charge_strings.h"
#include "charges/records/charge_text.h"
#include "platform/text.h"

namespace charges {

namespace {

constexpr int kMaxSubscriber = 998;
constexpr int kMaxMsn = 99;
constexpr int kClientDigits = 6;
constexpr int kNumberDigits = 29;
// One set bit out of such a group is enough for Open to tick the matching check box.
constexpr std::uint32_t kDateFlags = kFilterDateMin | kFilterDateMax | kFilterTimeMin | kFilterTimeMax;
constexpr std::uint32_t kLimitFlags = kFilterLengthMin | kFilterLengthMax | kFilterUnitsMin | kFilterUnitsMax;

} // namespace

// The MSN column takes precedence: when both columns are present, the group edits MSNs and the
// client list is left alone.
FilterDialogLogic::FilterDialogLogic(ChargeContext &context, std::uint32_t columnWord)
    : m_context(context), m_columnWord(columnWord),
      m_lists(columnWord & ColumnBit(kFieldMsn)      ? ListKind::Msns
              : columnWord & ColumnBit(kFieldClient) ? ListKind::Clients
                                                     : ListKind::None) {}

bool FilterDialogLogic::DurationLimitAllowed() const { return m_columnWord & ColumnBit(kFieldDuration); }

// Resets the fields first, so nothing from an earlier opening remains. Check boxes follow the flag
// bits, while the list texts are loaded whether or not their bit is set.
void FilterDialogLogic::Open() {
    const FilterSettings &f = m_context.filter;
    fields = FilterDialogFields{};
    fields.rangeCheck = f.flags & kDateFlags;
    fields.subscriberCheck = f.flags & kFilterSubscribers;
    fields.numberCheck = f.flags & kFilterNumbers;
    fields.limitCheck = f.flags & kLimitFlags;
    fields.subscribers = f.tlnList;
    fields.numbers = f.numberList;
    if (m_lists == ListKind::Msns) {
        fields.msnList = f.msnList;
        fields.msnCheck = f.flags & kFilterMsns;
    } else if (m_lists == ListKind::Clients) {
        fields.msnList = f.clientList;
        fields.msnCheck = f.flags & kFilterClients;
    }
    // A negative value means no bound. A date bound carries its time of day in the same minute
    // count, so it fills both fields; a separate time bound is looked at only when there is no
    // date.
    if (f.dateMin >= 0) {
        fields.startDate = MinutesToDateText(f.dateMin);
        fields.startTime = MinutesToTimeText(f.dateMin);
    } else if (f.timeMin >= 0) {
        fields.startTime = MinutesToTimeText(f.timeMin);
    }
    if (f.dateMax >= 0) {
        fields.endDate = MinutesToDateText(f.dateMax);
        fields.endTime = MinutesToTimeText(f.dateMax);
    } else if (f.timeMax >= 0) {
        fields.endTime = MinutesToTimeText(f.timeMax);
    }
    struct Limit {
        std::uint32_t flag;
        std::int32_t value;
        bool units, maximum;
    };
    const Limit limits[] = {{kFilterLengthMin, f.lengthMin, false, false},
                            {kFilterLengthMax, f.lengthMax, false, true},
                            {kFilterUnitsMin, f.unitsMin, true, false},
                            {kFilterUnitsMax, f.unitsMax, true, true}};
    Limit chosen{0, 0, false, false};
    // Takes the first limit whose bit is set. With no limit bit set, it takes the first remembered
    // value instead: if only unitsMin is 5 and the others are -1, the field shows 5 as a minimum
    // of units with the box unticked. If nothing matches, a duration minimum of 0 remains.
    for (const Limit &limit : limits)
        if ((f.flags & limit.flag) || (!fields.limitCheck && limit.value >= 0)) {
            chosen = limit;
            break;
        }
    fields.limit = platform::formatInt(chosen.value);
    fields.limitUnits = chosen.units || !DurationLimitAllowed();
    fields.limitMaximum = chosen.maximum;
    fields.directionCheck = f.flags & kFilterDirection;
    fields.incoming = f.directionComming;
    fields.outgoing = f.directionGoing;
    fields.carrierFilter = f.cbcFilter;
    fields.areaCodeFilter = f.areaCodeList;
    fields.addAreaCodes = f.areaCodeList && f.showAreaCode;
    fields.hideAreaCodes = f.areaCodeList && !f.showAreaCode;
}

// Stops at the first bad field, which decides the message and the focus.
std::optional<FilterRefusal> FilterDialogLogic::CheckDates() {
    if (!ParseDateField(&fields.startDate))
        return FilterRefusal{kTextBadDate, kCtlStartDate};
    if (!ParseTimeField(&fields.startTime))
        return FilterRefusal{kTextBadTime, kCtlStartTime};
    if (!ParseDateField(&fields.endDate))
        return FilterRefusal{kTextBadDate, kCtlEndDate};
    if (!ParseTimeField(&fields.endTime))
        return FilterRefusal{kTextBadTime, kCtlEndTime};
    return std::nullopt;
}

std::optional<FilterRefusal> FilterDialogLogic::Ok() {
    if (auto refusal = CheckDates())
        return refusal;
    const DateRange range =
        ComputeDateRange(fields.startDate, fields.startTime, fields.endDate, fields.endTime, fields.rangeCheck);
    if (fields.rangeCheck && !range.valid)
        return FilterRefusal{kTextBadDateRange, kCtlStartDate};
    // The parsed set is scratch space; only the success of parsing counts, since the settings keep
    // the text.
    std::vector<bool> set;
    if (fields.subscriberCheck && !ParseNumberSet(kMaxSubscriber, &set, fields.subscribers))
        return FilterRefusal{kTextBadSubscriberSet, kCtlSubscribers};
    if (fields.msnCheck && m_lists == ListKind::Clients && !ParsePrefixList(fields.msnList, kClientDigits))
        return FilterRefusal{kTextBadClientList, kCtlMsnList};
    if (fields.msnCheck && m_lists == ListKind::Msns && !ParseNumberSet(kMaxMsn, &set, fields.msnList))
        return FilterRefusal{kTextBadMsnSet, kCtlMsnList};
    if (fields.numberCheck && !ParsePrefixList(fields.numbers, kNumberDigits))
        return FilterRefusal{kTextBadNumberList, kCtlNumbers};

    FilterSettings &f = m_context.filter;
    std::uint32_t flags = range.flags;
    // All four limits are reset so that just one holds a value, which Open relies on when it
    // searches by value. With units, maximum and the text 20, unitsMax becomes 20 and the other
    // three stay -1.
    f.lengthMin = f.lengthMax = f.unitsMin = f.unitsMax = -1;
    std::int32_t &limit = fields.limitUnits ? (fields.limitMaximum ? f.unitsMax : f.unitsMin)
                                            : (fields.limitMaximum ? f.lengthMax : f.lengthMin);
    limit = platform::atoiSaturated(fields.limit);
    // The number above is stored even with the box unticked; only the flag depends on it.
    if (fields.limitCheck)
        flags |= fields.limitUnits ? (fields.limitMaximum ? kFilterUnitsMax : kFilterUnitsMin)
                                   : (fields.limitMaximum ? kFilterLengthMax : kFilterLengthMin);
    f.tlnList = fields.subscribers;
    if (fields.subscriberCheck)
        flags |= kFilterSubscribers;
    f.numberList = fields.numbers;
    if (fields.numberCheck)
        flags |= kFilterNumbers;
    if (m_lists == ListKind::Msns) {
        f.msnList = fields.msnList;
        if (fields.msnCheck)
            flags |= kFilterMsns;
    } else if (m_lists == ListKind::Clients) {
        f.clientList = fields.msnList;
        if (fields.msnCheck)
            flags |= kFilterClients;
    }
    // A ticked box with neither direction chosen counts as no direction condition.
    const bool direction = fields.directionCheck && (fields.incoming || fields.outgoing);
    f.directionComming = direction && fields.incoming;
    f.directionGoing = direction && fields.outgoing;
    if (direction)
        flags |= kFilterDirection;
    f.cbcFilter = fields.carrierFilter;
    if (fields.carrierFilter)
        flags |= kFilterCarriers;
    f.areaCodeList = fields.areaCodeFilter;
    if (fields.areaCodeFilter)
        flags |= kFilterAreaCodes;
    // With neither radio chosen this stores false, which Open shows as hiding the digits.
    f.showAreaCode = fields.addAreaCodes;
    // The general bit is added only when some condition is set, so an empty filter is stored as 0.
    if (flags)
        flags |= kFilterOn;
    f.flags = flags;
    f.dateMin = range.dateMin;
    f.dateMax = range.dateMax;
    f.timeMin = range.timeMin;
    f.timeMax = range.timeMax;
    return std::nullopt;
}

} // namespace charges
