#pragma once
// Where a line of a document's text ends: at the first CR, LF or "]". Sixteen bytes at a
// time where the machine has the instructions, as a document's index measures every one
// of its thousands of short lines and the writer every value.

#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace document_text {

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
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i bracket = _mm_set1_epi8(']');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                                          _mm_cmpeq_epi8(bytes, bracket));
        if (const int mask = _mm_movemask_epi8(ends))
            return static_cast<std::size_t>(p - c) + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    while (p != end && !EndsLine(*p))
        ++p;
    return static_cast<std::size_t>(p - c);
}

} // namespace document_text
