#pragma once
// "CountryN.dat", the data supplier's names of the international codes: a 32-bit
// word that is not used, then per code length L = 1, 2, ... a pair of 32-bit
// little-endian words (number of entries, file offset of the first entry); an
// entry is two zero-terminated texts, the code's digits and the country's name.
// Index pairs and entries that lie outside the file are ignored.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lcr {

class CountryNames {
public:
    CountryNames() = default; // no file: no names
    explicit CountryNames(std::string contents) : m_contents(std::move(contents)), m_present(true) {}

    // Reads the file whole; a missing or unreadable file gives no names.
    static CountryNames Load(const std::filesystem::path &file);

    bool present() const { return m_present; }
    // The name of the first entry for codes of digits.size() digits whose code text
    // equals digits.
    std::optional<std::string_view> Find(std::string_view digits) const;

private:
    std::string m_contents;
    bool m_present = false;
};

} // namespace lcr
