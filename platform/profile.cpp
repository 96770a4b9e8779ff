/*
 * Reads and edits INI files through IniDocument, with no state kept between calls: each look-up
 * loads and parses the whole file again. The two look-ups go through readProfile(), which turns a
 * failed read into an empty document. writeProfileString() does its own read instead, because it
 * must tell a missing file, which it creates, from one it could not read.
 */
#include "platform/profile.h"

#include "platform/files.h"
#include "platform/ini.h"
#include "platform/text.h"

#include <climits>

namespace platform {

IniDocument readProfile(const std::filesystem::path &file)
{
    const FileContents contents = readWholeFile(file, kProfileSizeLimit);
    return contents.ok() ? IniDocument::parse(contents.bytes) : IniDocument{};
}

std::string profileString(const std::filesystem::path &file, std::string_view section, std::string_view key,
                          std::string_view defaultValue, std::size_t bufferSize)
{
    // Also keeps bufferSize - 1 below from wrapping round to a huge limit.
    if (bufferSize == 0)
        return {};
    std::string result;
    if (const auto value = readProfile(file).value(section, key)) {
        result = *value;
    } else {
        while (!defaultValue.empty() && defaultValue.back() == ' ')
            defaultValue.remove_suffix(1);
        result = defaultValue;
    }
    if (result.size() > bufferSize - 1)
        result.resize(bufferSize - 1);
    return result;
}

int profileInt(const std::filesystem::path &file, std::string_view section, std::string_view key, int defaultValue)
{
    const auto value = readProfile(file).value(section, key);
    if (!value || value->empty())
        return defaultValue;
    // strtol's reading with base 0 as far as the profile needs it: "0x" means hex.
    const std::string_view text = *value;
    // Skips blanks and signs only to look for the prefix, so "-0x1F" is seen as hexadecimal too;
    // the parser still gets the whole text.
    const std::size_t start = text.find_first_not_of(" \t+-");
    const bool hex = start != std::string_view::npos && text.substr(start, 2) == "0x";
    const std::int64_t v = parseLeadingInt(text, hex ? 16 : 10).value;
    // The 64-bit result is held to the range of int: 4000000000 gives 2147483647.
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

bool writeProfileString(const std::filesystem::path &file, std::string_view section,
                        std::optional<std::string_view> key, std::optional<std::string_view> value)
{
    const FileContents contents = readWholeFile(file, kProfileSizeLimit);
    if (!contents.ok() && contents.status != ReadStatus::Missing)
        return false; // never replace a file we could not read
    IniDocument doc = IniDocument::parse(contents.bytes);
    bool changed;
    if (!key)
        changed = doc.removeSection(section);
    else if (!value)
        changed = doc.removeKey(section, *key);
    else if (!doc.setValue(section, *key, *value))
        return false;
    else
        changed = true;
    // Removing what is not there succeeds without touching the file.
    if (!changed)
        return true;
    return saveFileAtomically(file, doc.text());
}

} // namespace platform
