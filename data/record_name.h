#pragma once
// The name of a configuration object ("DialName_00010001"), which is also its document
// section. Held in place rather than on the heap: every record of a load is named and its
// section passed around, and a heap string each time was a large part of a load.
//
// Names are made by the program from a type name and an id; the longest is far below the
// capacity. A longer text is cut at the capacity.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

class RecordName {
public:
    static constexpr std::size_t kCapacity = 39;

    RecordName() = default;
    explicit RecordName(std::string_view text) { Assign(text); }

    void Assign(std::string_view text)
    {
        m_size = static_cast<std::uint8_t>(std::min(text.size(), kCapacity));
        std::memcpy(m_text.data(), text.data(), m_size);
    }
    // typeName "_" and the id as eight upper-case hex digits ("%08X" by hand), in place.
    void AssignNamed(std::string_view typeName, std::uint32_t id)
    {
        const std::size_t typeSize = std::min(typeName.size(), kCapacity - 9);
        std::memcpy(m_text.data(), typeName.data(), typeSize);
        char *out = m_text.data() + typeSize;
        *out++ = '_';
        for (int shift = 28; shift >= 0; shift -= 4)
            *out++ = "0123456789ABCDEF"[(id >> shift) & 0xF];
        m_size = static_cast<std::uint8_t>(typeSize + 9);
    }
    std::string_view View() const { return {m_text.data(), m_size}; }
    operator std::string_view() const { return View(); }
    std::size_t Size() const { return m_size; }
    char &operator[](std::size_t i) { return m_text[i]; }

private:
    std::array<char, kCapacity> m_text{};
    std::uint8_t m_size = 0;
};
