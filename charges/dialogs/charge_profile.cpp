/*
 * Keeps a list as numbered profile keys whose end is marked by the first empty value. An empty
 * entry therefore cuts the list short when it is read back.
 */
#include "charges/dialogs/charge_profile.h"

#include "platform/app_profile.h"

namespace charges {

namespace {
std::string IndexedKey(std::string_view prefix, std::size_t index) {
    return std::string(prefix) + std::to_string(index);
}
} // namespace

std::vector<std::string> ReadIndexedList(const platform::AppProfile &profile, std::string_view section,
                                         std::string_view prefix) {
    std::vector<std::string> entries;
    for (std::size_t i = 0;; ++i) {
        std::string value = profile.getString(section, IndexedKey(prefix, i));
        if (value.empty())
            return entries;
        entries.push_back(std::move(value));
    }
}

bool WriteIndexedList(platform::AppProfile &profile, std::string_view section, std::string_view prefix,
                      const std::vector<std::string> &entries) {
    bool ok = true;
    // Without this, a shorter list would keep its old tail: writing one entry over three would
    // leave numbers 1 and 2 to be read again.
    for (std::size_t i = 0; !profile.getString(section, IndexedKey(prefix, i)).empty(); ++i)
        if (!profile.writeString(section, IndexedKey(prefix, i), "")) {
            ok = false;
            break;
        }
    // The write stands before "&& ok", so later entries are still written after a failure.
    for (std::size_t i = 0; i < entries.size(); ++i)
        ok = profile.writeString(section, IndexedKey(prefix, i), entries[i]) && ok;
    return ok;
}

} // namespace charges
