/*
 * Checks that program settings behave the same in the registry and in an INI file, and that each
 * store keeps its expected raw form. The parameterized tests run once per store and also cover the
 * recent-file list, which is built on the same profile.
 */
#include "platform/app_profile.h"
#include "platform/files.h"
#include "platform/recent_files.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

using platform::AppProfile;

namespace {

// The same settings must behave alike in both stores.
class AppProfileStores : public ::testing::TestWithParam<bool> {
protected:
    // True picks the registry, false the INI file.
    AppProfile profile = GetParam() ? AppProfile::inRegistry("Dravo", "Configuration PABX")
                                    : AppProfile::inIniFile("Chargelog.ini");
};

TEST_P(AppProfileStores, StoresStringsNumbersAndBytes)
{
    // These reads expect the defaults, so the store must not yet hold any of these entries.
    EXPECT_EQ(profile.getInt("Screen", "X", 150), 150);
    EXPECT_EQ(profile.getString("Trans", "Media", "dflt"), "dflt");
    EXPECT_FALSE(profile.getBinary("Window", "Widths").has_value());

    // The explicit length keeps the zero bytes; without it the string would end after the first
    // byte.
    const std::string widths("\x64\x00\x00\x00\xff\x01\x00\x00", 8);
    ASSERT_TRUE(profile.writeInt("Screen", "X", -20));
    ASSERT_TRUE(profile.writeString("Trans", "Media", "CAPI"));
    ASSERT_TRUE(profile.writeBinary("Window", "Widths", widths));
    // Written as "Screen" and "X": names match whatever their case, and a negative number keeps
    // its sign.
    EXPECT_EQ(profile.getInt("screen", "x", 150), -20);
    EXPECT_EQ(profile.getString("Trans", "Media"), "CAPI");
    EXPECT_EQ(profile.getBinary("Window", "Widths"), widths);

    ASSERT_TRUE(profile.removeEntry("Trans", "Media"));
    EXPECT_EQ(profile.getString("Trans", "Media", "gone"), "gone");
    ASSERT_TRUE(profile.removeSection("Screen"));
    EXPECT_EQ(profile.getInt("Screen", "X", 1), 1);
    // Removing one section must leave the others alone.
    EXPECT_EQ(profile.getBinary("Window", "Widths"), widths);
}

// Tests are expanded when the run starts, so these two lines also cover the parameterized test
// further down.
INSTANTIATE_TEST_SUITE_P(Registry, AppProfileStores, ::testing::Values(true));
INSTANTIATE_TEST_SUITE_P(IniFile, AppProfileStores, ::testing::Values(false));

TEST(AppProfile, KeepsTheFrameworksFormsInEachStore)
{
    AppProfile reg = AppProfile::inRegistry("Dravo", "Configuration PABX");
    ASSERT_TRUE(reg.writeInt("Dialog", "RxAsk", 1));
    // The number must be a real DWORD under the user's Software key, not text.
    EXPECT_EQ(platform::registry::readDword(platform::RegistryRoot::CurrentUser,
                                            "Software\\Dravo\\Configuration PABX\\Dialog", "RxAsk"),
              1u);
    AppProfile ini = AppProfile::inIniFile("Chargelog.ini");
    ASSERT_TRUE(ini.writeBinary("Window", "Widths", std::string("\x12\xAB", 2)));
    ASSERT_TRUE(ini.writeInt("Window", "Left", 7));
    // Each byte becomes two letters counted from A, low half first: 0x12 gives 2 and 1, "CB", and
    // 0xAB gives 11 and 10, "LK".
    EXPECT_EQ(platform::readWholeFile("Chargelog.ini", 100).bytes, "[Window]\r\nWidths=CBLK\r\nLeft=7\r\n");
    // Three letters make one byte and a half, so the read must give nothing at all.
    ASSERT_TRUE(platform::saveFileAtomically("Chargelog.ini", "[Window]\r\nWidths=CBL\r\n"));
    EXPECT_FALSE(ini.getBinary("Window", "Widths").has_value()); // damaged: not half a value
}

} // namespace

namespace {

// The recent-file list every document program keeps: newest first, no name twice, a
// shorter list leaving no old entries behind, in either store.
TEST_P(AppProfileStores, RecentFilesKeepTheNewestFirstWithoutRepeats)
{
    std::vector<std::string> files;
    // The second "/a.cfg" moves that name to the front instead of adding it again: a, c, b. Then d
    // and e go in front, and b, now fifth, drops off the list of four.
    for (const char *path : {"/a.cfg", "/b.cfg", "/c.cfg", "/a.cfg", "/d.cfg", "/e.cfg"})
        platform::putRecentFileFirst(files, path, 4);
    EXPECT_EQ(files, (std::vector<std::string>{"/e.cfg", "/d.cfg", "/a.cfg", "/c.cfg"}));
    platform::writeRecentFiles(profile, files, 4);
    EXPECT_EQ(platform::readRecentFiles(profile, 4), files);

    platform::writeRecentFiles(profile, {"/only.cfg"}, 4);
    EXPECT_EQ(platform::readRecentFiles(profile, 4), std::vector<std::string>{"/only.cfg"});
    // The earlier list had a second entry, so an empty answer shows that the shorter write cleared
    // it.
    EXPECT_EQ(profile.getString(platform::kRecentFileSection, "File2"), "");
}

} // namespace
