#pragma once
// Whether a saved document holds what a hand-written expectation (tests/fixtures/) says: every
// key of the fixture must stand in the document with the fixture's value. The fixture is UTF-8;
// documents hold Windows-1252.

#include "platform/ini.h"
#include "platform/text.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace protocol::testing {

inline std::string ReadWholeFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The keys that differ, one a line; empty when the document holds the fixture ("no fixture"
// when the fixture has no section).
inline std::string DocumentMismatches(const std::filesystem::path &document, const std::filesystem::path &fixture)
{
    const auto saved = platform::IniDocument::parse(ReadWholeFile(document));
    const auto expected = platform::IniDocument::parse(platform::utf8ToCp1252(ReadWholeFile(fixture)));
    if (expected.sectionNames().empty())
        return "no fixture " + fixture.string();
    std::string wrong;
    for (const std::string &section : expected.sectionNames())
        for (const std::string &key : expected.keyNames(section)) {
            const auto want = expected.value(section, key);
            const auto got = saved.value(section, key);
            if (got != want)
                wrong += "[" + section + "] " + key + ": " + platform::cp1252ToUtf8(got.value_or("(missing)")) +
                         ", expected " + platform::cp1252ToUtf8(*want) + "\n";
        }
    return wrong;
}

} // namespace protocol::testing
