/*
 * Checks the default column widths made from titles, and the way of stored widths through the
 * registry. The second test needs the key to be absent at its start and creates it midway.
 */
#include <gtest/gtest.h>

#include "lcr/pages/column_setting.h"
#include "platform/registry.h"
#include "ui/column_widths.h"

namespace lcr {
namespace {

using platform::RegistryRoot;
constexpr const char *kKey = "Software\\Dravo\\Tarifload\\Window";

TEST(ColumnSetting, TitleWidthsCountCharactersOfTheTitle) {
    // Each title gets room for two more characters: (3 + 2) * 7 = 35. The ü counts once despite
    // its two UTF-8 bytes, so (8 + 2) * 7 = 70.
    EXPECT_EQ(TitleWidths({"Ort", "Gebühr 1", ""}, 7), (std::vector<int>{35, 70, 14}));
}

TEST(ColumnSetting, StoredWidthsOfTheWrongSizeFallBackAndLargeOnesAreCapped) {
    const ColumnWidthSetting setting("Tarifload", kProviderSelectColumns);
    const std::vector<int> fallback = {10, 20, 30, 40, 50, 60, 70};
    EXPECT_EQ(setting.Read(fallback), fallback);
    EXPECT_FALSE(setting.Write({1, 2, 3, 4, 5, 6, 7})); // the key is never created
    EXPECT_FALSE(platform::registry::keyExists(RegistryRoot::CurrentUser, kKey));

    ASSERT_TRUE(platform::registry::createKey(RegistryRoot::CurrentUser, kKey));
    ASSERT_TRUE(setting.Write({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(setting.Read(fallback), fallback); // 24 bytes where 28 are due
    ASSERT_TRUE(setting.Write({5000, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(setting.Read(fallback), (std::vector<int>{1024, 2, 3, 4, 5, 6, 7}));
}

} // namespace
} // namespace lcr
