/*
 * Keeps owned objects in one vector sorted by ascending id, so that look-ups, insertions and
 * removals by id find their place by binary search. A cursor holds the position behind the element
 * handed out last, with 0 meaning that none is current; walks, look-ups and RemoveCurrent share
 * it. Sorting by column texts works on positions first, and then either hands out plain pointers
 * or moves the elements and has them renumbered, because the list must stay in id order for the
 * next search. Loading, tracing and transforming are passed on to the elements in list order.
 */
#include "data/cdata_lstdata.h"

#include <algorithm>
#include <utility>

#include "data/cdata_types.h"

CData_LstData::CData_LstData(unsigned capacity) : m_capacity(capacity)
{
    m_elements.reserve(capacity);
    SetName("LstData");
}

const char *CData_LstData::GetClassName() const
{
    return "CData_LstData";
}

// Halves the range until one position is left. The list must not be empty, since the count minus 1
// would wrap around. With ids 10, 20, 30, the id 25 gives position 2, and so does 40, although 30
// is below it; callers therefore compare the id at the result.
unsigned CData_LstData::LowerBound(std::uint32_t id) const
{
    unsigned low = 0;
    unsigned high = GetCount() - 1;
    while (low != high) {
        unsigned mid = (low + high) / 2;
        if (id <= m_elements[mid]->GetId())
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

CData *CData_LstData::GetFirst()
{
    if (m_elements.empty()) {
        m_cursor = 0;
        return nullptr;
    }
    m_cursor = 1;
    return m_elements[0].get();
}

CData *CData_LstData::GetNext()
{
    // The test is >= because Remove and SetSize can shorten the list during a walk. After the
    // null, the next call begins again at element 0.
    if (m_cursor >= GetCount()) {
        m_cursor = 0;
        return nullptr;
    }
    return m_elements[m_cursor++].get();
}

CData *CData_LstData::Get(std::uint32_t id)
{
    if (m_elements.empty())
        return nullptr;
    unsigned p = LowerBound(id);
    if (m_elements[p]->GetId() != id) {
        m_cursor = 0;
        return nullptr;
    }
    m_cursor = p + 1;
    return m_elements[p].get();
}

CData *CData_LstData::Add(std::unique_ptr<CData> &&element)
{
    if (!element)
        return nullptr;
    const std::uint32_t id = element->GetId();
    // An id above the last one skips the search and is appended below, so elements arriving in id
    // order cost one comparison each. In this branch the last id is not below the new one, so
    // LowerBound gives a true insertion place.
    if (!m_elements.empty() && m_elements.back()->GetId() >= id) {
        unsigned p = LowerBound(id);
        if (m_elements[p]->GetId() == id) {
            // Assigning here would make two owners of one object; releasing the argument leaves
            // the list as the sole owner.
            if (m_elements[p].get() == element.get())
                return element.release(); // already ours: keep it, drop the second owner
            m_elements[p] = std::move(element);
            return m_elements[p].get();
        }
        // Tested after the replacement, which needs no room, and before the move, so that a
        // refused element stays with the caller.
        if (GetCount() >= m_capacity)
            return nullptr;
        auto it = m_elements.insert(m_elements.begin() + p, std::move(element));
        return it->get();
    }
    if (GetCount() >= m_capacity)
        return nullptr;
    m_elements.push_back(std::move(element));
    return m_elements.back().get();
}

std::unique_ptr<CData> CData_LstData::Remove(std::uint32_t id)
{
    if (m_elements.empty())
        return nullptr;
    unsigned p = LowerBound(id);
    if (m_elements[p]->GetId() != id)
        return nullptr;
    std::unique_ptr<CData> out = std::move(m_elements[p]);
    m_elements.erase(m_elements.begin() + p);
    return out;
}

std::vector<std::unique_ptr<CData>> CData_LstData::RemoveAll()
{
    m_cursor = 0;
    return std::exchange(m_elements, {});
}

std::unique_ptr<CData> CData_LstData::RemoveCurrent()
{
    // The cursor can lie beyond the end after Remove has shortened the list.
    if (m_cursor == 0 || m_cursor > GetCount())
        return nullptr;
    // With three elements and cursor 2, position 1 is taken out and the cursor stays at 1, where
    // the former third element now stands for GetNext.
    --m_cursor;
    std::unique_ptr<CData> out = std::move(m_elements[m_cursor]);
    m_elements.erase(m_elements.begin() + m_cursor);
    return out;
}

int CData_LstData::SetSize(unsigned n)
{
    if (n > GetCount())
        return 0;
    m_elements.resize(n);
    // A cursor equal to n stays valid: its current element, n - 1, was kept.
    if (m_cursor > n)
        m_cursor = 0;
    return 1;
}

namespace {

// One column's order: by the character set, an empty text last.
int CompareColumnTexts(std::string_view ta, std::string_view tb)
{
    // Emptiness matters only when the texts differ; a result of 0 stands, so two equal texts leave
    // the decision to the next column.
    const int c = CData_Types::CharSetCompare(ta, tb);
    if (c != 0) {
        if (ta.empty())
            return 1;
        if (tb.empty())
            return -1;
    }
    return c;
}

} // namespace

int CData_LstData::CompareColumns(const CData &a, const CData &b, int column1, int column2)
{
    for (int column : {column1, column2})
        if (const int c = CompareColumnTexts(a.GetColumnText(column), b.GetColumnText(column)); c != 0)
            return c;
    return 0;
}

std::vector<std::size_t> CData_LstData::SortedPositions(int column1, int column2) const
{
    // Each element's two texts are taken once, not at every comparison, and the sort moves
    // only their positions.
    const std::size_t count = m_elements.size();
    // Sized once and never grown, because a view may point into its scratch string and a
    // reallocation would leave it dangling.
    std::vector<std::string> scratch(2 * count);
    std::vector<std::pair<std::string_view, std::string_view>> texts;
    texts.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        texts.emplace_back(m_elements[i]->GetColumnView(column1, scratch[2 * i]),
                           m_elements[i]->GetColumnView(column2, scratch[2 * i + 1]));
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    const auto before = [&texts](std::size_t a, std::size_t b) {
        const int c = CompareColumnTexts(texts[a].first, texts[b].first);
        return (c != 0 ? c : CompareColumnTexts(texts[a].second, texts[b].second)) < 0;
    };
    // A list just read from a document is in order already; seeing that takes one
    // comparison per element. Stable, so elements equal in both columns keep their id order.
    if (!std::is_sorted(order.begin(), order.end(), before))
        std::stable_sort(order.begin(), order.end(), before);
    return order;
}

std::vector<CData *> CData_LstData::NewSortedArray(int column1, int column2) const
{
    const std::vector<std::size_t> order = SortedPositions(column1, column2);
    std::vector<CData *> out;
    out.reserve(order.size());
    for (const std::size_t i : order)
        out.push_back(m_elements[i].get());
    return out;
}

void CData_LstData::SortRenumbered(int column1, int column2, Renumber renumber)
{
    // The elements move as they are, so a sort after a load builds no second list.
    const std::vector<std::size_t> order = SortedPositions(column1, column2);
    // From here `old` owns the elements; those not moved back are deleted with it at the end.
    std::vector<std::unique_ptr<CData>> old = std::move(m_elements);
    m_elements.clear();
    m_elements.reserve(old.size());
    m_cursor = 0;
    // The position offered is the number kept so far, so a refusal leaves no gap: if the second of
    // three is refused, the third is offered position 1 as well.
    for (const std::size_t i : order)
        if (renumber(*old[i], static_cast<unsigned>(m_elements.size())))
            m_elements.push_back(std::move(old[i]));
}

bool CData_LstData::operator==(const CData &other) const
{
    const auto *list = dynamic_cast<const CData_LstData *>(&other);
    if (!list || GetId() != other.GetId() || GetCount() != list->GetCount())
        return false;
    for (unsigned i = 0; i < GetCount(); ++i)
        if (*m_elements[i] != *list->m_elements[i])
            return false;
    return true;
}

std::unique_ptr<CData> CData_LstData::NewDeepCopy() const
{
    auto copy = std::make_unique<CData_LstData>(m_capacity);
    copy->CopyBase(*this);
    // The source is already in id order, so the copies are appended without a search. The copy's
    // own cursor starts at 0.
    for (const auto &e : m_elements)
        copy->m_elements.push_back(e->NewDeepCopy());
    return copy;
}

int CData_LstData::MoveFile(CData_FileExRam &file, int direction, int version)
{
    for (const auto &e : m_elements)
        e->MoveFile(file, direction, version);
    return 1;
}

int CData_LstData::TraceContents(int columns) const
{
    for (const auto &e : m_elements)
        e->TraceContents(columns);
    return 1;
}

int CData_LstData::Transform(int kind)
{
    // The list is emptied first because a transformed id may no longer fit the old order, on which
    // the search in Add relies.
    std::vector<std::unique_ptr<CData>> old = std::move(m_elements);
    m_elements.clear();
    m_cursor = 0;
    for (auto &e : old) {
        if (e->Transform(kind) == 0)
            continue;
        Add(std::move(e)); // a refused element is dropped with `old`
    }
    return 1;
}
