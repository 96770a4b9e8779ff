#pragma once
// Bytes appended in place, for a document written as thousands of short lines: room is
// made once per line and the bytes copied into it, without the zero fill and the checks
// of a string grown piece by piece.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace short_bytes {

// The first and the last word of n bytes, which cover them all when n is at most two
// words: two overlapping fixed-size moves instead of a loop or a call.
template <class Word> void CopyHeadAndTail(char *to, const char *from, std::size_t n)
{
    Word head, tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}

template <class Word> bool SameHeadAndTail(const char *a, const char *b, std::size_t n)
{
    Word a0, a1, b0, b1;
    std::memcpy(&a0, a, sizeof a0);
    std::memcpy(&a1, a + n - sizeof a1, sizeof a1);
    std::memcpy(&b0, b, sizeof b0);
    std::memcpy(&b1, b + n - sizeof b1, sizeof b1);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

} // namespace short_bytes

// Copies n bytes where n is mostly below sixteen (a key or a value): a call to memcpy
// costs more than such a copy.
inline void CopyShort(char *to, const char *from, std::size_t n)
{
    if (n >= 8 && n <= 16) {
        short_bytes::CopyHeadAndTail<std::uint64_t>(to, from, n);
    } else if (n >= 4 && n < 8) {
        short_bytes::CopyHeadAndTail<std::uint32_t>(to, from, n);
    } else if (n < 4) {
        for (std::size_t i = 0; i < n; ++i)
            to[i] = from[i];
    } else {
        std::memcpy(to, from, n);
    }
}

// Whether n bytes are equal, n mostly below 32 (a key, a section name): a call to memcmp
// or a byte loop costs more than such a compare.
inline bool SameShort(const char *a, const char *b, std::size_t n)
{
    if (n > 16 && n <= 32)
        return short_bytes::SameHeadAndTail<std::uint64_t>(a, b, 16) &&
               short_bytes::SameHeadAndTail<std::uint64_t>(a + n - 16, b + n - 16, 16);
    if (n >= 8 && n <= 16)
        return short_bytes::SameHeadAndTail<std::uint64_t>(a, b, n);
    if (n >= 4 && n < 8)
        return short_bytes::SameHeadAndTail<std::uint32_t>(a, b, n);
    if (n < 4) {
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    return std::memcmp(a, b, n) == 0;
}

class TextBuffer {
public:
    // Room for n more bytes at the end, to be filled by the caller.
    char *Extend(std::size_t n)
    {
        if (m_capacity - m_size < n)
            Grow(n);
        char *at = m_bytes.get() + m_size;
        m_size += n;
        return at;
    }
    void Append(std::string_view text)
    {
        if (!text.empty())
            std::memcpy(Extend(text.size()), text.data(), text.size());
    }
    std::string_view View() const { return {m_bytes.get(), m_size}; }
    std::size_t Capacity() const { return m_capacity; }
    void Clear() { m_size = 0; }
    void Release()
    {
        m_bytes.reset();
        m_size = m_capacity = 0;
    }

private:
    void Grow(std::size_t n)
    {
        const std::size_t capacity = std::max({2 * m_capacity, m_size + n, kFirstCapacity});
        std::unique_ptr<char[]> bytes(new char[capacity]);
        if (m_size)
            std::memcpy(bytes.get(), m_bytes.get(), m_size);
        m_bytes = std::move(bytes);
        m_capacity = capacity;
    }

    static constexpr std::size_t kFirstCapacity = 4096;
    std::unique_ptr<char[]> m_bytes;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};
