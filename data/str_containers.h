#pragma once
// The two indexes of the document file reader. Both point into text they do not own
// (the file image), grow by a fixed step when full, and trace their construction and
// destruction like every class of the data model.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "data/default_init_allocator.h"

// An array of text pointers in the order added.
class CLst_StrPtr {
public:
    CLst_StrPtr(std::size_t capacity, std::size_t growth);
    ~CLst_StrPtr();
    CLst_StrPtr(const CLst_StrPtr &) = delete;
    CLst_StrPtr &operator=(const CLst_StrPtr &) = delete;

    // Inline, as are Get and GetCount: a document's index adds and reads every line.
    void Add(const char *text)
    {
        if (m_items.size() == m_items.capacity())
            Grow();
        m_items.push_back(text);
    }
    // The pointer at index, or null beyond the count.
    const char *Get(std::size_t index) const { return index < m_items.size() ? m_items[index] : nullptr; }
    std::size_t GetCount() const { return m_items.size(); }
    // Room for n more pointers at the end, counted at once and written by the caller: a
    // document's index writes its thousands of lines so, without a check per line.
    const char **Extend(std::size_t n);
    // Drops the last n pointers (room made by Extend and left unused).
    void Unextend(std::size_t n) { m_items.resize(m_items.size() - n); }

private:
    // By the growth step, like the fixed array it stands for.
    void Grow();

    std::size_t m_growth;
    std::vector<const char *, DefaultInitAllocator<const char *>> m_items;
};

// Pairs (key text, 32-bit value), looked up by key without regard to ASCII case. A hash
// table over the keys folded to lower case finds a key in one step, since a document's
// sections share long prefixes ("EndPointInt_0F00..."); it is built on the first look-up
// after an addition, as the key texts may still be ended after they were added. Among
// equal keys the one added first is found.
class CMap_StrPtr {
public:
    CMap_StrPtr(std::size_t capacity, std::size_t growth);
    ~CMap_StrPtr();
    CMap_StrPtr(const CMap_StrPtr &) = delete;
    CMap_StrPtr &operator=(const CMap_StrPtr &) = delete;

    void Add(const char *key, std::uint32_t value);
    // The same for a key whose size is known (its text need not be ended yet).
    void Add(const char *key, std::size_t size, std::uint32_t value);
    // The stored key (null when absent) and its value through `value`.
    const char *Lookup(std::string_view key, std::uint32_t *value);
    std::size_t GetCount() const { return m_pairs.size(); }
    // Whether two of the keys are equal (then Lookup's choice among them matters).
    bool HasEqualKeys()
    {
        if (m_indexed != m_pairs.size())
            IndexNewPairs();
        return m_equalKeys;
    }

private:
    static constexpr std::uint32_t kUnmeasured = 0xFFFFFFFFu;
    struct Pair {
        const char *key;
        std::uint32_t value;
        std::uint32_t size; // kUnmeasured: measured when indexed
    };
    // Open addressing in one array, no node per key: a slot holds its key's hash and size,
    // so that most probes decide without reading the key text.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t size = 0;
        std::uint32_t pair = 0; // position in m_pairs + 1; 0: empty
    };
    void IndexNewPairs();
    void Rehash(std::size_t slots);
    // The slot of the key, or of the empty place where it would go.
    Slot &Probe(std::string_view key, std::uint32_t hash);

    std::size_t m_growth;
    std::vector<Pair> m_pairs;
    std::vector<Slot> m_slots; // a power of two in size, at most half full
    std::size_t m_indexed = 0; // pairs in the table
    bool m_equalKeys = false;
};

// Compares two texts byte by byte with ASCII letters folded to lower case: <0, 0, >0.
int CompareNoCase(std::string_view a, std::string_view b);
