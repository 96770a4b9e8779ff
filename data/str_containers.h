#pragma once
// The two indexes of the document file reader. Both point into text they do not own
// (the file image), grow by a fixed step when full, and trace their construction and
// destruction like every class of the data model.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

// An array of text pointers in the order added.
class CLst_StrPtr {
public:
    CLst_StrPtr(std::size_t capacity, std::size_t growth);
    ~CLst_StrPtr();
    CLst_StrPtr(const CLst_StrPtr &) = delete;
    CLst_StrPtr &operator=(const CLst_StrPtr &) = delete;

    void Add(const char *text);
    // The pointer at index, or null beyond the count.
    const char *Get(std::size_t index) const;
    std::size_t GetCount() const { return m_items.size(); }

private:
    std::size_t m_growth;
    std::vector<const char *> m_items;
};

// Pairs (key text, 32-bit value), looked up by key without regard to ASCII case. A hash
// of the keys folded to lower case finds a key in one step, since a document's sections
// share long prefixes ("EndPointInt_0F00..."); it is built on the first look-up after an
// addition, as the key texts may still be ended after they were added. Among equal keys
// the one added first is found.
class CMap_StrPtr {
public:
    CMap_StrPtr(std::size_t capacity, std::size_t growth);
    ~CMap_StrPtr();
    CMap_StrPtr(const CMap_StrPtr &) = delete;
    CMap_StrPtr &operator=(const CMap_StrPtr &) = delete;

    void Add(const char *key, std::uint32_t value);
    // The stored key (null when absent) and its value through `value`.
    const char *Lookup(std::string_view key, std::uint32_t *value);
    std::size_t GetCount() const { return m_pairs.size(); }

private:
    struct Pair {
        const char *key;
        std::uint32_t value;
    };
    std::size_t m_growth;
    std::vector<Pair> m_pairs;
    // Hashes and compares with ASCII letters folded, over the key texts themselves.
    struct FoldedHash {
        std::size_t operator()(std::string_view key) const;
    };
    struct FoldedEqual {
        bool operator()(std::string_view a, std::string_view b) const;
    };
    std::unordered_map<std::string_view, std::size_t, FoldedHash, FoldedEqual> m_index; // key -> its first pair
    std::size_t m_indexed = 0; // pairs in the index
};

// Compares two texts byte by byte with ASCII letters folded to lower case: <0, 0, >0.
int CompareNoCase(std::string_view a, std::string_view b);
