// The INI engine: whatever text it reads, writing it out and reading it again keeps every
// section, key and value; a value set is read back as set and changes no other value.

#include "fuzz_check.h"
#include "platform/ini.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

void ExpectSameValues(const platform::IniDocument &a, const platform::IniDocument &b)
{
    FUZZ_CHECK(a.sectionNames() == b.sectionNames());
    for (const std::string &section : a.sectionNames()) {
        FUZZ_CHECK(a.keyNames(section) == b.keyNames(section));
        for (const std::string &key : a.keyNames(section))
            FUZZ_CHECK(a.value(section, key) == b.value(section, key));
    }
}

// Names compare without regard to ASCII letter case.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const platform::IniDocument doc = platform::IniDocument::parse(text);
    const platform::IniDocument again = platform::IniDocument::parse(doc.text());
    ExpectSameValues(doc, again);
    FUZZ_CHECK(again.text() == doc.text());

    // The last line, split at its first '=', as a key and value to set in the first section.
    const auto sections = doc.sectionNames();
    const std::string section = sections.empty() ? "Fuzz" : sections.front();
    const std::size_t lineStart = text.find_last_of("\r\n");
    const std::string_view last = lineStart == std::string_view::npos ? text : text.substr(lineStart + 1);
    const std::size_t eq = last.find('=');
    const std::string key(eq == std::string_view::npos ? last : last.substr(0, eq));
    const std::string value(eq == std::string_view::npos ? std::string_view() : last.substr(eq + 1));
    platform::IniDocument edited = doc;
    if (!edited.setValue(section, key, value)) {
        FUZZ_CHECK(edited.text() == doc.text());
        return 0;
    }
    const platform::IniDocument reread = platform::IniDocument::parse(edited.text());
    const std::optional<std::string> got = reread.value(section, key);
    FUZZ_CHECK(got.has_value());
    // Reading trims blanks and a pair of quotes; the value set is what reading makes of it.
    const platform::IniDocument expected = platform::IniDocument::parse("[s]\nk=" + value + "\n");
    FUZZ_CHECK(got == expected.value("s", "k"));
    for (const std::string &s : doc.sectionNames())
        for (const std::string &k : doc.keyNames(s))
            if (!(SameName(s, section) && SameName(k, key)))
                FUZZ_CHECK(reread.value(s, k) == doc.value(s, k));
    return 0;
}
