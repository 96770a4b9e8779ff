/*
 * Derives the version file's path from the image's and cuts the file's text into fields.
 * ReadVersionFile works on a shrinking rest: it copies a field from the front, then CutLeft
 * removes that field with its separator, so the order of the steps is the order in the file.
 * ModelMatches later compares the model found here with the PABX's.
 */
#include "download/protocol/version_file.h"

#include <charconv>

namespace download {

namespace {

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The decimal number at the start of the text, as the C library reads one
// ("2.30" 2.3, "1.9x" 1.9, "V2.3" 0).
double LeadingNumber(std::string_view text)
{
    // from_chars skips neither white space nor a plus sign, so both are passed over by hand.
    std::size_t i = 0;
    while (i < text.size() && IsWhiteSpace(text[i]))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::fixed);
    return result.ec == std::errc() ? value : 0;
}

} // namespace

std::string CutLeft(std::string_view text, std::size_t n)
{
    if (text.size() <= n)
        return {};
    text.remove_prefix(n);
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    return std::string(text);
}

std::optional<std::string> VersionFileName(std::string_view imagePath)
{
    // Without this check size() - 2 would wrap around to a huge number.
    if (imagePath.size() < 2)
        return std::nullopt;
    return std::string(imagePath.substr(0, imagePath.size() - 2)) + "ver";
}

VersionFile ReadVersionFile(std::string_view text)
{
    VersionFile file;
    std::string rest(text.substr(0, VersionFile::kMaxText));
    file.version = rest.substr(0, 4);
    file.versionValue = LeadingNumber(file.version);
    // The field's 4 characters and two blanks; the cuts of 13, 3 and 6 below likewise add two to
    // the width of their field.
    rest = CutLeft(rest, 6);
    file.date = rest.substr(0, 11);
    rest = CutLeft(rest, 13);
    file.flag = rest.substr(0, 1);
    // Too little is left for a checksum behind the flag, so checksum and model stay empty.
    if (rest.size() < 5)
        return file;
    rest = CutLeft(rest, 3);
    file.checksum = rest.substr(0, 4);
    rest = CutLeft(rest, 6);
    if (rest.find("K-La") != std::string::npos) {
        // 18 characters, as ModelOf takes from the reply, so that the two can be equal.
        file.model = rest.substr(0, 18);
    } else {
        file.model = rest;
        const std::size_t cr = file.model.find('\r');
        // Removes the CR and the character behind it, the LF of a line end.
        if (cr != std::string::npos)
            file.model.erase(cr, 2);
    }
    return file;
}

} // namespace download
