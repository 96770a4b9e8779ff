#pragma once
// String resources: the texts of a program, looked up by their resource id.
//
// Each program compiles in its German table (UTF-8 literals, as the sources are
// UTF-8); the edition and the firm row lay their own tables over it, each entry
// taking the place of the base entry of the same id. A program builds its table
// once at start and hands it on in its context.
//
//   static constexpr platform::StringResource kTexts[] = {{101, "Daten auslesen?"}};
//   platform::StringTable texts(kTexts);
//   texts.overlay(kDialNameEditionTexts);
//   QString caption = QString::fromStdString(texts.text(101));
//
// A missing id gives "" (as the system's loader leaves an empty buffer), and is
// recorded, and reported to the missing handler, so that a test fails on it
// instead of showing an empty box.

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct StringResource {
    unsigned id;
    const char *text; // UTF-8, static
};

class StringTable {
public:
    StringTable() = default;
    explicit StringTable(std::span<const StringResource> base);
    StringTable(const StringTable &other);
    StringTable &operator=(const StringTable &other);

    // Entries here replace the same ids' texts; new ids are added.
    void overlay(std::span<const StringResource> entries);

    bool contains(unsigned id) const;
    std::optional<std::string_view> find(unsigned id) const; // UTF-8

    // The text in UTF-8, for Qt.
    std::string text(unsigned id) const;
    // The text as Windows-1252 bytes, for the data model, files and frames.
    std::string bytes(unsigned id) const;

    // Ids asked for by text() or bytes() that the table lacks, in the order asked.
    std::vector<unsigned> missingIds() const;
    // Called with each missing id as it is asked for (tests fail from here).
    void setMissingHandler(std::function<void(unsigned id)> handler);

private:
    std::string_view lookup(unsigned id) const;

    std::map<unsigned, std::string_view> m_texts;
    std::function<void(unsigned)> m_onMissing;
    mutable std::mutex m_missingLock;
    mutable std::vector<unsigned> m_missing;
};

} // namespace platform
