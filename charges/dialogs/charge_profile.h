#pragma once
// The program's INI profile as the list dialogs read and write it. The program hands
// in its one writer; IniFileChargeProfile serves a profile file directly (tests, and
// until the program's own writer is wired).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace charges {

class ChargeProfile {
public:
    virtual ~ChargeProfile() = default;
    virtual std::string Read(std::string_view section, std::string_view key) = 0;
    // False when the value could not be stored.
    virtual bool Write(std::string_view section, std::string_view key, std::string_view value) = 0;
};

class IniFileChargeProfile final : public ChargeProfile {
public:
    explicit IniFileChargeProfile(std::filesystem::path file) : m_file(std::move(file)) {}
    std::string Read(std::string_view section, std::string_view key) override;
    bool Write(std::string_view section, std::string_view key, std::string_view value) override;

private:
    std::filesystem::path m_file;
};

// The values of prefix0, prefix1, ... up to the first empty one.
std::vector<std::string> ReadIndexedList(ChargeProfile &profile, std::string_view section, std::string_view prefix);
// Empties prefix0, ... up to the first empty one, then writes the entries in order.
bool WriteIndexedList(ChargeProfile &profile, std::string_view section, std::string_view prefix,
                      const std::vector<std::string> &entries);

} // namespace charges
