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

// Copies n bytes where n is mostly below sixteen (a key or a value): two overlapping
// fixed-size copies instead of a call to memcpy, which costs more than such a copy.
inline void CopyShort(char *to, const char *from, std::size_t n)
{
    if (n >= 8 && n <= 16) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else if (n < 4) {
        for (std::size_t i = 0; i < n; ++i)
            to[i] = from[i];
    } else {
        std::memcpy(to, from, n);
    }
}

// Whether n bytes are equal, n mostly below 32 (a key, a section name): as CopyShort,
// overlapping fixed-size loads instead of a byte loop or a call to memcmp.
inline bool SameShort(const char *a, const char *b, std::size_t n)
{
    if (n > 16 && n <= 32) {
        std::uint64_t a0, a1, a2, a3, b0, b1, b2, b3;
        std::memcpy(&a0, a, 8);
        std::memcpy(&a1, a + 8, 8);
        std::memcpy(&a2, a + n - 16, 8);
        std::memcpy(&a3, a + n - 8, 8);
        std::memcpy(&b0, b, 8);
        std::memcpy(&b1, b + 8, 8);
        std::memcpy(&b2, b + n - 16, 8);
        std::memcpy(&b3, b + n - 8, 8);
        return ((a0 ^ b0) | (a1 ^ b1) | (a2 ^ b2) | (a3 ^ b3)) == 0;
    }
    if (n >= 8 && n <= 16) {
        std::uint64_t a0, a1, b0, b1;
        std::memcpy(&a0, a, 8);
        std::memcpy(&a1, a + n - 8, 8);
        std::memcpy(&b0, b, 8);
        std::memcpy(&b1, b + n - 8, 8);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    if (n >= 4 && n < 8) {
        std::uint32_t a0, a1, b0, b1;
        std::memcpy(&a0, a, 4);
        std::memcpy(&a1, a + n - 4, 4);
        std::memcpy(&b0, b, 4);
        std::memcpy(&b1, b + n - 4, 4);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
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
