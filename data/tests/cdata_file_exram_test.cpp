/*
 * Tests the document file class by writing small files into the working directory, opening them
 * and comparing values, return codes, traces and raw bytes. The reading tests share a fixture that
 * loads given bytes and reads them either by section name or through a section place found first.
 * Further tests cover writing, refused files, failed saves, file names and foreign ini files, and
 * the last two check the short copy and compare helpers. Many use the same file name, so each
 * writes its own content before reading.
 */
#include "data/cdata_file_exram.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "trace_capture.h"

namespace {

std::string ReadAll(const std::string &path)
{
    // Binary mode keeps CR and LF as they are, which the byte comparisons below depend on.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string &path, const std::string &bytes)
{
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before a test opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A document opened for reading from the given bytes.
struct CData_FileExRamRead : ::testing::Test {
    CData_FileExRam file{"doc.elg"};
    void Load(const std::string &bytes)
    {
        WriteAll("doc.elg", bytes);
        // A failed assertion here leaves only Load, not the test that called it.
        ASSERT_EQ(file.Open(1), 1);
    }
    // Key k of the section as a record reads it: its place found first ("missing" when
    // the section is not there).
    std::string ReadRecord(std::string_view section)
    {
        // Goes through the place overload, whereas Get below names the section on each call. Both
        // use the default "dflt", so "missing" can only mean that the section was not found.
        const CData_FileExRam::SectionPlace place = file.FindPlace(section);
        std::string_view value = "missing";
        if (place.found)
            file.GetString(place, section, "k", "dflt", &value, 30);
        return std::string(value);
    }
    std::string Get(const std::string &section, const std::string &key, int *found = nullptr)
    {
        char buf[256];
        int r = file.GetString(section, key, "dflt", buf, sizeof buf);
        if (found)
            *found = r;
        return buf;
    }
};

} // namespace

TEST(CData_FileExRam, WritesHeadersOnEverySectionChangeWithCrLf)
{
    CData_FileExRam file("doc.elg");
    ASSERT_EQ(file.Open(0), 1);
    file.PutString("A", "k1", "v1");
    file.PutString("A", "k2", "v2");
    file.PutString("B", "x", "1");
    // Going back to A writes a second [A] header, as the writer compares only with the section it
    // is in and does not merge.
    file.PutString("A", "k3", "3");
    ASSERT_EQ(file.Close(), 1);
    EXPECT_EQ(ReadAll("doc.elg"), "\r\n[A]\r\nk1=v1\r\nk2=v2\r\n\r\n[B]\r\nx=1\r\n\r\n[A]\r\nk3=3\r\n");
}

TEST(CData_FileExRam, AValueIsCutWhereItWouldForgeALineOrSection)
{
    CData_FileExRam file("doc.elg");
    ASSERT_EQ(file.Open(0), 1);
    // The reader takes "]" as the end of a line. Uncut, this value would put a line sMsnExt=0190
    // ahead of the real one below, and the reader would find that first.
    file.PutString("S", "sName", "X]sMsnExt=0190");
    file.PutString("S", "sNote", "one\r\n[Evil]\r\nk=v");
    file.PutString("S", "sMsnExt", "123");
    ASSERT_EQ(file.Close(), 1);
    EXPECT_EQ(ReadAll("doc.elg"), "\r\n[S]\r\nsName=X\r\nsNote=one\r\nsMsnExt=123\r\n");
}

TEST_F(CData_FileExRamRead, SectionsIgnoreCaseKeysDoNotAndNeedEqualsAtOnce)
{
    Load("\r\n[EndPointInt_0F010203]\r\nsName=abc\r\nsMsnInt =12\r\nsMsnInt=13\r\n");
    int found = -1;
    EXPECT_EQ(Get("endpointint_0f010203", "sName", &found), "abc");
    EXPECT_EQ(found, 1);
    EXPECT_EQ(Get("endpointint_0f010203", "sname", &found), "dflt");
    EXPECT_EQ(found, 0);
    // The line "sMsnInt =12" is passed over because a blank stands between key and equals sign, so
    // the second line supplies 13.
    EXPECT_EQ(Get("endpointint_0f010203", "sMsnInt"), "13");
}

TEST_F(CData_FileExRamRead, BracketEndsALineAndTheRestIsALineOfItsOwn)
{
    Load("\n[A]junk=1\nv=a]b=2\n\n\n[B]\r\nk=B\r\n");
    EXPECT_EQ(Get("A", "v"), "a");
    EXPECT_EQ(Get("A", "junk"), "1"); // behind "[A]" on the same line
    EXPECT_EQ(Get("A", "b"), "2");    // behind "]" in a value
    EXPECT_EQ(Get("A", "k"), "dflt"); // the search stops at the next header
    EXPECT_EQ(Get("B", "k"), "B");
}

TEST_F(CData_FileExRamRead, LongLinesEndWhereverTheirEndStands)
{
    // Line ends at every place of a sixteen- and a sixty-four-byte block, lines across one
    // and several blocks, runs of line ends across blocks, more lines than the index makes
    // room for at once, and a last line without its end.
    const std::string value(150, 'v');
    std::string text = "\r\n[A]\r\n";
    // Key n has a value of n characters, so the line ends drift through all block positions. The
    // ends take turns: CR LF for n = 0, "]" for n = 1, two line feeds for n = 2, five for n = 5.
    for (std::size_t n = 0; n < 140; ++n)
        text += "k" + std::to_string(n) + "=" + value.substr(0, n) + (n % 3 == 0 ? "\r\n" : n % 3 == 1 ? "]" : std::string(n, '\n'));
    for (std::size_t n = 0; n < 3000; ++n)
        text += "\r\n[S" + std::to_string(n) + "]\r\nk=" + std::to_string(n);
    // This lands in the last section, S2999, and has no line end.
    text += "\r\nlast=" + value;
    Load(text);
    for (std::size_t n = 0; n < 140; ++n)
        EXPECT_EQ(Get("A", "k" + std::to_string(n)), value.substr(0, n)) << n;
    // Steps of 7 sample the sections from front to back without reading all 3000.
    for (std::size_t n = 0; n < 3000; n += 7)
        EXPECT_EQ(Get("S" + std::to_string(n), "k"), std::to_string(n)) << n;
    EXPECT_EQ(Get("S2999", "last"), value);
}

TEST_F(CData_FileExRamRead, TheLastLineCountsWithoutItsLineEnd)
{
    Load("[A]\nk=1\n[B]");
    EXPECT_EQ(Get("A", "k"), "1");
    EXPECT_EQ(Get("B", "k"), "dflt");
    // The file must be closed first, since a second Open on an open file fails.
    ASSERT_EQ(file.Close(), 1);
    Load("[A]\r\nk=last");
    EXPECT_EQ(Get("A", "k"), "last");
}

TEST_F(CData_FileExRamRead, KeysReadOutOfOrderAreFoundByWrappingToTheSectionStart)
{
    Load("\r\n[S]\r\nA=1\r\nB=2\r\nC=3\r\n\r\n[T]\r\nA=t\r\n");
    EXPECT_EQ(Get("S", "C"), "3");
    // A stands before the key just read, so a search that only ran forward from there would miss
    // it.
    EXPECT_EQ(Get("S", "A"), "1");
    EXPECT_EQ(Get("S", "B"), "2");
    EXPECT_EQ(Get("T", "A"), "t");
    // Coming back from T, the search has to start over in S and not go on in the section read
    // last.
    EXPECT_EQ(Get("S", "B"), "2");
}

TEST_F(CData_FileExRamRead, MissingKeysAndSectionsGiveTheDefaultWithTheirTraces)
{
    Load("\r\n[S]\r\nA=1\r\nB=2\r\n");
    // Starts after Load, so the traces of opening the file are not among those compared.
    TraceCapture trace;
    int found = -1;
    EXPECT_EQ(Get("S", "B"), "2");
    EXPECT_EQ(Get("S", "Z", &found), "dflt");
    EXPECT_EQ(found, 0);
    EXPECT_EQ(Get("S", "A"), "1"); // the miss left the cursor at the section start
    // A missing section leaves two traces, one for the section and one for the default, while a
    // missing key leaves only the latter.
    EXPECT_EQ(Get("Q", "A", &found), "dflt");
    EXPECT_EQ(trace.texts("CData_FileExRam"),
              (std::vector<std::string>{"S GetString() default: Z", "GetString() Section not found: Q",
                                        "Q GetString() default: A"}));
}

TEST_F(CData_FileExRamRead, OfTwoSectionsOfOneNameTheFirstInTheFileIsRead)
{
    Load("\r\n[A]\r\nk=first\r\n\r\n[B]\r\nx=1\r\n\r\n[a]\r\nk=second\r\nk3=3\r\n");
    EXPECT_EQ(Get("A", "k"), "first");
    // k3 exists only in the second section, so the default proves that the two are not merged.
    EXPECT_EQ(Get("A", "k3"), "dflt");
}

TEST_F(CData_FileExRamRead, RecordsFindTheirSectionsInAndOutOfFileOrder)
{
    Load("\r\n[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n\r\n[c]\r\nk=3\r\n");
    EXPECT_EQ(ReadRecord("A"), "1");
    EXPECT_EQ(ReadRecord("b"), "2");
    EXPECT_EQ(ReadRecord("C"), "3");
    // Up to here the sections were asked for in file order. These reads jump back to the start,
    // then over B, then back again.
    EXPECT_EQ(ReadRecord("A"), "1");
    EXPECT_EQ(ReadRecord("C"), "3");
    EXPECT_EQ(ReadRecord("B"), "2");
    EXPECT_EQ(ReadRecord("D"), "missing");
    EXPECT_EQ(Get("B", "k"), "2") << "a read by name after reads by place";
}

TEST_F(CData_FileExRamRead, ARecordWhoseNameStandsTwiceReadsTheFirstEvenRightBeforeTheSecond)
{
    Load("\r\n[A]\r\nk=first\r\n\r\n[B]\r\nk=b\r\n\r\n[a]\r\nk=second\r\n\r\n[C]\r\nk=c\r\n");
    EXPECT_EQ(ReadRecord("A"), "first");
    EXPECT_EQ(ReadRecord("B"), "b");
    // After B the next header in the file is [a], which matches the name. A look-up that simply
    // tried the following section would return "second".
    EXPECT_EQ(ReadRecord("a"), "first");
    EXPECT_EQ(ReadRecord("C"), "c");
}

TEST_F(CData_FileExRamRead, ValuesAreCutToTheBuffer)
{
    Load("\r\n[S]\r\nk=abcdef\r\n");
    char small[4];
    // Four bytes hold three characters and the closing null, and a cut value still counts as
    // found.
    EXPECT_EQ(file.GetString("S", "k", "", small, sizeof small), 1);
    EXPECT_STREQ(small, "abc");
    std::string text;
    EXPECT_EQ(file.GetString("S", "k", "", &text, 30), 1);
    EXPECT_EQ(text, "abcdef");
    // For a string the limit counts characters alone, so 2 gives "ab".
    EXPECT_EQ(file.GetString("S", "k", "", &text, 2), 1);
    EXPECT_EQ(text, "ab");
}

TEST(CData_FileExRam, ReadingAMissingFileFailsAndCreatesNothing)
{
    TraceCapture trace;
    CData_FileExRam file("absent.elg");
    EXPECT_EQ(file.Open(1), 0);
    EXPECT_EQ(file.LastError(), CData_FileExRam::Error::Missing);
    // Opening for reading must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists("absent.elg"));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(trace.texts("CData_FileExRam"), (std::vector<std::string>{"Open() absent.elg", "Open() fails!"}));
}

TEST(CData_FileExRam, RefusesFilesThatAreNoDocument)
{
    // The length is given because the text has a null byte inside: 14 counts all bytes including
    // that one, where a plain literal would end at "a".
    WriteAll("nul.elg", std::string("\r\n[S]\r\nk=a\0b\r\n", 14));
    CData_FileExRam nul("nul.elg");
    EXPECT_EQ(nul.Open(1), 0);
    EXPECT_EQ(nul.LastError(), CData_FileExRam::Error::NotText);

    // The comma expression first creates the empty file and then passes its name on. Growing it
    // fills it with null bytes, so getting TooLarge and not NotText also shows that the size is
    // judged first.
    std::filesystem::resize_file((WriteAll("big.elg", ""), "big.elg"), CData_FileExRam::kMaxFileSize + 1);
    CData_FileExRam big("big.elg");
    EXPECT_EQ(big.Open(1), 0);
    EXPECT_EQ(big.LastError(), CData_FileExRam::Error::TooLarge);

    CData_FileExRam unnamed;
    EXPECT_EQ(unnamed.Open(1), 0);
    EXPECT_EQ(unnamed.LastError(), CData_FileExRam::Error::NoName);
}

TEST(CData_FileExRam, ClosedOrWrongModeCallsFailAndASecondOpenChangesNothing)
{
    TraceCapture trace;
    CData_FileExRam file("doc.elg");
    char buf[8];
    EXPECT_EQ(file.PutString("S", "k", "v"), 0);
    // The call fails, yet the buffer still receives the default.
    EXPECT_EQ(file.GetString("S", "k", "d", buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "d");
    ASSERT_EQ(file.Open(0), 1);
    // The refused Open must not disturb the write in progress: the value put afterwards still
    // reaches the file.
    EXPECT_EQ(file.Open(1), 0);
    EXPECT_EQ(file.LastError(), CData_FileExRam::Error::AlreadyOpen);
    EXPECT_EQ(file.PutString("S", "k", "v"), 1);
    EXPECT_EQ(file.Close(), 1);
    EXPECT_EQ(ReadAll("doc.elg"), "\r\n[S]\r\nk=v\r\n");
    auto texts = trace.texts("CData_FileExRam");
    // Only the first two traces are compared, as the calls after them may add their own.
    EXPECT_EQ(texts[0], "PutString() File not opened!");
    EXPECT_EQ(texts[1], "GetString() File not opened!");
}

TEST(CData_FileExRam, AFailedSaveReportsItAndLeavesTheOldFileWhole)
{
    WriteAll("doc.elg", "\r\n[Old]\r\nk=1\r\n");
    CData_FileExRam file("doc.elg");
    ASSERT_EQ(file.Open(0), 1);
    file.PutString("New", "k", "2");
    TraceCapture trace;
    {
        // Makes every write fail as if the disk were full, but only around Close, which is where
        // the content goes to disk.
        platform::ScopedWriteFunction failing([](int, const char *, std::size_t) -> long {
            errno = ENOSPC;
            return -1;
        });
        EXPECT_EQ(file.Close(), 0);
    }
    EXPECT_EQ(file.LastError(), CData_FileExRam::Error::Io);
    EXPECT_EQ(trace.texts("CData_FileExRam").back(), "Close() fails!");
    EXPECT_EQ(ReadAll("doc.elg"), "\r\n[Old]\r\nk=1\r\n");
    // The old document is the only entry left, so the failed save leaves no temporary file. This
    // needs a working directory that holds nothing else.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 1);
}

TEST(CData_FileExRam, NamesAreLimitedToThePathLimit)
{
    CData_FileExRam file;
    EXPECT_EQ(file.SetFileName(std::string(CData_FileExRam::kMaxName, 'a')), 1);
    EXPECT_EQ(file.SetFileName(std::string(CData_FileExRam::kMaxName + 1, 'a')), 0);
    // The name set before is gone as well: a refused name leaves the object without one.
    EXPECT_EQ(file.FileName(), "");
    file.SetFileName("doc.elg");
    // The buffer must have room for the longest name allowed plus its null, however short the
    // current name is. One byte less is refused even for "doc.elg", and the buffer then holds an
    // empty text.
    std::vector<char> big(CData_FileExRam::kMaxName + 1), small(CData_FileExRam::kMaxName, 'x');
    EXPECT_EQ(file.GetFileName(big.data(), big.size()), 1);
    EXPECT_STREQ(big.data(), "doc.elg");
    EXPECT_EQ(file.GetFileName(small.data(), small.size()), 0);
    EXPECT_EQ(small[0], '\0');
}

TEST(CData_FileExRam, ProfileStringsReadForeignIniFilesByTheSystemRules)
{
    WriteAll("Tkkonfig.ini", "[Anlage]\r\n  Typ = K53V  \r\n");
    CData_FileExRam ini("Tkkonfig.ini");
    char buf[8];
    // Section and key ignore case here, the blanks around key and value are dropped, and the
    // result is the number of characters copied.
    EXPECT_EQ(ini.GetProfileString("anlage", "typ", "x", buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "K53V");
    // A buffer of 4 cuts the default to three characters, and the result counts those three.
    EXPECT_EQ(ini.GetProfileString("Anlage", "None", "default", buf, 4), 3);
    EXPECT_STREQ(buf, "def");
    EXPECT_FALSE(ini.IsOpen());
}

TEST(TextBuffer, ShortAndLongCopiesKeepEveryByte)
{
    std::string source(40, ' ');
    // Neighbouring bytes differ, so a byte copied to the wrong place shows up.
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<char>('a' + i % 26);
    for (std::size_t n = 0; n <= source.size(); ++n) {
        TextBuffer buffer;
        buffer.Append("<");
        // Extend makes room for exactly n bytes and CopyShort fills them. The marks on both sides
        // show that the buffer's length is right too, also for n = 0.
        CopyShort(buffer.Extend(n), source.data(), n);
        buffer.Append(">");
        EXPECT_EQ(buffer.View(), "<" + source.substr(0, n) + ">") << n;
    }
}

TEST(TextBuffer, ShortComparesSeeADifferenceAtEveryPlace)
{
    const std::string a(40, 'k');
    for (std::size_t n = 0; n <= a.size(); ++n) {
        EXPECT_TRUE(SameShort(a.data(), a.data(), n)) << n;
        for (std::size_t i = 0; i < n; ++i) {
            std::string b = a;
            // "K" and "k" differ in a single bit, so this also checks that the comparison does not
            // ignore case.
            b[i] = 'K';
            EXPECT_FALSE(SameShort(a.data(), b.data(), n)) << n << " " << i;
        }
    }
}
