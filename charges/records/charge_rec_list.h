#pragma once
// A list of charge-record pointers: the records as read or loaded (owning), the
// filtered records and the displayed list with its summaries (pointing into another
// list, or owning its summary rows). It loads record files, knows which columns have
// data, filters, sorts stably by any column, sums and writes text.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "charges/records/charge_rec.h"

namespace charges {

// Field-presence flags share the column word's layout: bit 8 + kind.
enum PresenceFlag : std::uint32_t {
    kPresentCount = 0x100,
    kPresentDateTime = 0x600,
    kPresentDuration = 0x800,
    kPresentSubscriber = 0x1000,
    kPresentName = 0x2000,
    kPresentMsn = 0x4000,
    kPresentDirection = 0x8000,
    kPresentKind = 0x10000,
    kPresentClient = 0x20000,
    kPresentExternal = 0x40000,
    kPresentGroup = 0x80000,
    kPresentUnits = 0x100000,
    kPresentAmount = 0x600000,
};

// The five status-bar texts of a filter run: incoming and outgoing calls, units, money
// and (only with the euro output) euro.
struct FilterTotals {
    std::string incoming, outgoing, units, money, euro;
};
using FilterTotalsSink = std::function<void(const FilterTotals &)>;

class CChargeRecList {
public:
    enum SelectKind { kSelectAll = 0, kSelectSubscriber = 1, kSelectMsn = 2 };

    CChargeRecList() = default;
    ~CChargeRecList();
    CChargeRecList(const CChargeRecList &) = delete;
    CChargeRecList &operator=(const CChargeRecList &) = delete;

    // False when the memory for `needed` records cannot be had; the list stays.
    bool Reserve(std::size_t needed);
    void Reset();
    void UpdatePresence(std::size_t start);

    // One record a line; a line that does not decode loads nothing (false).
    bool LoadText(std::string_view text);
    // An owning list takes the record over (made with new); false when the list
    // cannot grow, and the record is then still the caller's.
    bool Append(CChargeRec *record);
    // An owning list takes over the records of an owning other, which is left empty.
    bool AppendList(CChargeRecList &other);
    bool Select(const CChargeRecList &source, int key, int kind);
    // The source's records that pass the filter settings; the totals go to the sink.
    bool Filter(const CChargeRecList &source, const FilterTotalsSink &totals = {});
    void Sort(int key, int direction, bool force = false);
    bool Summarize(const CChargeRecList &source, int summaryKind = -1);
    void UpdateAmounts();

    // Returns the number of characters appended; the totals leave out the total row.
    int WriteText(std::string *buffer, std::uint32_t columnWord, std::int64_t *unitsTotal = nullptr,
                  std::int64_t *amountTotal = nullptr) const;
    int FormatHeader(std::string *buffer, std::uint32_t columnWord) const;

    CChargeRec *GetAt(std::size_t i) const { return i < m_items.size() ? m_items[i] : nullptr; }
    std::size_t Count() const { return m_items.size(); }
    std::size_t Capacity() const { return m_items.capacity(); }
    std::uint32_t Presence() const { return m_presence; }
    int SortKey() const { return m_sortKey; }
    int SortDirection() const { return m_sortDirection; }
    bool Owning() const { return m_owning; }
    void SetOwning(bool owning) { m_owning = owning; }

private:
    bool Grow(std::size_t extra);
    void Take(CChargeRec *record);
    void TakeOwned(std::unique_ptr<CChargeRec> record);
    void CopyOrder(const CChargeRecList &source);
    void SummarizeFixedRows(const CChargeRecList &source, int summaryKind);
    void SummarizeRuns(const CChargeRecList &source, int summaryKind);
    void DropEmptyRows();
    void Reindex();

    std::vector<CChargeRec *> m_items;
    std::uint32_t m_presence = 0;
    int m_sortKey = -1;
    int m_sortDirection = 0;
    bool m_owning = false;
};

// The presence flags one record adds (the group is the list's concern).
std::uint32_t RecordPresence(const CChargeRec &record);

} // namespace charges
