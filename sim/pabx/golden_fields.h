#pragma once
// The small pieces the PABX's records are made of, for writing golden blocks by hand.

#include "sim/pabx/block_store.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace sim::pabx::golden {

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A zero-terminated text.
inline Bytes Text(std::string_view text)
{
    Bytes out(text.begin(), text.end());
    out.push_back(0);
    return out;
}

// A count byte, then the characters left-aligned in `width` bytes, padded with zeros.
inline Bytes Field(std::string_view text, std::size_t width)
{
    Bytes out(1 + width, 0);
    out[0] = static_cast<std::uint8_t>(text.size());
    for (std::size_t i = 0; i < text.size() && i < width; ++i)
        out[1 + i] = static_cast<std::uint8_t>(text[i]);
    return out;
}

// The characters alone, padded with zeros to `width` (for fields whose counts stand elsewhere).
inline Bytes Padded(std::string_view text, std::size_t width)
{
    Bytes out(width, 0);
    for (std::size_t i = 0; i < text.size() && i < width; ++i)
        out[i] = static_cast<std::uint8_t>(text[i]);
    return out;
}

inline Bytes Zeros(std::size_t n) { return Bytes(n, 0); }

inline Bytes Be16(unsigned v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}; }

inline Bytes Be32(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v)};
}

// Every record starts with its code, 0 and 1, then its index bytes.
inline Bytes Head(std::uint8_t code, std::initializer_list<std::uint8_t> index)
{
    Bytes out{code, 0, 1};
    out.insert(out.end(), index.begin(), index.end());
    return out;
}

} // namespace sim::pabx::golden
