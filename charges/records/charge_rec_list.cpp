/*
 * Keeps a list of charge records and loads, selects, filters, sorts, sums up and writes them. A
 * list either owns its records and deletes them in Reset, or borrows pointers whose owner must
 * outlive it: LoadText and the grouped summaries build owning lists, Select and Filter borrowing
 * ones. The list also notes which columns hold data and by which key and direction it is sorted. A
 * record's index is its place in the list that last numbered it and breaks ties in Sort. Filter,
 * price, groups and texts come from the current ChargeContext.
 */
#include "charges/records/charge_rec_list.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "charges/filter/filter_parsers.h"
#include "charges/records/charge_context.h"
#include "charges/records/charge_strings.h"
#include "charges/records/charge_text.h"
#include "charges/records/shown_number.h"
#include "charges/records/subscriber_name_order.h"
#include "data/trace.h"
#include "platform/text.h"

namespace charges {

namespace {

constexpr const char *kTag = "CChargeRecList";
constexpr std::size_t kWaitCursorRecords = 1000;
constexpr int kFixedSubscriberRows = 1000; // 0..998 and one for the rest
constexpr int kFixedMsnRows = 101;         // 0..99 and one for the rest
constexpr int kMaxSubscriber = 998;
constexpr int kMaxMsn = 99;
constexpr int kNumberDigits = 29;
constexpr int kClientDigits = 29;

// The values match those of ChargeField, so a field number can serve as a sort key.
enum SortKey { kSortCount, kSortDate, kSortTime, kSortDuration, kSortSubscriber, kSortName, kSortMsn,
               kSortDirection, kSortKind, kSortClient, kSortExternal, kSortGroup, kSortUnits, kSortAmount,
               kSortEuro };

// Columns that a summary row no longer has.
constexpr std::uint32_t kRowFields = kPresentDateTime | kPresentDirection | kPresentKind;
// Indexed by SummaryKind; each entry leaves out the column its summary is grouped by. Duration,
// units and amount are in none of them because the rows add these up.
constexpr std::uint32_t kSummaryDrops[] = {
    0,
    kRowFields | kPresentMsn | kPresentClient | kPresentExternal,
    kRowFields | kPresentSubscriber | kPresentName | kPresentClient | kPresentExternal,
    kRowFields | kPresentSubscriber | kPresentName | kPresentMsn | kPresentClient,
    kRowFields | kPresentSubscriber | kPresentName | kPresentMsn | kPresentClient | kPresentExternal,
    kRowFields | kPresentSubscriber | kPresentName | kPresentMsn | kPresentExternal,
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first up to eight characters of a number in base `base`, each digit d as d + 1,
// so that a number sorts before its extensions.
std::uint32_t NumberValue(std::string_view number, std::uint32_t base, std::uint32_t xValue) {
    // In base 12, "1" gives 2 * 12^7 and "10" gives 2 * 12^7 + 1 * 12^6, so the shorter number
    // comes first. If the digit 0 counted as 0, the two would be equal. A character that is
    // neither a digit nor an accepted X ends the value.
    std::uint64_t value = 0;
    std::size_t position = 0;
    for (; position < 8 && position < number.size(); ++position) {
        const char c = number[position];
        if (IsDigit(c))
            value = value * base + (c - '0' + 1);
        else if (xValue && (c == 'X' || c == 'x'))
            value = value * base + xValue;
        else
            break;
    }
    for (; position < 8; ++position)
        value *= base;
    // The largest result, eight X at 58 in base 12, is 2,267,176,210 and fits 32 bits.
    return static_cast<std::uint32_t>(value);
}

bool Below(std::int32_t value, std::int32_t bound) { return value < bound; }

std::string CountText(std::int64_t value) {
    return value == 0 ? ChargeTexts().bytes(kTextZeroTotal) : platform::formatInt(value);
}

std::string MoneyText(double value) {
    if (value == 0)
        return ChargeTexts().bytes(kTextZeroTotal);
    std::string text = FixedText(value, 3);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// A group text without leading digits gives an empty prefix, which every number starts with.
std::string LeadingDigits(const std::string &group) {
    std::size_t n = 0;
    while (n < group.size() && IsDigit(group[n]))
        ++n;
    return group.substr(0, n);
}

} // namespace

// The count is noted only for a record that does not stand for exactly one call. The group is left
// to UpdatePresence, which decides it for the whole list.
std::uint32_t RecordPresence(const CChargeRec &r) {
    std::uint32_t flags = 0;
    if (r.count != 1)
        flags |= kPresentCount;
    if (r.dateTime >= 0)
        flags |= kPresentDateTime;
    if (r.duration >= 0)
        flags |= kPresentDuration;
    if (r.subscriber >= 0)
        flags |= kPresentSubscriber;
    if (r.GetName())
        flags |= kPresentName;
    if (r.msn >= 0)
        flags |= kPresentMsn;
    if (r.direction >= 0)
        flags |= kPresentDirection;
    if (r.kind >= 0)
        flags |= kPresentKind;
    if (!r.client.empty())
        flags |= kPresentClient;
    if (!r.external.empty())
        flags |= kPresentExternal;
    if (r.units >= 0)
        flags |= kPresentUnits;
    if (r.amount >= 0)
        flags |= kPresentAmount;
    return flags;
}

CChargeRecList::~CChargeRecList() { Reset(); }

// A full list grows even when the needed size would fit, so that one more record can follow.
// Growing to at least double plus 100 keeps repeated appends from reallocating each time. Running
// out of memory is reported as false, not as an exception.
bool CChargeRecList::Reserve(std::size_t needed) {
    const std::size_t capacity = m_items.capacity();
    if (m_items.size() < capacity && capacity >= needed)
        return true;
    try {
        m_items.reserve(std::max(2 * capacity + 100, needed));
    } catch (const std::bad_alloc &) {
        data::Trace(kTag, "Reserve(): out of memory");
        return false;
    }
    return true;
}

bool CChargeRecList::Grow(std::size_t extra) { return Reserve(m_items.size() + extra); }

// Leaves the list empty, unsorted and borrowing, so a method that creates records must set
// m_owning afterwards. The destructor comes through here too, so the current context must still
// exist when an owning list is destroyed.
void CChargeRecList::Reset() {
    if (m_owning) {
        const auto &waitCursor = ChargeContext::Current().showWaitCursor;
        const bool wait = m_items.size() >= kWaitCursorRecords && waitCursor;
        if (wait)
            waitCursor(true);
        for (CChargeRec *record : m_items)
            delete record;
        if (wait)
            waitCursor(false);
    }
    m_items.clear();
    m_presence = 0;
    m_sortKey = -1;
    m_owning = false;
}

// From 0 the flags are computed anew; from a later start those of the new records are added to the
// ones already there.
void CChargeRecList::UpdatePresence(std::size_t start) {
    if (start == 0)
        m_presence = 0;
    bool grouped = false;
    for (std::size_t i = start; i < m_items.size(); ++i) {
        m_presence |= RecordPresence(*m_items[i]);
        grouped = grouped || m_items[i]->group.has_value();
    }
    // The group counts as a column here only when the list has no external numbers.
    if (grouped && !(m_presence & kPresentExternal))
        m_presence |= kPresentGroup;
}

// Neither index nor ownership changes here, so a borrowed record keeps the index from the list
// that numbered it.
void CChargeRecList::Take(CChargeRec *record) { m_items.push_back(record); }

void CChargeRecList::TakeOwned(std::unique_ptr<CChargeRec> record) {
    record->index = static_cast<std::int32_t>(m_items.size());
    m_items.push_back(record.release());
}

// All or nothing: a single line that does not decode empties the whole list.
bool CChargeRecList::LoadText(std::string_view text) {
    data::Trace(kTag, "LoadText()");
    Reset();
    m_owning = true;
    // One copy of the whole text, each line ended with a NUL and split in place.
    std::string lines(text);
    char *const data = lines.data();
    const std::size_t size = lines.size();
    std::size_t at = 0;
    std::size_t lineNumber = 0;
    while (at < size) {
        // The line ends at CR, LF or the NUL behind the text; a NUL before the end is damage.
        const std::size_t end = at + std::strcspn(data + at, "\r\n");
        // At the end of the text the search stops at the string's own terminator, so a last line
        // without a line end is read like the others.
        const bool embeddedNul = end < size && data[end] == '\0';
        if (end > at || embeddedNul) {
            // Empty lines are skipped and not counted, so the traced number is the line's place
            // among the filled ones.
            ++lineNumber;
            data[end] = '\0';
            auto record = std::make_unique<CChargeRec>();
            // Room is made before TakeOwned, so that adding the record cannot fail once its
            // pointer has been released.
            if (embeddedNul || !record->Decode(data + at, 0) || !Grow(1)) {
                data::Trace(kTag, "LoadText(): line " + platform::formatInt(lineNumber) + " does not decode");
                Reset();
                return false;
            }
            TakeOwned(std::move(record));
        }
        at = end + 1; // past the line end, now a NUL
        while (at < size && (data[at] == '\r' || data[at] == '\n'))
            ++at;
    }
    UpdatePresence(0);
    return true;
}

// An owning list takes the record over; otherwise its owner stays the same. After a false return
// the caller still has it. The record lands behind the sorted ones, so the sort key is forgotten.
bool CChargeRecList::Append(CChargeRec *record) {
    if (!Grow(1))
        return false;
    record->index = static_cast<std::int32_t>(m_items.size());
    Take(record);
    UpdatePresence(m_items.size() - 1);
    m_sortKey = -1;
    return true;
}

// Two owning lists move the pointers, an owning list copies from a borrowing one, and a borrowing
// list just shares the pointers. A record that is not copied gets its new index in place, which
// shows in any other list holding it.
bool CChargeRecList::AppendList(CChargeRecList &other) {
    if (!Grow(other.Count()))
        return false;
    const std::size_t start = m_items.size();
    for (CChargeRec *record : other.m_items) {
        // An owning list takes the other's records over, or copies them when they
        // belong to yet another list.
        CChargeRec *taken = m_owning && !other.m_owning ? new CChargeRec(*record) : record;
        taken->index = static_cast<std::int32_t>(m_items.size());
        Take(taken);
    }
    // Without this both lists would delete the same records.
    if (m_owning && other.m_owning)
        other.m_items.clear();
    UpdatePresence(start);
    // Adds what the records alone may not show, such as the count that Summarize notes even for
    // rows of one call.
    m_presence |= other.m_presence;
    m_sortKey = -1;
    return true;
}

// Part of a sorted list, taken in its order, is still sorted. The presence is the source's too, so
// it may name columns that no taken record fills.
void CChargeRecList::CopyOrder(const CChargeRecList &source) {
    m_presence = source.m_presence;
    m_sortKey = source.m_sortKey;
    m_sortDirection = source.m_sortDirection;
}

// The source must be another list, since Reset empties this one before the source is read.
bool CChargeRecList::Select(const CChargeRecList &source, int key, int kind) {
    Reset();
    if (!Reserve(source.Count()))
        return false;
    for (CChargeRec *record : source.m_items) {
        if ((kind == kSelectSubscriber && record->subscriber != key) || (kind == kSelectMsn && record->msn != key))
            continue;
        Take(record);
    }
    CopyOrder(source);
    return true;
}

bool CChargeRecList::Filter(const CChargeRecList &source, const FilterTotalsSink &totals) {
    data::Trace(kTag, "Filter()");
    Reset();
    if (!Reserve(source.Count()))
        return false;
    ChargeContext &context = ChargeContext::Current();
    FilterSettings &filter = context.filter;
    const bool on = filter.flags & kFilterOn;
    std::vector<bool> subscribers, msns;
    std::optional<PrefixRules> numbers, clients;
    if (on) {
        // A number list that does not parse switches its test off in the context itself, so the
        // change outlasts this call. The prefix lists below keep their flag, and without rules
        // their test lets every record pass.
        if ((filter.flags & kFilterSubscribers) && !ParseNumberSet(kMaxSubscriber, &subscribers, filter.tlnList))
            filter.flags &= ~kFilterSubscribers;
        if ((filter.flags & kFilterMsns) && !ParseNumberSet(kMaxMsn, &msns, filter.msnList))
            filter.flags &= ~kFilterMsns;
        if (filter.flags & kFilterNumbers)
            numbers = PrefixRules::Parse(filter.numberList, kNumberDigits);
        if (filter.flags & kFilterClients)
            clients = PrefixRules::Parse(filter.clientList, kClientDigits);
    }
    // With the filter off no flag remains, so every record is taken and the totals are still
    // computed.
    const std::uint32_t flags = on ? filter.flags : 0;
    auto passes = [&](const CChargeRec &r) {
        const std::int32_t timeOfDay = r.dateTime < 0 ? -1 : r.dateTime % 1440;
        // Bounds are inclusive. An unknown value is -1, so it fails a lower bound from 0 up but
        // passes an upper one.
        if ((flags & kFilterDateMin) && Below(r.dateTime, filter.dateMin))
            return false;
        if ((flags & kFilterDateMax) && Below(filter.dateMax, r.dateTime))
            return false;
        if ((flags & kFilterTimeMin) && Below(timeOfDay, filter.timeMin))
            return false;
        if ((flags & kFilterTimeMax) && Below(filter.timeMax, timeOfDay))
            return false;
        // The range must be tested before the lookup; an unknown subscriber fails.
        if ((flags & kFilterSubscribers) &&
            (r.subscriber < 0 || r.subscriber > kMaxSubscriber || !subscribers[r.subscriber]))
            return false;
        if ((flags & kFilterNumbers) && numbers && !numbers->Passes(r.external))
            return false;
        if ((flags & kFilterLengthMin) && Below(r.duration, filter.lengthMin))
            return false;
        if ((flags & kFilterLengthMax) && Below(filter.lengthMax, r.duration))
            return false;
        if ((flags & kFilterUnitsMin) && Below(r.units, filter.unitsMin))
            return false;
        if ((flags & kFilterUnitsMax) && Below(filter.unitsMax, r.units))
            return false;
        if ((flags & kFilterMsns) && (r.msn < 0 || r.msn > kMaxMsn || !msns[r.msn]))
            return false;
        if ((flags & kFilterClients) && clients && !clients->Passes(r.client))
            return false;
        // Each setting drops the opposite letter: directionComming drops 'G', directionGoing drops
        // 'K'. With both set, only records without a direction pass.
        if (flags & kFilterDirection) {
            const char letter = r.DirectionLetter();
            if ((filter.directionComming && letter == 'G') || (filter.directionGoing && letter == 'K'))
                return false;
        }
        return true;
    };
    std::int64_t incoming = 0, outgoing = 0, units = 0;
    double money = 0;
    const double scale = static_cast<double>(context.Unit().scale);
    for (CChargeRec *record : source.m_items) {
        if (!passes(*record))
            continue;
        Take(record);
        const char letter = record->DirectionLetter();
        outgoing += letter == 'G';
        incoming += letter == 'K';
        // Unknown units and amounts are -1 and would lower the sums.
        if (record->units >= 0)
            units += record->units;
        if (record->amount >= 0)
            money += static_cast<double>(record->amount) / scale;
    }
    CopyOrder(source);
    // The order is incoming, outgoing, units, money, euro; the euro text stays empty while euro is
    // not shown.
    if (totals)
        totals({CountText(incoming), CountText(outgoing), CountText(units), MoneyText(money),
                context.showEuro ? FixedText(money / context.EuroRate(), 3) : std::string()});
    return true;
}

void CChargeRecList::Sort(int key, int direction, bool force) {
    if (m_items.empty())
        return;
    // Groups sort by number, and amount and euro by the units they are derived from. The replaced
    // key is the one remembered, so going from units to amount does not sort again.
    if (key == kSortGroup)
        key = kSortExternal;
    else if (key == kSortAmount || key == kSortEuro)
        key = kSortUnits;
    if (key < kSortCount || key > kSortUnits)
        return;
    // Direction 0 is ascending, anything else descending. A list already sorted by the key is
    // merely reversed when the direction changes between the two, so force is needed if the values
    // have changed since.
    if (key != m_sortKey || (direction && m_sortDirection && direction != m_sortDirection) || force) {
        // Without any number in the list the index decides, which keeps rows such as number groups
        // in the order they were built.
        bool anyExternal = false;
        for (const CChargeRec *record : m_items)
            anyExternal = anyExternal || !record->external.empty();
        const bool rewritten = RewritesNumbers(ChargeContext::Current());
        std::vector<std::int32_t> nameRank;
        if (key == kSortName)
            nameRank = SubscriberNameRanks(ChargeContext::Current().names);
        // The values are unsigned, so an unknown -1 becomes 0xFFFFFFFF and comes last in ascending
        // order. A missing client gives 0 and comes first.
        auto value = [&](const CChargeRec &r) -> std::uint32_t {
            switch (key) {
            case kSortCount: return r.count;
            case kSortDate: return r.dateTime;
            case kSortTime: return r.dateTime < 0 ? -1 : r.dateTime % 1440;
            case kSortDuration: return r.duration;
            case kSortSubscriber: return r.subscriber;
            case kSortName:
                return r.subscriber >= 0 && r.subscriber <= kMaxSubscriber ? nameRank[r.subscriber] : r.subscriber;
            case kSortMsn: return r.msn;
            case kSortDirection: return r.direction;
            case kSortKind: return r.kind;
            case kSortClient: return NumberValue(r.client, 11, 0);
            case kSortExternal:
                if (!anyExternal)
                    return r.index;
                return NumberValue(rewritten ? r.ShownNumber() : r.external, 12, 58); // "" and "-" both 0
            default: return r.units;
            }
        };
        // Holds the value computed once for each record; otherwise shown numbers would be built
        // again in every comparison.
        struct Keyed {
            std::uint32_t value;
            CChargeRec *record;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(m_items.size());
        for (CChargeRec *record : m_items)
            keyed.push_back({value(*record), record});
        const bool byNumber = key == kSortExternal;
        std::sort(keyed.begin(), keyed.end(), [byNumber](const Keyed &a, const Keyed &b) {
            if (a.value != b.value)
                return a.value < b.value;
            // The value covers eight characters at most, so equal values still need the full
            // numbers compared. With 0 there are no leading digits to go by, and the index
            // decides.
            if (byNumber && a.value != 0)
                if (int order = a.record->external.compare(b.record->external))
                    return order < 0;
            // std::sort does not keep equal elements in order; the index makes the result
            // repeatable.
            return a.record->index < b.record->index;
        });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            m_items[i] = keyed[i].record;
        // Ties are turned around as well, so a descending sort and the reversal of an ascending
        // list give the same order.
        if (direction)
            std::reverse(m_items.begin(), m_items.end());
        m_sortKey = key;
    } else if (direction != m_sortDirection) {
        std::reverse(m_items.begin(), m_items.end());
    }
    m_sortDirection = direction;
}

bool CChargeRecList::Summarize(const CChargeRecList &source, int summaryKind) {
    data::Trace(kTag, "Summarize()");
    if (summaryKind < 0)
        summaryKind = ChargeContext::Current().summaryKind;
    // A kind without grouping gives a plain selection of borrowed records; the others build rows
    // that this list owns.
    if (summaryKind <= kSummarySingle || summaryKind > kSummaryClients)
        return Select(source, 0, kSelectAll);
    Reset();
    m_owning = true;
    if (source.m_items.empty())
        return true;
    try {
        if (summaryKind == kSummaryExternal || summaryKind == kSummaryClients)
            SummarizeRuns(source, summaryKind);
        else
            SummarizeFixedRows(source, summaryKind);
    } catch (const std::bad_alloc &) {
        // Rows made so far stay in the list, which owns them and deletes them at the next Reset.
        data::Trace(kTag, "Summarize(): out of memory");
        return false;
    }
    // Derived from the source's columns, not from the rows.
    m_presence = (source.m_presence & ~kSummaryDrops[summaryKind]) | kPresentCount;
    if (summaryKind == kSummaryGroups)
        m_presence |= kPresentGroup;
    return true;
}

void CChargeRecList::SummarizeFixedRows(const CChargeRecList &source, int summaryKind) {
    const ChargeContext &context = ChargeContext::Current();
    // Subscribers and MSNs get a row for each number and a last one for the rest. Groups get two
    // extra: with 3 groups, rows 0 to 2 are the groups, row 3 takes numbers of no group and row 4
    // is the total.
    const int rows = summaryKind == kSummarySubscribers ? kFixedSubscriberRows
                     : summaryKind == kSummaryMsns      ? kFixedMsnRows
                                                        : static_cast<int>(context.groups.size()) + 2;
    // Room for the rows is made first, so push_back cannot fail after release has given up the
    // pointer.
    m_items.reserve(rows);
    std::vector<std::string> leading;
    for (int i = 0; i < rows; ++i) {
        auto row = std::make_unique<CChargeRec>();
        row->Clear(true);
        row->index = -1;
        const bool last = i == rows - 1;
        if (summaryKind == kSummarySubscribers && !last)
            row->subscriber = i;
        else if (summaryKind == kSummaryMsns && !last)
            row->msn = i;
        else if (summaryKind == kSummaryGroups && i < rows - 2)
            row->group = context.groups[i];
        else if (summaryKind == kSummaryGroups && last)
            row->group = context.totalGroupText, row->totalRow = true;
        m_items.push_back(row.release());
    }
    for (const std::string &group : context.groups)
        leading.push_back(LeadingDigits(group));
    for (const CChargeRec *record : source.m_items) {
        int row = rows - 1;
        if (summaryKind == kSummarySubscribers && record->subscriber >= 0 && record->subscriber <= kMaxSubscriber)
            row = record->subscriber;
        else if (summaryKind == kSummaryMsns && record->msn >= 0 && record->msn <= kMaxMsn)
            row = record->msn;
        else if (summaryKind == kSummaryGroups) {
            // The shown number is matched, and the first fitting group wins: 01234 goes to a group
            // "01" if that stands before "012".
            const std::string shown = record->ShownNumber();
            row = rows - 2;
            for (std::size_t g = 0; g < leading.size(); ++g)
                if (shown.starts_with(leading[g])) {
                    row = static_cast<int>(g);
                    break;
                }
            // The total row gets every record in addition to the group's own row, so WriteText
            // must leave it out of its sums.
            m_items[rows - 1]->Accumulate(*record, summaryKind);
        }
        m_items[row]->Accumulate(*record, summaryKind);
    }
    // Empty rows may go only now, because until here a row's position is its subscriber, MSN or
    // group number.
    DropEmptyRows();
    Reindex();
}

void CChargeRecList::SummarizeRuns(const CChargeRecList &source, int summaryKind) {
    const int key = summaryKind == kSummaryExternal ? kSortExternal : kSortClient;
    // Sorting a borrowing list brings equal keys together without touching the source's order. The
    // sort is forced because Select also takes over the source's sort key, with which Sort might
    // do nothing.
    CChargeRecList sorted;
    sorted.Select(source, 0, kSelectAll);
    sorted.Sort(key, 0, true);
    auto runKey = [summaryKind](const CChargeRec &r) {
        return summaryKind == kSummaryExternal ? r.ShownNumber() : r.client;
    };
    std::string current;
    for (const CChargeRec *record : sorted.m_items) {
        std::string keyText = runKey(*record);
        // The first record's key may be empty and so equal the initial current text while there is
        // no row yet to add to; hence the test for an empty list.
        if (!m_items.empty() && keyText == current) {
            m_items.back()->Accumulate(*record, summaryKind);
            continue;
        }
        // A row starts as a full copy of its first record; Accumulate clears the call's details
        // once a second one joins.
        TakeOwned(std::make_unique<CChargeRec>(*record));
        current = std::move(keyText);
    }
}

void CChargeRecList::DropEmptyRows() {
    // The test runs once for each row, so none is deleted twice, and the leftover pointers behind
    // kept are erased without being followed.
    auto kept = std::remove_if(m_items.begin(), m_items.end(), [](CChargeRec *row) {
        if (row->count != 0)
            return false;
        delete row;
        return true;
    });
    m_items.erase(kept, m_items.end());
}

void CChargeRecList::Reindex() {
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->index = static_cast<std::int32_t>(i);
}

// Needed after a change of the unit price, since amounts are stored. A borrowing list does nothing
// and leaves its records to their owner.
void CChargeRecList::UpdateAmounts() {
    if (!m_owning)
        return;
    for (CChargeRec *record : m_items)
        record->UpdateAmount();
}

int CChargeRecList::WriteText(std::string *buffer, std::uint32_t columnWord, std::int64_t *unitsTotal,
                              std::int64_t *amountTotal) const {
    const std::size_t start = buffer->size();
    if (unitsTotal)
        *unitsTotal = 0;
    if (amountTotal)
        *amountTotal = 0;
    buffer->reserve(buffer->size() + m_items.size() * 64);
    for (const CChargeRec *record : m_items) {
        record->FormatLine(buffer, columnWord);
        *buffer += "\r\n";
        // The total row already contains the other rows and would count them twice.
        if (record->totalRow)
            continue;
        if (unitsTotal && record->units >= 0)
            *unitsTotal += record->units;
        if (amountTotal && record->amount >= 0)
            *amountTotal += record->amount;
    }
    return static_cast<int>(buffer->size() - start);
}

int CChargeRecList::FormatHeader(std::string *buffer, std::uint32_t columnWord) const {
    const ChargeContext &context = ChargeContext::Current();
    // A copy is split, because SplitFields works on the text in place and the context's titles
    // must stay whole. Unless there is exactly one title for each column, nothing is written.
    std::string titles = context.columnTitles;
    char *starts[kFieldKinds + 1];
    if (SplitFields(starts, nullptr, titles.data(), kFieldKinds + 1, ",;") != kFieldKinds)
        return 0;
    const std::size_t start = buffer->size();
    auto append = [&](int field) {
        const std::string title = starts[field];
        *buffer += title;
        // The full width already includes the closing blank of a padded column, so titles that fit
        // stand above their columns.
        const int blanks = CChargeRec::kFieldWidths[field] - static_cast<int>(title.size());
        if (blanks > 0)
            buffer->append(blanks, ' ');
    };
    for (int field = kFieldCount; field <= kFieldAmount; ++field) {
        if (!(columnWord & ColumnBit(field)))
            continue;
        append(field);
        if (field == kFieldAmount && context.showEuro)
            append(kFieldEuro);
    }
    return static_cast<int>(buffer->size() - start);
}

} // namespace charges
