/*
 * Turns record text into a string whose line ends are single CRs and hands it out in blocks
 * through the shared block functions. SetBlockSize counts the text as it stands, so it comes after
 * Convert.
 */
#include "download/image/change_to_intel.h"

#include <new>

#include "data/trace.h"
#include "download/image/image_blocks.h"

namespace {
constexpr const char *kTag = "CChangeToIntel";
constexpr char kCr = '\r';
constexpr char kLf = '\n';
} // namespace

void CChangeToIntel::Clear()
{
    m_text.clear();
    m_text.shrink_to_fit();
}

// The result is never longer than the input, so the one reserve covers the whole loop; if it
// fails, the text stays empty and has no blocks.
void CChangeToIntel::Convert(std::string_view text)
{
    data::Trace(kTag, "Start Conversion...");
    Clear();
    try {
        m_text.reserve(text.size());
    } catch (const std::bad_alloc &) {
        data::Trace(kTag, "...not enough memory!!!");
        return;
    }
    // "A\r\nB\nC" gives "A\rB\rC": the first LF follows a CR and is dropped, the second becomes a
    // CR.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != kLf)
            m_text.push_back(text[i]);
        else if (i == 0 || text[i - 1] != kCr)
            m_text.push_back(kCr);
    }
    data::Trace(kTag, "...End Conversion");
}

std::uint32_t CChangeToIntel::SetBlockSize(std::uint32_t size)
{
    m_nBlockSize = size ? size : 1;
    m_nBlockCount = download::BlockCount(m_text.size(), m_nBlockSize);
    return m_nBlockCount;
}

std::uint32_t CChangeToIntel::GetBlock(std::span<std::uint8_t> buffer, std::uint32_t index) const
{
    const std::span<const std::uint8_t> text(reinterpret_cast<const std::uint8_t *>(m_text.data()), m_text.size());
    return download::CopyBlock(text, m_nBlockSize, index, buffer);
}
