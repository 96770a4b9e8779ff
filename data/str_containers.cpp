#include "data/str_containers.h"

#include <algorithm>

#include "data/trace.h"

namespace {

unsigned char Fold(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

// Grows like the fixed arrays the indexes are: by the growth step once full.
template <typename T> void GrowForOneMore(std::vector<T> &v, std::size_t growth)
{
    if (v.size() == v.capacity())
        v.reserve(v.capacity() + std::max<std::size_t>(growth, 1));
}

} // namespace

int CompareNoCase(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ca = Fold(a[i]);
        const unsigned char cb = Fold(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

CLst_StrPtr::CLst_StrPtr(std::size_t capacity, std::size_t growth) : m_growth(growth)
{
    data::Trace("CLst_StrPtr", "Constructor()");
    m_items.reserve(capacity);
}

CLst_StrPtr::~CLst_StrPtr()
{
    data::Trace("CLst_StrPtr", "Destructor()");
}

void CLst_StrPtr::Add(const char *text)
{
    GrowForOneMore(m_items, m_growth);
    m_items.push_back(text);
}

const char *CLst_StrPtr::Get(std::size_t index) const
{
    return index < m_items.size() ? m_items[index] : nullptr;
}

std::size_t CMap_StrPtr::FoldedHash::operator()(std::string_view key) const
{
    std::size_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : key)
        hash = (hash ^ Fold(c)) * 1099511628211ull;
    return hash;
}

bool CMap_StrPtr::FoldedEqual::operator()(std::string_view a, std::string_view b) const
{
    return CompareNoCase(a, b) == 0;
}

CMap_StrPtr::CMap_StrPtr(std::size_t capacity, std::size_t growth) : m_growth(growth)
{
    data::Trace("CMap_StrPtr", "Constructor()");
    m_pairs.reserve(capacity);
    m_index.reserve(capacity);
}

CMap_StrPtr::~CMap_StrPtr()
{
    data::Trace("CMap_StrPtr", "Destructor()");
}

void CMap_StrPtr::Add(const char *key, std::uint32_t value)
{
    GrowForOneMore(m_pairs, m_growth);
    m_pairs.push_back({key, value});
}

const char *CMap_StrPtr::Lookup(std::string_view key, std::uint32_t *value)
{
    for (; m_indexed < m_pairs.size(); ++m_indexed)
        m_index.emplace(m_pairs[m_indexed].key, m_indexed); // an equal key added before stays
    const auto it = m_index.find(key);
    if (it == m_index.end())
        return nullptr;
    const Pair &pair = m_pairs[it->second];
    if (value)
        *value = pair.value;
    return pair.key;
}
