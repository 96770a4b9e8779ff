/*
 * Checks by a table of settings which spellings load a library and which are refused.
 */
#include "remote/resources/resource_library.h"

#include <gtest/gtest.h>

TEST(ResourceLibrary, ASettingNamesOneOfTheCompiledTables)
{
    // The refused names cover an empty base name, a doubled or foreign ending, folders in both
    // slash styles and near misses.
    const struct {
        const char *setting;
        const char *library; // nullptr: does not load
    } cases[] = {
        {"IPresEng.dll", "IPresEng"}, {"ipreseng", "IPresEng"},  {"PSresGer.dll", "PSresGer"},
        {"PSRESGER.DLL", "PSresGer"}, {"RSresGer.Dll", "RSresGer"}, {"Tlangde.dll", "Tlangde"},
        {"TLANGDE", "Tlangde"},       {"", nullptr},              {".dll", nullptr},
        {"Tlangde.dll.dll", nullptr}, {"Tlangde.so", nullptr},    {"/tmp/Tlangde.dll", nullptr},
        {"..\\IPresEng.dll", nullptr}, {"Tlangen.dll", nullptr},  {"IPresEng.dl", nullptr},
    };
    for (const auto &c : cases) {
        const auto library = remote::LoadResourceLibrary(c.setting);
        if (c.library) {
            // ASSERT leaves the test here, so an empty optional is not dereferenced below.
            ASSERT_TRUE(library.has_value()) << c.setting;
            EXPECT_EQ(library->name, c.library) << c.setting;
        } else {
            EXPECT_FALSE(library.has_value()) << c.setting;
        }
    }
}
