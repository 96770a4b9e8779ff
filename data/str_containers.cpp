#include "data/str_containers.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "data/trace.h"

namespace {

unsigned char Fold(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

// Grows like the fixed arrays the indexes are: by the growth step once full (by more when
// n more need more room than a step gives).
template <typename Vector> void GrowFor(Vector &v, std::size_t n, std::size_t growth)
{
    if (v.capacity() - v.size() < n)
        v.reserve(std::max(v.capacity() + std::max<std::size_t>(growth, 1), v.size() + n));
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

void CLst_StrPtr::Grow()
{
    GrowFor(m_items, 1, m_growth);
}

const char **CLst_StrPtr::Extend(std::size_t n)
{
    GrowFor(m_items, n, m_growth);
    m_items.resize(m_items.size() + n);
    return m_items.data() + m_items.size() - n;
}

namespace {

// ASCII letters of eight bytes at once to lower case; other bytes stay.
std::uint64_t FoldWord(std::uint64_t bytes)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const std::uint64_t low = bytes & ~kHigh; // below 0x80 each, so no carry leaves a byte
    const std::uint64_t fromA = low + (0x80 - 'A') * kOnes; // high bit: at least 'A'
    const std::uint64_t pastZ = low + (0x80 - 'Z' - 1) * kOnes; // high bit: past 'Z'
    const std::uint64_t upper = fromA & ~pastZ & ~bytes & kHigh;
    return bytes | (upper >> 2); // 0x80 >> 2 is the case bit
}

std::uint32_t FoldedHash(std::string_view key)
{
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = key.size();
    std::size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, key.data() + i, 8);
        hash = (hash ^ FoldWord(word)) * kMultiplier;
    }
    if (i < key.size()) {
        // The last few bytes one by one, in memory order as memcpy would put them: a call
        // for them cost as much as the whole hash.
        std::uint64_t word = 0;
        for (std::size_t k = 0; i + k < key.size(); ++k)
            word |= static_cast<std::uint64_t>(static_cast<unsigned char>(key[i + k])) << (8 * k);
        hash = (hash ^ FoldWord(word)) * kMultiplier;
    }
    // A product carries a byte's change only upwards: mix the high bits down, as the table
    // takes the low ones.
    hash ^= hash >> 32;
    hash *= 0xD6E8FEB86659FD93ull;
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

bool SameFolded(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && (a == b || CompareNoCase(a, b) == 0);
}

} // namespace

CMap_StrPtr::CMap_StrPtr(std::size_t capacity, std::size_t growth) : m_growth(growth)
{
    data::Trace("CMap_StrPtr", "Constructor()");
    m_pairs.reserve(capacity);
}

CMap_StrPtr::~CMap_StrPtr()
{
    data::Trace("CMap_StrPtr", "Destructor()");
}

void CMap_StrPtr::Add(const char *key, std::uint32_t value)
{
    Add(key, kUnmeasured, value);
}

void CMap_StrPtr::Add(const char *key, std::size_t size, std::uint32_t value)
{
    GrowFor(m_pairs, 1, m_growth);
    m_pairs.push_back({key, value, static_cast<std::uint32_t>(size)});
}

CMap_StrPtr::Slot &CMap_StrPtr::Probe(std::string_view key, std::uint32_t hash)
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot &slot = m_slots[i];
        if (slot.pair == 0 ||
            (slot.hash == hash && slot.size == key.size() && SameFolded(key, {m_pairs[slot.pair - 1].key, slot.size})))
            return slot;
    }
}

void CMap_StrPtr::Rehash(std::size_t slots)
{
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(slots, Slot{});
    const std::size_t mask = slots - 1;
    for (const Slot &slot : old) {
        if (slot.pair == 0)
            continue;
        std::size_t i = slot.hash & mask;
        while (m_slots[i].pair != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

void CMap_StrPtr::IndexNewPairs()
{
    if (m_indexed == m_pairs.size())
        return;
    if (2 * m_pairs.size() > m_slots.size())
        Rehash(std::bit_ceil(std::max<std::size_t>(2 * m_pairs.size(), 16)));
    for (; m_indexed < m_pairs.size(); ++m_indexed) {
        Pair &pair = m_pairs[m_indexed];
        if (pair.size == kUnmeasured)
            pair.size = static_cast<std::uint32_t>(std::strlen(pair.key));
        const std::string_view key(pair.key, pair.size);
        const std::uint32_t hash = FoldedHash(key);
        Slot &slot = Probe(key, hash);
        if (slot.pair == 0)
            slot = {hash, static_cast<std::uint32_t>(key.size()), static_cast<std::uint32_t>(m_indexed + 1)};
        else
            m_equalKeys = true; // an equal key added before stays
    }
}

const char *CMap_StrPtr::Lookup(std::string_view key, std::uint32_t *value)
{
    IndexNewPairs();
    if (m_slots.empty())
        return nullptr;
    const Slot &slot = Probe(key, FoldedHash(key));
    if (slot.pair == 0)
        return nullptr;
    const Pair &pair = m_pairs[slot.pair - 1];
    if (value)
        *value = pair.value;
    return pair.key;
}
