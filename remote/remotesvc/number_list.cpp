/*
 * Converts the called-number list between its stored bytes and separate texts, and matches a
 * called number against it.
 */
#include "remote/remotesvc/number_list.h"

namespace remotesvc {

std::vector<std::string> ParseNumberList(std::string_view bytes)
{
    std::vector<std::string> numbers;
    while (!bytes.empty()) {
        const auto end = bytes.find('\0');
        // Without a further zero, end is npos and substr takes the rest, so an unterminated last
        // text still counts. "12", zero, zero, "34" gives 12 and 34.
        const std::string_view text = bytes.substr(0, end);
        if (!text.empty())
            numbers.emplace_back(text);
        if (end == std::string_view::npos)
            break;
        bytes.remove_prefix(end + 1);
    }
    return numbers;
}

std::string BuildNumberList(const std::vector<std::string> &numbers)
{
    std::string bytes;
    for (const auto &number : numbers) {
        bytes += number;
        bytes += '\0';
    }
    return bytes;
}

bool CalledNumberPasses(std::string_view calledNumber, const std::vector<std::string> &numbers)
{
    // With "345" in the list, 12345 passes and 3456 doesn't.
    for (const auto &text : numbers)
        if (!text.empty() && calledNumber.ends_with(text))
            return true;
    return false;
}

} // namespace remotesvc
