/*
 * Checks how INI text is read and changed, both as a file through the profile functions and in
 * memory through IniDocument. Each fixture case starts from a newly written win.ini full of
 * awkward lines, such as repeated keys, open quotes and an unclosed header. Reads show which line
 * wins and how its value is trimmed, cut or turned into a number. Writes are compared as whole
 * files, so a change to a line that should have stayed shows up as well.
 */
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>

using namespace platform;

namespace {

// Most lines end in CRLF and two in LF, on purpose. The write test repeats nearly all of this text
// as its expected result, so a line changed here has to change there too.
const char *const kWinIni = "; a comment line\r\n"
                            "orphan=before any section\r\n"
                            "[Tk-Anlage]\r\n"
                            "  Status =  ok  \r\n"
                            "status=second, never seen\r\n"
                            "Quoted=\"  kept blanks \"\r\n"
                            "Single='x'\r\n"
                            "Half=\"open\r\n"
                            "Empty=\r\n"
                            "NoEquals\r\n"
                            ";Commented=1\r\n"
                            "Eq=a=b\r\n"
                            "Number=  -42xyz\r\n"
                            "Hex=0x1F\r\n"
                            "Huge=99999999999\r\n"
                            "Word=abc\r\n"
                            "[ Spaced ]\n"
                            "k=lf line\n"
                            "[tk-anlage]\r\n"
                            "Late=duplicate section, never seen\r\n"
                            "[Open\r\n"
                            "x=unclosed header\r\n";

class Profile : public ::testing::Test {
protected:
    // Writing the file anew before each case lets a case change it without affecting the next.
    void SetUp() override { ASSERT_TRUE(saveFileAtomically(file, kWinIni)); }
    // The default is a text that no key holds, so a missing key can be told from one with an empty
    // value.
    std::string read(std::string_view section, std::string_view key, std::size_t size = 4096)
    {
        return profileString(file, section, key, "<default>", size);
    }
    std::string contents() { return readWholeFile(file, 1 << 20).bytes; }
    const std::string file = "win.ini";
};

TEST_F(Profile, ReadsByTheWindowsRules)
{
    struct Case {
        const char *section;
        const char *key;
        const char *expected;
    };
    // A line without '=' is no key, and a line starting with ';' is a comment even when asked for
    // by its full name. A quote without its partner stays in the value. A header without ']' still
    // opens its section.
    const Case cases[] = {
        {"Tk-Anlage", "Status", "ok"},               // blanks trimmed, first match wins
        {"TK-ANLAGE", "STATUS", "ok"},               // names ignore case
        {"Tk-Anlage", "Quoted", "  kept blanks "},  // a pair of quotes goes
        {"Tk-Anlage", "Single", "x"},
        {"Tk-Anlage", "Half", "\"open"},
        {"Tk-Anlage", "Empty", ""},
        {"Tk-Anlage", "NoEquals", "<default>"},
        {"Tk-Anlage", ";Commented", "<default>"},
        {"Tk-Anlage", "Eq", "a=b"},                  // the first '=' splits
        {"Tk-Anlage", "Late", "<default>"},          // duplicate section unseen
        {"Tk-Anlage", "orphan", "<default>"},
        {"Spaced", "k", "lf line"},                  // LF lines, blanks in header
        {"Open", "x", "unclosed header"},
        {"Missing", "Status", "<default>"},
        {"Tk-Anlage", "Missing", "<default>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(read(c.section, c.key), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(profileString("no-such.ini", "Tk-Anlage", "Status", "dflt"), "dflt");
}

TEST_F(Profile, CutsValuesAndDefaultsToTheBuffer)
{
    // The size counts a closing null as in a C buffer: 5 leaves room for the four characters "lf
    // l", and 1 for none. A size of 0 also gives an empty text.
    EXPECT_EQ(read("Spaced", "k", 5), "lf l");
    EXPECT_EQ(read("Spaced", "k", 1), "");
    EXPECT_EQ(read("Spaced", "k", 0), "");
    // The default passes through the same cut, "long default" becoming "long", and loses its
    // trailing blanks.
    EXPECT_EQ(profileString(file, "Tk-Anlage", "Missing", "long default", 5), "long");
    EXPECT_EQ(profileString(file, "Tk-Anlage", "Missing", "trailing   "), "trailing");
}

TEST_F(Profile, ReadsNumbersLikeTheIntFunction)
{
    // Reading stops at the first character that is no digit, so "-42xyz" gives -42, and 0x1F gives
    // 31. Too large a number is held at INT_MAX. A word gives 0 because the key exists, while an
    // empty or missing value gives the default 7.
    EXPECT_EQ(profileInt(file, "Tk-Anlage", "Number", 7), -42);
    EXPECT_EQ(profileInt(file, "Tk-Anlage", "Hex", 7), 31);
    EXPECT_EQ(profileInt(file, "Tk-Anlage", "Huge", 7), INT_MAX);
    EXPECT_EQ(profileInt(file, "Tk-Anlage", "Word", 7), 0);
    EXPECT_EQ(profileInt(file, "Tk-Anlage", "Empty", 7), 7);
    EXPECT_EQ(profileInt(file, "Tk-Anlage", "Missing", 7), 7);
}

TEST_F(Profile, WritesInPlaceAndKeepsEverythingElse)
{
    // The first matching line is replaced and keeps the spelling of its key, Status, not that of
    // the call. Its outer blanks go, and the second status line stays as it was.
    ASSERT_TRUE(writeProfileString(file, "tk-anlage", "STATUS", "done"));
    // A new key goes to the end of the first section of that name, not into the later [tk-anlage],
    // where no read would find it.
    ASSERT_TRUE(writeProfileString(file, "Tk-Anlage", "New", "1"));
    ASSERT_TRUE(writeProfileString(file, "Spaced", "k2", "2"));
    // Without a key the whole section goes, header and lines.
    ASSERT_TRUE(writeProfileString(file, "Open", std::nullopt, std::nullopt));
    ASSERT_TRUE(writeProfileString(file, "Brand new", "a", "b"));
    // A key without a value means that its line is removed, which differs from writing an empty
    // value.
    ASSERT_TRUE(writeProfileString(file, "Tk-Anlage", "Word", std::nullopt));
    // The two LF lines come out with CRLF like the rest of the file, and a blank line is put
    // before the new section.
    EXPECT_EQ(contents(), "; a comment line\r\n"
                          "orphan=before any section\r\n"
                          "[Tk-Anlage]\r\n"
                          "Status=done\r\n"
                          "status=second, never seen\r\n"
                          "Quoted=\"  kept blanks \"\r\n"
                          "Single='x'\r\n"
                          "Half=\"open\r\n"
                          "Empty=\r\n"
                          "NoEquals\r\n"
                          ";Commented=1\r\n"
                          "Eq=a=b\r\n"
                          "Number=  -42xyz\r\n"
                          "Hex=0x1F\r\n"
                          "Huge=99999999999\r\n"
                          "New=1\r\n"
                          "[ Spaced ]\r\n"
                          "k=lf line\r\n"
                          "k2=2\r\n"
                          "[tk-anlage]\r\n"
                          "Late=duplicate section, never seen\r\n"
                          "\r\n"
                          "[Brand new]\r\n"
                          "a=b\r\n");
    EXPECT_EQ(read("Tk-Anlage", "status"), "done");
}

TEST_F(Profile, CreatesAMissingFileAndKeepsLfFilesLf)
{
    // A file that did not exist gets CRLF line ends.
    ASSERT_TRUE(writeProfileString("new.ini", "Trans", "Media", "0"));
    EXPECT_EQ(readWholeFile("new.ini", 100).bytes, "[Trans]\r\nMedia=0\r\n");
    ASSERT_TRUE(saveFileAtomically("lf.ini", "[A]\nx=1\n"));
    ASSERT_TRUE(writeProfileString("lf.ini", "A", "y", "2"));
    EXPECT_EQ(readWholeFile("lf.ini", 100).bytes, "[A]\nx=1\ny=2\n");
    // Removing what is not there creates nothing.
    EXPECT_TRUE(writeProfileString("none.ini", "A", "x", std::nullopt));
    EXPECT_FALSE(fileSize("none.ini").has_value());
}

TEST_F(Profile, RefusesWhatCouldNotBeReadBackAndReportsAFailedSave)
{
    const std::string before = contents();
    // Each of these would be read back as something else: a line break splits the value into two
    // lines, '=' ends the key early, ']' ends the header early, and '[' at the start turns the key
    // into a header.
    EXPECT_FALSE(writeProfileString(file, "Tk-Anlage", "k", "two\r\nlines"));
    EXPECT_FALSE(writeProfileString(file, "Tk-Anlage", "a=b", "v"));
    EXPECT_FALSE(writeProfileString(file, "Tk-Anlage", "", "v"));
    EXPECT_FALSE(writeProfileString(file, "Tk]", "k", "v"));
    EXPECT_FALSE(writeProfileString(file, "Tk-Anlage", "[k", "v"));
    {
        // Stands in for the system write until the block ends and fails as a full disk does.
        ScopedWriteFunction full([](int, const char *, std::size_t) -> long {
            errno = ENOSPC;
            return -1;
        });
        EXPECT_FALSE(writeProfileString(file, "Tk-Anlage", "Status", "lost"));
    }
    // Neither the refused calls nor the failed save may have touched a byte.
    EXPECT_EQ(contents(), before);
}

// Every line end ends a line, a bare CR too (also after a last line without LF), and a text
// that is written again keeps the line ends it had.
TEST(IniDocument, EveryLineEndEndsALineAndTheTextKeepsItsStyle)
{
    struct Case {
        const char *text;
        const char *written; // after setting [A] y=2
    };
    // One style is used for the whole text when it is written: CRLF if it occurs anywhere,
    // otherwise LF if it occurs, otherwise CR. So "[A]\nx=v\r\r\n" is written with CRLF although
    // its first line ends in LF. That text also ends in a blank line, and the new key goes before
    // it.
    const Case cases[] = {
        {"[A]\nx=v\r", "[A]\nx=v\ny=2\n"},
        {"[A]\r\nx=v\r", "[A]\r\nx=v\r\ny=2\r\n"},
        {"[A]\rx=v\r", "[A]\rx=v\ry=2\r"},
        {"[A]\rx=v", "[A]\rx=v\ry=2\r"},
        {"[A]\nx=v", "[A]\nx=v\ny=2\n"},
        {"[A]\r\nx=v\n", "[A]\r\nx=v\r\ny=2\r\n"},
        {"[A]\n\rx=v\n", "[A]\n\nx=v\ny=2\n"},
        {"[A]\nx=v\r\r\n", "[A]\r\nx=v\r\ny=2\r\n\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        IniDocument doc = IniDocument::parse(c.text);
        EXPECT_EQ(doc.value("A", "x"), "v");
        ASSERT_TRUE(doc.setValue("A", "y", "2"));
        EXPECT_EQ(doc.text(), c.written);
        // A second parse has to give the same values and the same text, so that repeated saving
        // does not keep changing the file.
        const IniDocument again = IniDocument::parse(doc.text());
        EXPECT_EQ(again.value("A", "x"), "v");
        EXPECT_EQ(again.value("A", "y"), "2");
        EXPECT_EQ(again.text(), doc.text());
    }
}

TEST(IniDocument, ListsSectionsAndKeysOnceInFileOrder)
{
    // [b] is the same section as [B], so it is not listed again and its key q stays unseen. Z
    // repeats z, and ;c is a comment. [A] has no keys but still counts as a section.
    const IniDocument doc = IniDocument::parse("[B]\nz=1\n;c=0\na=2\nZ=3\n[A]\n[b]\nq=4\n");
    EXPECT_EQ(doc.sectionNames(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(doc.keyNames("b"), (std::vector<std::string>{"z", "a"}));
    EXPECT_TRUE(doc.keyNames("A").empty());
    EXPECT_TRUE(doc.hasSection("a"));
}

} // namespace
