#include "charges/dialogs/charge_profile.h"

#include "platform/profile.h"

namespace charges {

std::string IniFileChargeProfile::Read(std::string_view section, std::string_view key) {
    return platform::profileString(m_file, section, key, "");
}

bool IniFileChargeProfile::Write(std::string_view section, std::string_view key, std::string_view value) {
    return platform::writeProfileString(m_file, section, key, value);
}

namespace {
std::string IndexedKey(std::string_view prefix, std::size_t index) {
    return std::string(prefix) + std::to_string(index);
}
} // namespace

std::vector<std::string> ReadIndexedList(ChargeProfile &profile, std::string_view section, std::string_view prefix) {
    std::vector<std::string> entries;
    for (std::size_t i = 0;; ++i) {
        std::string value = profile.Read(section, IndexedKey(prefix, i));
        if (value.empty())
            return entries;
        entries.push_back(std::move(value));
    }
}

bool WriteIndexedList(ChargeProfile &profile, std::string_view section, std::string_view prefix,
                      const std::vector<std::string> &entries) {
    bool ok = true;
    for (std::size_t i = 0; !profile.Read(section, IndexedKey(prefix, i)).empty(); ++i)
        if (!profile.Write(section, IndexedKey(prefix, i), "")) {
            ok = false;
            break;
        }
    for (std::size_t i = 0; i < entries.size(); ++i)
        ok = profile.Write(section, IndexedKey(prefix, i), entries[i]) && ok;
    return ok;
}

} // namespace charges
