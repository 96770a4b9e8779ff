#pragma once
// An INI text in memory, read and edited by the rules of the Windows profile
// functions, keeping every line it does not change (comments, order, blanks).
//
// Reading rules:
//  - Lines end in LF, CR LF or a bare CR; a final line without an end counts too.
//  - A line whose first non-blank byte is '[' starts a section; the name runs to
//    the next ']' (or the end of the line) with blanks around it trimmed.
//  - A line whose first non-blank byte is ';' is a comment.
//  - Any other line with a '=' is a key: the key is the text before the first '=',
//    the value the text after it, both with blanks (space, tab) trimmed. A value
//    enclosed in a pair of the same quotes (" or ') loses them. Lines without '='
//    and lines before the first section are not keys.
//  - Section and key names compare without regard to ASCII letter case.
//  - First match wins: a look-up searches the first section of the name only, and
//    in it the first key of the name; later duplicates are never seen.
//
// Editing rules:
//  - Setting a key replaces the first match's line with "key=value" (the key keeps
//    its spelling in the file), or adds the line after the last key of the first
//    section of that name, or adds the section at the end (after an empty line).
//  - The text keeps its line ends: CR LF when any line ended so (or none had an
//    end), else LF when any line ended in LF, else CR; the text is written with
//    that one line end throughout.
//  - Names with a line break, a section name with ']', a key with '=' or a leading
//    '[' or ';', an empty key or a value with a line break are refused: they could
//    not be read back.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniDocument {
public:
    IniDocument() = default;
    static IniDocument parse(std::string_view text);
    std::string text() const;

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    bool hasSection(std::string_view section) const;
    std::vector<std::string> sectionNames() const; // first occurrence of each, in file order
    std::vector<std::string> keyNames(std::string_view section) const; // first occurrence of each

    // False (and nothing changed) when a name or the value is refused.
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    // True when there was something to remove.
    bool removeKey(std::string_view section, std::string_view key);
    bool removeSection(std::string_view section); // every section of that name

private:
    struct Range {
        std::size_t header; // line of "[name]"
        std::size_t end;    // one past the section's last line
    };
    std::optional<Range> findSection(std::string_view section) const;
    std::optional<std::size_t> findKey(const Range &range, std::string_view key) const;

    std::vector<std::string> m_lines;
    const char *m_lineEnd = "\r\n";
};

} // namespace platform
