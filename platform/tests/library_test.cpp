/*
 * Checks how a Windows-style library name becomes a Linux file name, how decorated symbol names
 * are reduced, and how loading, lookup and unloading behave. The loading test ties these together:
 * it asks for a DLL name and a decorated export and gets a callable function.
 */
#include "platform/library.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Library, NamesMapByRoleToOneLinuxName)
{
    struct Case {
        const char *name;
        LibraryRole role;
        const char *file;
    } cases[] = {
        {"LINKDRV.DLL", LibraryRole::Default, "liblinkdrv.so"},
        {"linkdrv.dll", LibraryRole::Default, "liblinkdrv.so"},
        {"LINKCFG.Dll", LibraryRole::Default, "liblinkcfg.so"},
        {"Pabxsvc.DLL", LibraryRole::Default, "libsvcclient.so"},
        {"SvcZelko.Dll", LibraryRole::Default, "libsvcclient.so"},
        {"SVCZELKO.DLL", LibraryRole::Default, "libsvcclient.so"},
        {"SvcKastrel.Dll", LibraryRole::Default, "libsvcclient.so"},
        {"Relaysvc.dll", LibraryRole::Default, "libsvcclient.so"},
        {"Comline.dll", LibraryRole::Default, "libcomline.so"},
        {"PortV24.Dll", LibraryRole::Default, "libportv24.so"},
        {"Pabxsvc.dll", LibraryRole::ServiceLibrary, "libpabxsvc.so"},
        {"C:\\Programme\\Isdnport.dll", LibraryRole::Default, "libisdnport.so"},
        {"../../etc/evil.dll", LibraryRole::Default, "libevil.so"},
        {"..", LibraryRole::Default, ""},
    };
    // The role decides for Pabxsvc.dll: libsvcclient.so by default, libpabxsvc.so as
    // ServiceLibrary. Folder parts are dropped for both kinds of slash, and ".." leaves no name,
    // so the result is empty.
    for (const auto &c : cases)
        EXPECT_EQ(canonicalLibraryName(c.name, c.role), c.file) << c.name;
}

// The leading underscore goes together with an @ and digits at the end; "_x@" has no digits and
// stays whole.
TEST(Library, SymbolsAreFoundWithoutWindowsDecorations)
{
    EXPECT_EQ(undecoratedSymbol("_Vemu2ConfigDialog@4"), "Vemu2ConfigDialog");
    EXPECT_EQ(undecoratedSymbol("VEMU2_OpenConnection"), "VEMU2_OpenConnection");
    EXPECT_EQ(undecoratedSymbol("_x@"), "_x@");
    EXPECT_EQ(undecoratedSymbol("QueryInterface"), "QueryInterface");
}

TEST(Library, LoadsFromTheProgramFolderAndCallsAnExport)
{
    Library lib;
    ASSERT_TRUE(lib.load("PabxTestLib.DLL")) << lib.lastError();
    auto dialog = lib.function<int (*)(unsigned)>("_Vemu2ConfigDialog@4");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog(41), 42);
    EXPECT_EQ(lib.symbol("NoSuchExport"), nullptr);
    EXPECT_FALSE(lib.lastError().empty());
    lib.unload();
    EXPECT_FALSE(lib.isLoaded());
}

TEST(Library, MissingLibrariesAndRelativePathsFailCleanly)
{
    Library lib;
    EXPECT_FALSE(lib.load("NOSUCH.DLL"));
    EXPECT_FALSE(lib.lastError().empty());
    // A bare file name is refused here, and a symbol lookup with nothing loaded gives null.
    EXPECT_FALSE(lib.loadPath("libpabxtestlib.so"));
    EXPECT_EQ(lib.symbol("Vemu2ConfigDialog"), nullptr);
}
