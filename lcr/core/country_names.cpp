/*
 * Looks up a country's name in a data file held whole in memory. Load takes the bytes once, and
 * Find walks them anew on each call, with no index built beforehand. WordAt and TextAt check their
 * bounds, so a wrong offset ends the search without a name. The name found is a view into the
 * object's own bytes and must not outlive them.
 */
#include "lcr/core/country_names.h"

#include <cstdint>
#include <cstring>

#include "platform/files.h"

namespace lcr {

namespace {

constexpr std::uint64_t kMaxFileSize = 16u << 20;

std::optional<std::uint32_t> WordAt(std::string_view bytes, std::size_t offset) {
    // Testing offset first keeps the subtraction from wrapping.
    if (offset > bytes.size() || bytes.size() - offset < 4)
        return std::nullopt;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data() + offset);
    return std::uint32_t(p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24);
}

// The zero-terminated text at offset, moving offset behind its zero.
std::optional<std::string_view> TextAt(std::string_view bytes, std::size_t &offset) {
    if (offset >= bytes.size())
        return std::nullopt;
    const std::size_t nul = bytes.find('\0', offset);
    if (nul == std::string_view::npos)
        return std::nullopt;
    std::string_view text = bytes.substr(offset, nul - offset);
    offset = nul + 1;
    return text;
}

} // namespace

CountryNames CountryNames::Load(const std::filesystem::path &file) {
    if (file.empty())
        return {};
    platform::FileContents contents = platform::readWholeFile(file, kMaxFileSize);
    if (!contents.ok())
        return {};
    return CountryNames(std::move(contents.bytes));
}

std::optional<std::string_view> CountryNames::Find(std::string_view digits) const {
    if (!m_present || digits.empty())
        return std::nullopt;
    const std::string_view bytes = m_contents;
    // For 2 digits this is 4 + 8 * 1 = 12: count at 12, offset at 16.
    const std::size_t pair = 4 + 8 * (digits.size() - 1);
    const auto count = WordAt(bytes, pair);
    const auto first = WordAt(bytes, pair + 4);
    if (!count || !first)
        return std::nullopt;
    std::size_t offset = *first;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto code = TextAt(bytes, offset);
        // The name is read before the codes are compared, so that offset stands at the next entry
        // after a mismatch.
        const auto name = code ? TextAt(bytes, offset) : std::nullopt;
        if (!name)
            return std::nullopt;
        if (*code == digits)
            return name;
    }
    return std::nullopt;
}

} // namespace lcr
