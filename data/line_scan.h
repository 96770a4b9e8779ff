#pragma once
// Where a line of a document's text ends: at the first CR, LF or "]". Many bytes at a
// time where the machine has the instructions, as a document's index splits thousands of
// short lines and the writer measures every value.

#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace document_text {

namespace detail {

#if defined(__SSE2__)
// 0xFF at each of 16 bytes that ends a line, 0 elsewhere.
inline __m128i LineEnds16(__m128i bytes)
{
    const __m128i crOrLf = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
    return _mm_or_si128(crOrLf, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(']')));
}

// Bit i set: text[i] ends a line. The 64 bytes' line ends are replaced by NULs.
inline std::uint64_t EndLines64(char *text)
{
    std::uint64_t mask = 0;
    for (int k = 0; k < 4; ++k) {
        auto *at = reinterpret_cast<__m128i *>(text + 16 * k);
        const __m128i bytes = _mm_loadu_si128(at);
        const __m128i ends = LineEnds16(bytes);
        _mm_storeu_si128(at, _mm_andnot_si128(ends, bytes));
        mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(ends))) << (16 * k);
    }
    return mask;
}
#endif

} // namespace detail

// CR, LF and "]" end a line's text.
inline bool EndsLine(char c)
{
    return c == '\r' || c == '\n' || c == ']';
}

// The size of the line text at `c`: up to the first CR, LF or "]", or to `end`.
inline std::size_t LineTextSize(const char *c, const char *end)
{
    const char *p = c;
#if defined(__SSE2__)
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        if (const int mask = _mm_movemask_epi8(detail::LineEnds16(bytes)))
            return static_cast<std::size_t>(p - c) + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    while (p != end && !EndsLine(*p))
        ++p;
    return static_cast<std::size_t>(p - c);
}

// Splits a text into its lines in place: every CR, LF and "]" becomes a NUL, and
// onLine(start, size) is called for each line in order (empty lines are none). Line ends
// are found 64 bytes at a time, and each line costs a few bit operations.
template <class OnLine> void SplitLines(char *text, std::size_t size, OnLine &&onLine)
{
    char *const end = text + size;
    char *p = text;
    char *lineStart = nullptr; // the line running into the next bytes, if any
#if defined(__SSE2__)
    for (; end - p >= 64; p += 64) {
        const std::uint64_t ends = detail::EndLines64(p);
        const std::uint64_t inText = ~ends;
        // Bit i: the byte before text[i] is text (bit 0 from the bytes before).
        const std::uint64_t afterText = (inText << 1) | (lineStart ? 1u : 0u);
        std::uint64_t starts = inText & ~afterText;
        std::uint64_t stops = ends & afterText;
        // Starts and stops alternate; a line still open stops first.
        for (;;) {
            if (lineStart) {
                if (!stops)
                    break;
                char *const stop = p + __builtin_ctzll(stops);
                stops &= stops - 1;
                onLine(lineStart, static_cast<std::size_t>(stop - lineStart));
                lineStart = nullptr;
            }
            if (!starts)
                break;
            lineStart = p + __builtin_ctzll(starts);
            starts &= starts - 1;
        }
    }
#endif
    for (; p != end; ++p) {
        if (EndsLine(*p)) {
            *p = '\0';
            if (lineStart)
                onLine(lineStart, static_cast<std::size_t>(p - lineStart));
            lineStart = nullptr;
        } else if (!lineStart) {
            lineStart = p;
        }
    }
    if (lineStart)
        onLine(lineStart, static_cast<std::size_t>(end - lineStart));
}

} // namespace document_text
