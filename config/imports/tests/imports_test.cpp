/*
 * Runs the display, phone book and speed dial imports on fixture files and on small files written
 * into the working directory, then compares what CData_All holds afterwards. The fixtures declare
 * the Context before the CData_All, so it is built first and destroyed last. The edition given to
 * that Context decides where a name and number import lands: the same ImportNameMsn call fills the
 * phone book in one fixture and the speed dial entries in the other. The reading helpers flatten
 * the records into plain strings, so one comparison checks content, order and count together.
 */
#include "config/imports/imports.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/all/tests/all_fixture.h"
#include "data/records/directories.h"
#include "data/records/number_records.h"
#include "platform/text.h"

namespace {

using all::testing::Context;

const std::string kFixtures = CONFIG_IMPORTS_FIXTURES;

void Write(const std::string &path, const std::string &bytes)
{
    // Binary mode keeps \r and \n exactly as the test wrote them. The temporary stream closes at
    // the end of the statement, so the bytes are on disk before an import opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Cp1252(const char *utf8)
{
    return platform::utf8ToCp1252(utf8);
}

// The list itself keeps the position between GetFirst() and GetNext(), so nothing else may walk it
// during the loop. The texts come back as code page 1252 bytes, which is why expected umlauts go
// through Cp1252().
std::vector<std::string> Displays(CData_All &all)
{
    std::vector<std::string> texts;
    for (CData *d = all.Displays().GetFirst(); d; d = all.Displays().GetNext())
        texts.push_back(static_cast<CData_Display *>(d)->sText);
    return texts;
}

using Entries = std::vector<std::pair<std::string, std::string>>;

Entries Phonebook(CData_All &all)
{
    Entries entries;
    for (CData *d = all.DialName().GetFirst(); d; d = all.DialName().GetNext()) {
        auto *entry = static_cast<CData_DialName *>(d);
        entries.emplace_back(entry->sName, entry->sMsnExt);
    }
    return entries;
}

// Reads slots by index instead of walking the list, so empty slots show up as pairs of empty
// strings. The result of Get() is used unchecked: `count` must not exceed the entries that exist.
Entries SpeedDial(CData_All &all, int count)
{
    Entries entries;
    for (int i = 0; i < count; ++i) {
        auto *entry = static_cast<CData_DialInd *>(all.DialInd().Get(ObjectId::MakeEntry(ObjType::DialInd, i)));
        entries.emplace_back(entry->sNotice, entry->sMsnExt);
    }
    return entries;
}

// Answers the save question with "go on"; a question returning false makes the import end as
// Cancelled.
const SaveQuestion kSaved = [] { return true; };

class DisplayImportTest : public ::testing::Test {
protected:
    Context context;
    CData_All all;

    // The fileName in `settings` is always replaced, so callers choose only column, start line and
    // count. A failed import is reported without stopping the test, and the list is returned as it
    // then stands.
    std::vector<std::string> Import(const std::string &bytes, DisplayImport settings = {})
    {
        Write("displays.txt", bytes);
        settings.fileName = "displays.txt";
        EXPECT_EQ(ImportDisplays(all, settings), ImportResult::Done);
        return Displays(all);
    }
};

// Both files go into the same CData_All. Finding exactly two texts after the second one shows that
// an import replaces the list and does not append to it.
TEST_F(DisplayImportTest, FixturesInBothEncodingsAndLineEnds)
{
    for (const char *file : {"displays_utf8_lf.txt", "displays_cp1252_crlf.txt"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(ImportDisplays(all, {kFixtures + file}), ImportResult::Done);
        EXPECT_EQ(Displays(all), (std::vector<std::string>{Cp1252("Grüße"), "Hallo Welt"}));
    }
}

TEST_F(DisplayImportTest, ColumnStartLineCountAndCharacterTable)
{
    // With the default settings the text is taken from the sixth column.
    EXPECT_EQ(Import("1\t2\t3\t4\t5\tHallo\r\n"), std::vector<std::string>{"Hallo"});
    EXPECT_EQ(Import("a\rb\rc", {"", 1, 2, 300}), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(Import("a\rb\rc\r", {"", 1, 1, 2}), (std::vector<std::string>{"a", "b"}));
    // The control character is dropped and its neighbours close up. The literal is split because
    // \x01b would be read as one longer hex escape.
    EXPECT_EQ(Import(std::string("a\x01" "b\r", 4), {"", 1, 1, 300}), std::vector<std::string>{"ab"});
    // A UTF-8 file's byte-order mark is skipped; a character the PABX cannot store is left out.
    EXPECT_EQ(Import("\xEF\xBB\xBFHallo\r", {"", 1, 1, 300}), std::vector<std::string>{"Hallo"});
    EXPECT_EQ(Import("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e\r", {"", 1, 1, 300}), std::vector<std::string>{Cp1252("Grüße")});
    // This text is recognised as UTF-8 without a byte-order mark. Of its characters, ó and the
    // space have a place in code page 1252; the first and fourth letters and the emoji vanish
    // without a substitute.
    EXPECT_EQ(Import("\xC5\x81\xC3\xB3" "d\xC5\xBA \xF0\x9F\x98\x80\r", {"", 1, 1, 300}),
              std::vector<std::string>{Cp1252("ód ")});
    // A line without the column adds nothing; one with an empty column an empty text.
    EXPECT_EQ(Import("x\t\r1\t2\r", {"", 2, 1, 300}), (std::vector<std::string>{"", "2"}));
}

// A file that cannot be opened must be noticed before the old list is cleared.
TEST_F(DisplayImportTest, UnreadableFileLeavesTheList)
{
    Import("kept\r", {"", 1, 1, 300});
    EXPECT_EQ(ImportDisplays(all, {"absent.txt", 1, 1, 300}), ImportResult::FileUnreadable);
    EXPECT_EQ(Displays(all), std::vector<std::string>{"kept"});
}

class PhonebookImportTest : public ::testing::Test {
protected:
    Context context{all::testing::Setup{Edition::DialName}};
    CData_All all;
};

TEST_F(PhonebookImportTest, FixturesInBothEncodingsAndLineEnds)
{
    for (const char *file : {"phonebook_utf8_lf.txt", "phonebook_cp1252_crlf.txt"}) {
        SCOPED_TRACE(file);
        NameMsnImport settings;
        settings.fileName = kFixtures + file;
        settings.startLine = 2;
        settings.prefix = "0";
        EXPECT_EQ(ImportNameMsn(all, settings, kSaved), ImportResult::Done);
        EXPECT_EQ(Phonebook(all), (Entries{{"Eva Ott", "0040555"}, {Cp1252("Müller"), "00301234"}}));
    }
}

// The first two lines lack a number and a name respectively. They do not use up the count: N999 is
// the thousandth usable entry and still gets in, while N1000 is the first one left out.
TEST_F(PhonebookImportTest, SkipsEntriesWithoutNameOrNumberAndStopsAtTheCount)
{
    std::string lines = "NoNumber\r\t\t0301\r";
    for (int i = 0; i < 1001; ++i)
        lines += "N" + std::to_string(i) + "\tx\t" + std::to_string(1000 + i) + "\r";
    Write("book.txt", lines);
    NameMsnImport settings;
    settings.fileName = "book.txt";
    ASSERT_EQ(ImportNameMsn(all, settings, kSaved), ImportResult::Done);
    const auto book = Phonebook(all);
    ASSERT_EQ(book.size(), 1000u);
    EXPECT_EQ(std::count(book.begin(), book.end(), Entries::value_type{"N999", "1999"}), 1);
    EXPECT_EQ(std::count(book.begin(), book.end(), Entries::value_type{"N1000", "2000"}), 0);
}

// Twenty digits plus a prefix of five make twenty-five. The entry is dropped whole, because a
// shortened number would reach somebody else.
TEST_F(PhonebookImportTest, PrefixThatMakesTheNumberTooLongSkipsTheEntry)
{
    Write("book.txt", "Meier\tx\t" + std::string(20, '1') + "\r");
    NameMsnImport settings;
    settings.fileName = "book.txt";
    settings.prefix = "00000";
    ASSERT_EQ(ImportNameMsn(all, settings, kSaved), ImportResult::Done);
    EXPECT_TRUE(Phonebook(all).empty());
}

// The first import sets a known state. The two failing ones then use a readable file with a
// refused save, and an agreed save with an absent file, so each reason is tested alone.
TEST_F(PhonebookImportTest, CancelledSaveOrUnreadableFileChangesNothing)
{
    Write("book.txt", "Meier\tx\t0301\r");
    NameMsnImport settings;
    settings.fileName = "book.txt";
    ASSERT_EQ(ImportNameMsn(all, settings, kSaved), ImportResult::Done);
    Write("book.txt", "Other\tx\t0402\r");
    EXPECT_EQ(ImportNameMsn(all, settings, [] { return false; }), ImportResult::Cancelled);
    settings.fileName = "absent.txt";
    EXPECT_EQ(ImportNameMsn(all, settings, kSaved), ImportResult::FileUnreadable);
    EXPECT_EQ(Phonebook(all), (Entries{{"Meier", "0301"}}));
}

TEST_F(PhonebookImportTest, ExtendedImportTakesRecordsOfColumnGroups)
{
    Write("book.txt", "Hans Meier\tx\t0301234\tEva Ott\ty\t040555\r");
    NameMsnExImport settings;
    EXPECT_EQ(settings.entries, 1000);
    settings.fileName = "book.txt";
    // Six columns at three per record give two records from one line: columns 1 to 3 and 4 to 6,
    // with name and number at the same places in each. The book returns them sorted by name, not
    // in file order.
    settings.columnsPerRecord = 3;
    ASSERT_EQ(ImportNameMsnEx(all, settings, kSaved), ImportResult::Done);
    EXPECT_EQ(Phonebook(all), (Entries{{"Eva Ott", "040555"}, {"Hans Meier", "0301234"}}));
}

TEST_F(PhonebookImportTest, ExtendedImportBuildsTheNameFromChosenTokens)
{
    Write("book.txt", "Meier, Hans\tDr.\t0301 234\r");
    NameMsnExImport settings;
    settings.fileName = "book.txt";
    // The pairs are column and token within it, counted from 1. {3, 2} picks "234" out of "0301
    // 234".
    settings.number = {3, 2};
    // The parts are joined in this order: "Dr.", then "Hans", then "Meier", whose comma is not
    // taken over. {0, 0} is an unused part and adds no extra blank.
    settings.nameParts = {{{2, 1}, {1, 2}, {0, 0}, {1, 1}}};
    ASSERT_EQ(ImportNameMsnEx(all, settings, kSaved), ImportResult::Done);
    EXPECT_EQ(Phonebook(all), (Entries{{"Dr. Hans Meier", "234"}}));
}

class SpeedDialImportTest : public ::testing::Test {
protected:
    // The body runs after both members are built, although they are declared below it. The entries
    // have to exist before SpeedDial() looks them up by index.
    SpeedDialImportTest() { all.Update_DialInd(); }
    Context context{all::testing::Setup{Edition::DialInd}};
    CData_All all;
};

// The line without a number leaves no gap: Ott moves up into the second slot, and the third stays
// empty.
TEST_F(SpeedDialImportTest, FillsEntriesInOrderWithRemarks)
{
    Write("dial.txt", "Meier\tx\t0301\nNoNumber\nOtt\ty\t0402\n");
    NameMsnImport settings;
    settings.fileName = "dial.txt";
    settings.prefix = "9";
    ASSERT_EQ(ImportNameMsn(all, settings, kSaved), ImportResult::Done);
    EXPECT_EQ(SpeedDial(all, 3), (Entries{{"Meier", "90301"}, {"Ott", "90402"}, {"", ""}}));
}

TEST_F(SpeedDialImportTest, ExtendedImportDefaultsToOneHundredEntries)
{
    std::string lines;
    for (int i = 0; i < 120; ++i)
        lines += "N" + std::to_string(i) + "\tx\t" + std::to_string(100 + i) + "\r\n";
    Write("dial.txt", lines);
    NameMsnExImport settings;
    // The default follows the edition of the Context, 100 here against 1000 for the phone book, so
    // settings must be created after the Context.
    EXPECT_EQ(settings.entries, 100);
    settings.fileName = "dial.txt";
    ASSERT_EQ(ImportNameMsnEx(all, settings, kSaved), ImportResult::Done);
    EXPECT_EQ(SpeedDial(all, 100).back(), (Entries::value_type{"N99", "199"}));
}

} // namespace
