#pragma once
// Bytes appended in place, for a document written as thousands of short lines: room is
// made once per line and the bytes copied into it, without the zero fill and the checks
// of a string grown piece by piece.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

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
