#include "platform/ini.h"

#include <algorithm>

namespace platform {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

// The name of a section header line, or nothing when the line is no header.
std::optional<std::string_view> sectionOf(std::string_view line)
{
    line = trimmed(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    line.remove_prefix(1);
    const std::size_t close = line.find(']');
    return trimmed(close == std::string_view::npos ? line : line.substr(0, close));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> keyOf(std::string_view line)
{
    const std::string_view t = trimmed(line);
    if (t.empty() || t.front() == ';' || t.front() == '[')
        return std::nullopt;
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    std::string_view value = trimmed(t.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return KeyLine{trimmed(t.substr(0, eq)), value};
}

bool hasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

bool acceptableSection(std::string_view s)
{
    return !hasLineBreak(s) && s.find(']') == std::string_view::npos && trimmed(s) == s;
}

bool acceptableKey(std::string_view k)
{
    return !k.empty() && !hasLineBreak(k) && k.find('=') == std::string_view::npos && k.front() != '[' &&
           k.front() != ';' && trimmed(k) == k;
}

} // namespace

IniDocument IniDocument::parse(std::string_view text)
{
    IniDocument doc;
    bool anyCrlf = false;
    bool anyLf = false;
    bool anyCr = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", pos);
        doc.m_lines.emplace_back(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
        if (text[end] == '\n') {
            anyLf = true;
        } else if (pos < text.size() && text[pos] == '\n') {
            anyCrlf = true;
            ++pos;
        } else {
            anyCr = true;
        }
    }
    doc.m_lineEnd = anyCrlf || (!anyLf && !anyCr) ? "\r\n" : anyLf ? "\n" : "\r";
    return doc;
}

std::string IniDocument::text() const
{
    std::string out;
    for (const std::string &line : m_lines) {
        out += line;
        out += m_lineEnd;
    }
    return out;
}

std::optional<IniDocument::Range> IniDocument::findSection(std::string_view section) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionOf(m_lines[i]);
        if (!name || !sameName(*name, section))
            continue;
        std::size_t end = i + 1;
        while (end < m_lines.size() && !sectionOf(m_lines[end]))
            ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> IniDocument::findKey(const Range &range, std::string_view key) const
{
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const auto k = keyOf(m_lines[i]);
        if (k && sameName(k->key, key))
            return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const
{
    const auto range = findSection(section);
    if (!range)
        return std::nullopt;
    const auto line = findKey(*range, key);
    if (!line)
        return std::nullopt;
    return std::string(keyOf(m_lines[*line])->value);
}

bool IniDocument::hasSection(std::string_view section) const
{
    return findSection(section).has_value();
}

std::vector<std::string> IniDocument::sectionNames() const
{
    std::vector<std::string> names;
    for (const std::string &line : m_lines) {
        const auto name = sectionOf(line);
        if (name && std::none_of(names.begin(), names.end(), [&](const std::string &n) { return sameName(n, *name); }))
            names.emplace_back(*name);
    }
    return names;
}

std::vector<std::string> IniDocument::keyNames(std::string_view section) const
{
    std::vector<std::string> names;
    const auto range = findSection(section);
    if (!range)
        return names;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        const auto k = keyOf(m_lines[i]);
        if (k && std::none_of(names.begin(), names.end(), [&](const std::string &n) { return sameName(n, k->key); }))
            names.emplace_back(k->key);
    }
    return names;
}

bool IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    if (!acceptableSection(section) || !acceptableKey(key) || hasLineBreak(value))
        return false;
    const auto range = findSection(section);
    if (!range) {
        if (!m_lines.empty() && !trimmed(m_lines.back()).empty())
            m_lines.emplace_back();
        m_lines.push_back("[" + std::string(section) + "]");
        m_lines.push_back(std::string(key) + "=" + std::string(value));
        return true;
    }
    if (const auto line = findKey(*range, key)) {
        const std::string spelling(keyOf(m_lines[*line])->key);
        m_lines[*line] = spelling + "=" + std::string(value);
        return true;
    }
    std::size_t at = range->header + 1;
    for (std::size_t i = range->header + 1; i < range->end; ++i)
        if (keyOf(m_lines[i]))
            at = i + 1;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), std::string(key) + "=" + std::string(value));
    return true;
}

bool IniDocument::removeKey(std::string_view section, std::string_view key)
{
    const auto range = findSection(section);
    if (!range)
        return false;
    const auto line = findKey(*range, key);
    if (!line)
        return false;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*line));
    return true;
}

bool IniDocument::removeSection(std::string_view section)
{
    bool removed = false;
    while (const auto range = findSection(section)) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(range->end));
        removed = true;
    }
    return removed;
}

} // namespace platform
