// The registry stand-in over a file it did not write: every value it reads can be written
// back under the same key and name and reads back equal, and writing one value changes no
// other value that could be read before.

#include "fuzz_check.h"
#include "fuzz_world.h"

#include "platform/files.h"
#include "platform/registry.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Values = std::map<std::pair<std::string, std::string>, platform::RegistryValue>;

constexpr auto kRoot = platform::RegistryRoot::CurrentUser;

// Every value under the key and its sub-keys (bounded, so a deep file stays quick).
void Collect(const std::string &key, int depth, Values &out)
{
    for (const std::string &name : platform::registry::valueNames(kRoot, key))
        if (auto value = platform::registry::read(kRoot, key, name))
            out.emplace(std::make_pair(key, name), *value);
    if (depth == 0)
        return;
    for (const std::string &sub : platform::registry::subKeyNames(kRoot, key))
        Collect(key.empty() ? sub : key + "\\" + sub, depth - 1, out);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::EnterOwnWorld();
    std::filesystem::create_directories(platform::registry::fileOf(kRoot).parent_path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto file = platform::registry::fileOf(kRoot);
    if (!platform::saveFileAtomically(file, std::string_view(reinterpret_cast<const char *>(data), size)))
        return 0;
    Values before;
    Collect("", 3, before);
    if (before.empty())
        return 0;
    // Write the first value back as it was read: nothing may change.
    const auto &[where, value] = *before.begin();
    if (!platform::registry::write(kRoot, where.first, where.second, value))
        return 0;
    Values after;
    Collect("", 3, after);
    for (const auto &[place, old] : before) {
        const auto found = after.find(place);
        FUZZ_CHECK(found != after.end());
        FUZZ_CHECK(found->second == old);
    }
    return 0;
}
