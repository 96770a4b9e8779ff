/*
 * Keeps a visible and an enabled flag per control id, and checks the texts of edit fields. The
 * setters create an entry on first use, while the queries only look one up and answer true when
 * there is none. The text checks build on each other, from CheckNumberRange through CheckNumber to
 * CheckText, and the first one that fails supplies the message.
 */
#include "config/editors/page_state.h"

#include <cstdlib>

#include <algorithm>

namespace editors {

void PageState::Show(std::initializer_list<int> ids, bool shown)
{
    // A new entry starts with both flags true, so hiding a control does not disable it.
    for (int id : ids)
        m_flags[id].visible = shown;
}

void PageState::Enable(std::initializer_list<int> ids, bool enabled)
{
    for (int id : ids)
        m_flags[id].enabled = enabled;
}

void PageState::ShowRange(int first, int last, bool shown)
{
    for (int id = first; id <= last; ++id)
        m_flags[id].visible = shown;
}

void PageState::EnableRange(int first, int last, bool enabled)
{
    for (int id = first; id <= last; ++id)
        m_flags[id].enabled = enabled;
}

bool PageState::IsVisible(int id) const
{
    auto it = m_flags.find(id);
    return it == m_flags.end() || it->second.visible;
}

bool PageState::IsEnabled(int id) const
{
    auto it = m_flags.find(id);
    return it == m_flags.end() || it->second.enabled;
}

namespace {
bool AllDigits(const std::string &text)
{
    // An empty text passes, while a sign or a blank fails, so negative numbers are refused.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace

std::string CheckText(const std::string &text, int maxChars, bool digitsOnly)
{
    if (static_cast<int>(text.size()) > maxChars)
        return "Geben Sie nicht mehr als " + std::to_string(maxChars) + " Zeichen ein.";
    if (digitsOnly && !AllDigits(text))
        return "Geben Sie nur Ziffern ein.";
    return {};
}

std::string CheckNumber(const std::string &text, int maxChars)
{
    // Tested ahead of CheckText so that a letter gets the message about whole numbers, whatever
    // the length.
    if (!AllDigits(text))
        return "Geben Sie eine ganze Zahl ein.";
    return CheckText(text, maxChars, true);
}

std::string CheckNumberRange(const std::string &text, int maxChars, int minimum, int maximum)
{
    if (std::string message = CheckNumber(text, maxChars); !message.empty())
        return message;
    // An empty text counts as 0 and is therefore refused when minimum is 1 or more.
    const long value = text.empty() ? 0 : std::strtol(text.c_str(), nullptr, 10);
    if (value < minimum || value > maximum)
        return "Geben Sie eine ganze Zahl zwischen " + std::to_string(minimum) + " und " + std::to_string(maximum) +
               " ein.";
    return {};
}

} // namespace editors
