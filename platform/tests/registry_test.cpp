/*
 * Writes typed values through the registry functions and reads them back, for the user's and the
 * machine's root. Each root is one INI file, with key paths as section names and each value stored
 * as text behind a type prefix such as dword: or sz:. Several cases compare complete name lists or
 * whole files and use the same key, so they hold only when a case starts without registry files.
 */
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace platform;
namespace reg = platform::registry;

namespace {

constexpr auto HKCU = RegistryRoot::CurrentUser;
constexpr auto HKLM = RegistryRoot::LocalMachine;
constexpr const char *kTrans = "Software\\Dravo\\Configuration PABX\\Trans";

TEST(Registry, KeepsEachTypeAndEachByte)
{
    // This holds the null byte, both line end characters, '=' and '%', none of which may break the
    // line-based file or be lost.
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += static_cast<char>(b);
    // Empty strings, empty binary data and the number 0 are values of their own and must not read
    // as missing. The binary sample gives its length because its first byte is null and would
    // otherwise end it.
    const RegistryValue values[] = {
        RegistryValue::string("Pabxsvc.dll"),
        RegistryValue::string("  blanks, 100% = \"quoted\" [x] ;c \\ "),
        RegistryValue::string(everyByte),
        RegistryValue::string(""),
        RegistryValue::number(0),
        RegistryValue::number(0xFFFFFFFF),
        RegistryValue::binary(std::string("\x00\x01\xff", 3)),
        RegistryValue::binary(""),
    };
    int i = 0;
    for (const RegistryValue &v : values) {
        const std::string name = "Value " + std::to_string(i++);
        ASSERT_TRUE(reg::write(HKCU, kTrans, name, v)) << name;
        EXPECT_EQ(reg::read(HKCU, kTrans, name), v) << name;
    }
    // Odd names survive too.
    for (const char *name : {"", "@", "a=b", "[x", ";y", " lead", "100%"}) {
        // Written as they are, these names would be taken for a header or a comment, be split at
        // '=', or lose a blank.
        ASSERT_TRUE(reg::write(HKLM, "Software\\Dravo\\Marvik\\Services", name, RegistryValue::number(7)));
        EXPECT_EQ(reg::readDword(HKLM, "Software\\Dravo\\Marvik\\Services", name), 7u) << name;
    }
    // All seven come back in the order of writing, so none has replaced another, not even the
    // empty name and "@".
    EXPECT_EQ(reg::valueNames(HKLM, "Software\\Dravo\\Marvik\\Services"),
              (std::vector<std::string>{"", "@", "a=b", "[x", ";y", " lead", "100%"}));
}

TEST(Registry, ReadsByTypeAndIgnoresCase)
{
    ASSERT_TRUE(reg::write(HKCU, kTrans, "Media", RegistryValue::number(2)));
    ASSERT_TRUE(reg::write(HKCU, kTrans, "SvcDlg", RegistryValue::string("1")));
    // Backslashes at either end of a path do not count, and case is ignored in both the path and
    // the name.
    EXPECT_EQ(reg::readDword(HKCU, "\\software\\DRAVO\\configuration pabx\\trans\\", "MEDIA"), 2u);
    // A reader for one type does not convert the other: the string "1" is not returned as a
    // number.
    EXPECT_FALSE(reg::readString(HKCU, kTrans, "Media").has_value());
    EXPECT_FALSE(reg::readDword(HKCU, kTrans, "SvcDlg").has_value());
    EXPECT_FALSE(reg::read(HKCU, kTrans, "Missing").has_value());
    EXPECT_FALSE(reg::read(HKLM, kTrans, "Media").has_value()); // roots are apart
    // Another spelling updates the existing value, and the list keeps the name as it was first
    // written.
    ASSERT_TRUE(reg::write(HKCU, kTrans, "media", RegistryValue::number(3)));
    EXPECT_EQ(reg::valueNames(HKCU, kTrans), (std::vector<std::string>{"Media", "SvcDlg"}));
    EXPECT_EQ(reg::readDword(HKCU, kTrans, "Media"), 3u);
}

TEST(Registry, KeysHaveSubKeysAndGoWithThem)
{
    ASSERT_TRUE(reg::write(HKCU, kTrans, "Media", RegistryValue::number(2)));
    ASSERT_TRUE(reg::write(HKCU, "Software\\Dravo\\Configuration PABX\\Screen", "X", RegistryValue::number(1)));
    // A key can exist without values. Its parent, CAPI control, is never created by itself but
    // counts as a key because of it.
    ASSERT_TRUE(reg::createKey(HKCU, "Software\\Dravo\\CAPI control\\Debug"));
    EXPECT_TRUE(reg::keyExists(HKCU, "Software\\Dravo"));
    EXPECT_TRUE(reg::keyExists(HKCU, "software\\dravo\\capi control\\debug"));
    // Paths are compared by whole parts, so the beginning of a name is no key.
    EXPECT_FALSE(reg::keyExists(HKCU, "Software\\Drav"));
    // Only the next level is listed, each name once, in the order of creation.
    EXPECT_EQ(reg::subKeyNames(HKCU, "Software\\Dravo"),
              (std::vector<std::string>{"Configuration PABX", "CAPI control"}));
    EXPECT_EQ(reg::subKeyNames(HKCU, "Software\\Dravo\\Configuration PABX"),
              (std::vector<std::string>{"Trans", "Screen"}));

    // The key goes with everything below it, here Trans and Screen, while its neighbour stays.
    ASSERT_TRUE(reg::deleteKey(HKCU, "software\\dravo\\configuration pabx"));
    EXPECT_FALSE(reg::keyExists(HKCU, kTrans));
    EXPECT_TRUE(reg::keyExists(HKCU, "Software\\Dravo\\CAPI control\\Debug"));
    ASSERT_TRUE(reg::write(HKCU, kTrans, "A", RegistryValue::number(1)));
    ASSERT_TRUE(reg::deleteValue(HKCU, kTrans, "a"));
    // Deleting a value that is not there succeeds, since the wanted state is already reached.
    EXPECT_TRUE(reg::deleteValue(HKCU, kTrans, "never there"));
    EXPECT_TRUE(reg::valueNames(HKCU, kTrans).empty());
    // A path of backslashes alone names no key, and a value cannot be stored without one.
    EXPECT_FALSE(reg::write(HKCU, "\\", "x", RegistryValue::number(1)));
}

TEST(Registry, FilesLiveInTheirFoldersWithPrivateUserFile)
{
    ASSERT_TRUE(reg::write(HKCU, kTrans, "Media", RegistryValue::number(42)));
    ASSERT_TRUE(reg::write(HKLM, "SOFTWARE\\Dravo\\Dravo TK-Anlage", "Link", RegistryValue::string("COM1")));
    EXPECT_EQ(reg::fileOf(HKCU), configFolder() / "registry.ini");
    EXPECT_EQ(reg::fileOf(HKLM), machineFolder() / "registry.ini");
    // Numbers are stored as eight hexadecimal digits: 42 becomes 0000002A.
    EXPECT_EQ(readWholeFile(reg::fileOf(HKCU), 1000).bytes,
              "[Software\\Dravo\\Configuration PABX\\Trans]\r\nMedia=dword:0000002A\r\n");
    EXPECT_EQ(readWholeFile(reg::fileOf(HKLM), 1000).bytes, "[SOFTWARE\\Dravo\\Dravo TK-Anlage]\r\nLink=sz:COM1\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(reg::fileOf(HKCU).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Registry, AFailedWriteSaysSoAndKeepsTheOldValues)
{
    ASSERT_TRUE(reg::write(HKCU, kTrans, "Media", RegistryValue::number(1)));
    ASSERT_TRUE(reg::write(HKCU, "Software\\Other", "x", RegistryValue::number(1)));
    {
        ScopedWriteFunction full([](int, const char *, std::size_t) -> long {
            errno = ENOSPC;
            return -1;
        });
        // Changing and deleting both have to save the file, so both must report the failure and
        // leave the old file in place.
        EXPECT_FALSE(reg::write(HKCU, kTrans, "Media", RegistryValue::number(2)));
        EXPECT_FALSE(reg::deleteKey(HKCU, kTrans));
    }
    EXPECT_EQ(reg::readDword(HKCU, kTrans, "Media"), 1u);
    // A damaged value reads as missing instead of as a wrong value.
    ASSERT_TRUE(saveFileAtomically(reg::fileOf(HKCU), "[K]\r\na=dword:xyz\r\nb=hex:0\r\nc=sz:%4\r\nd=what\r\n"));
    // In turn: no hexadecimal number, half a byte, an escape cut short, and no type prefix at all.
    for (const char *name : {"a", "b", "c", "d"})
        EXPECT_FALSE(reg::read(HKCU, "K", name).has_value()) << name;
}

TEST(Registry, WritersAtOnceLoseNothing)
{
    // The 40 names, v0 to v39, are all different, so the count is right only if no writer
    // overwrote another's work. That needs each write to keep the others out from loading the file
    // to saving it.
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < 10; ++i)
                reg::write(HKCU, kTrans, "v" + std::to_string(t * 10 + i), RegistryValue::number(i));
        });
    for (auto &w : writers)
        w.join();
    EXPECT_EQ(reg::valueNames(HKCU, kTrans).size(), 40u);
}

} // namespace
