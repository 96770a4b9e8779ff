/*
 * Runs the charge document against real files in a temporary home, with read-outs, dialogs and
 * prompts answered from queues filled beforehand. Text enters through OnOpenDocument or a
 * read-out, is parsed into records, then filtered or sorted for display, and leaves through
 * WriteFile or the master file. The tests compare file bytes as well as record counts, because a
 * save must neither lose nor change a line. Filter, sort key and columns live in the application's
 * context and settings, so they carry over from one document to the next within a test.
 */
#include <gtest/gtest.h>

#include "charges/tests/charge_shell_fixture.h"

namespace charges {
namespace {

using namespace charges::testing;

class ChargeDocument : public ::testing::Test, public AppFixture {
protected:
    void SetUp() override { Start(); }
    std::filesystem::path File(const char *name) { return Home() / name; }
};

TEST_F(ChargeDocument, LoadRefusesEmptyDamagedAndHugeFilesAndKeepsNothing) {
    WriteText(File("empty.txt"), "");
    // The first line is valid and the second is not; the whole file must be refused, not loaded up
    // to the fault.
    WriteText(File("bad.txt"), Lines({kCallA, "kein Datensatz"}));
    WriteText(File("huge.txt"), Lines({kCallA}));
    EXPECT_FALSE(Doc().OnOpenDocument(File("empty.txt")));
    EXPECT_FALSE(Doc().OnOpenDocument(File("bad.txt")));
    // The size is asked through this replaceable function, so a one-line file can pass for one of
    // 32 MiB.
    Doc().fileSizeOf = [](const std::filesystem::path &) { return std::optional<std::uint64_t>(0x2000000); };
    EXPECT_FALSE(Doc().OnOpenDocument(File("huge.txt")));
    EXPECT_TRUE(Doc().IsEmpty());
    const auto asked = Asked();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_NE(asked[0].find("empty.txt"), std::string::npos);
    EXPECT_NE(asked[1].find("bad.txt"), std::string::npos);
    EXPECT_EQ(asked[2], "Die Datei ist zu lang.");
}

TEST_F(ChargeDocument, SavesTheThreeFormsByteExact) {
    // The rows are a call record with all its columns, a shorter call record, and sum counters
    // with two columns. Writing must give back the form that was read.
    struct Case {
        std::string lines;
        bool sums;
    } cases[] = {
        {Lines({kCallA, kCallB}), false},
        {Lines({"01.02.99\t12:00\t00:01:00\t5\t3\t0911\t2", "02.02.99\t13:00\t00:02:00\t6\t4\t0711\t5"}), false},
        {Lines({"5\t17", "6\t3"}), true},
    };
    for (const Case &c : cases) {
        WriteText(File("in.txt"), c.lines);
        ASSERT_TRUE(Doc().OnOpenDocument(File("in.txt")));
        EXPECT_EQ(Doc().IsSumCounterDoc(), c.sums);
        ASSERT_TRUE(Doc().WriteFile(File("out.txt"))) << c.lines;
        EXPECT_EQ(FileText(File("out.txt")), c.lines);
        // An existing target would make the next WriteFile ask what to do with it, and no answer
        // is queued here.
        std::filesystem::remove(File("out.txt"));
    }
}

TEST_F(ChargeDocument, AppendWritesOldBytesAndNewLinesAndShowsThemAll) {
    WriteText(File("old.txt"), Lines({kCallA}));
    WriteText(File("new.txt"), Lines({kCallB, kCallC}));
    ASSERT_TRUE(Doc().OnOpenDocument(File("new.txt")));
    // WriteFile asks this because the target exists. After an append the document holds what the
    // file holds, so its two records become three.
    dialogs.fileExists = {FileExistsChoice::Append};
    ASSERT_TRUE(Doc().WriteFile(File("old.txt")));
    EXPECT_EQ(FileText(File("old.txt")), Lines({kCallA, kCallB, kCallC}));
    EXPECT_EQ(Doc().Records().Count(), 3u);
    EXPECT_EQ(Doc().Records().GetAt(0)->units, 3);
    // A cancelled question writes nothing.
    EXPECT_FALSE(Doc().WriteFile(File("old.txt")));
    EXPECT_EQ(FileText(File("old.txt")), Lines({kCallA, kCallB, kCallC}));
}

TEST_F(ChargeDocument, FailedWriteShowsTheErrorAndKeepsFileAndRecords) {
    WriteText(File("doc.txt"), Lines({kCallA}));
    ASSERT_TRUE(Doc().OnOpenDocument(File("doc.txt")));
    // The read-out adds a second record that is not yet on disk, which leaves the document
    // modified and gives the failing save something to lose.
    readOut.results = {Lines({kCallB})};
    dialogs.targets = {ReadOutTarget::Append};
    Doc().OnReadCharges();
    ASSERT_TRUE(Doc().IsModified());
    dialogs.fileExists = {FileExistsChoice::Overwrite};
    {
        // Writes fail as on a full disk until the block ends; the real function must be back
        // before the checks that follow.
        platform::ScopedWriteFunction failing([](int, const char *, std::size_t) -> long {
            errno = ENOSPC;
            return -1;
        });
        EXPECT_FALSE(Doc().WriteFile(File("doc.txt")));
    }
    EXPECT_EQ(Asked().back(), "Fehler beim Speichern der Datei '" + File("doc.txt").string() + "'.");
    // The old contents must survive, so the target may not be emptied before the new text has been
    // written in full.
    EXPECT_EQ(FileText(File("doc.txt")), Lines({kCallA}));
    EXPECT_EQ(Doc().Records().Count(), 2u);
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(ChargeDocument, FilterNoWritesTheShownRecordsAndKeepsAllModified) {
    WriteText(File("doc.txt"), Lines({kCallA, kCallB, kCallC}));
    ASSERT_TRUE(Doc().OnOpenDocument(File("doc.txt")));
    // This unsaved record of subscriber 23 lies outside the filter below, so a save of the shown
    // records alone leaves it unwritten.
    readOut.results = {Lines({"18.03.98\t10:00\t00:01:00\t23\tG1\t1\t-\t030\t2"})};
    dialogs.targets = {ReadOutTarget::Append};
    Doc().OnReadCharges();
    app->Context().filter.flags = kFilterOn | kFilterSubscribers;
    app->Context().filter.tlnList = "21";
    dialogs.filterAccepts = true;
    Doc().OnFilterOn();
    ASSERT_EQ(Doc().Filtered().Count(), 2u);
    // With a filter on, WriteFile first asks whether to switch it off. No keeps it and writes the
    // shown records only, so the document must stay modified.
    prompter.Queue(ui::Answer::No);
    ASSERT_TRUE(Doc().WriteFile(File("shown.txt")));
    EXPECT_EQ(FileText(File("shown.txt")), Lines({kCallA, kCallC}));
    EXPECT_EQ(Doc().Records().Count(), 4u);
    EXPECT_TRUE(Doc().IsModified());
    // Yes switches the filter off and writes every record.
    prompter.Queue(ui::Answer::Yes);
    dialogs.fileExists = {FileExistsChoice::Overwrite};
    ASSERT_TRUE(Doc().WriteFile(File("shown.txt")));
    EXPECT_EQ(Doc().Records().Count(), 4u);
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(ChargeDocument, MasterFileGainsEveryReadOutAndACancelledOneLeavesItsBytes) {
    const std::filesystem::path master = File("calls.MST");
    WriteText(master, Lines({kCallA}));
    app->Settings().masterFileActive = true;
    app->Settings().masterFilePath = master;
    // The read-outs use these in order: one with data, one cancelled, given as nullopt, and one
    // more with data.
    readOut.results = {Lines({kCallB}), std::nullopt, Lines({kCallC})};
    Doc().ReadIntoNew(); // into a new document: appended to the master file
    EXPECT_EQ(FileText(master), Lines({kCallA, kCallB}));
    EXPECT_EQ(Doc().Records().Count(), 2u);
    // After the append the document shows the master file itself and takes its path as title. That
    // is why the later read-out rewrites the whole file instead of appending.
    EXPECT_EQ(Doc().Title(), master.string());
    Doc().OnReadCharges(); // cancelled
    EXPECT_EQ(FileText(master), Lines({kCallA, kCallB}));
    Doc().OnReadCharges(); // the document holds the master file: written whole
    EXPECT_EQ(FileText(master), Lines({kCallA, kCallB, kCallC}));
    EXPECT_EQ(Doc().Records().Count(), 3u);
    // The master file is updated without questions about an existing file or the target of a
    // read-out.
    EXPECT_EQ(dialogs.fileExistsAsks, 0);
    EXPECT_EQ(dialogs.targetAsks, 0);
}

TEST_F(ChargeDocument, MasterFileWithAFilterNoIsAppendedNotReplaced) {
    const std::filesystem::path master = File("calls.MST");
    WriteText(master, Lines({kCallA, kCallB}));
    app->Settings().masterFilePath = master;
    app->Settings().masterFileActive = true;
    ASSERT_TRUE(Doc().OnOpenDocument(master));
    app->Context().filter.flags = kFilterOn | kFilterSubscribers;
    app->Context().filter.tlnList = "22";
    dialogs.filterAccepts = true;
    Doc().OnFilterOn();
    prompter.Queue(ui::Answer::No);
    Doc().OnFileSave();
    // Only the record of subscriber 22 is shown. Replacing the file with it would lose the other
    // call, so it is appended, at the price of a second copy of that line.
    EXPECT_EQ(FileText(master), Lines({kCallA, kCallB, kCallB}));
    EXPECT_EQ(Doc().Records().Count(), 2u);
}

TEST_F(ChargeDocument, SelectingAMasterFileLoadsOrCreatesIt) {
    WriteText(File("have.MST"), Lines({kCallA, kCallB}));
    chooser.Queue(File("have.MST").string());
    Doc().OnSelectMasterFile();
    EXPECT_EQ(Doc().Records().Count(), 2u);
    EXPECT_EQ(app->Settings().masterFilePath, File("have.MST").string());
    EXPECT_TRUE(app->UpdateCommand(kCmdUseMasterFile)->enabled);
    // The name has no extension and no such file exists: .MST is added, and the file is created at
    // once.
    chooser.Queue(File("fresh").string());
    Doc().OnSelectMasterFile();
    EXPECT_TRUE(std::filesystem::exists(File("fresh.MST")));
    EXPECT_EQ(app->Settings().masterFilePath, File("fresh.MST").string());
}

TEST_F(ChargeDocument, SortTwiceReturnsToTheFirstOrderAndMapsTheAmountColumns) {
    WriteText(File("doc.txt"), Lines({kCallA, kCallB, kCallC}));
    ASSERT_TRUE(Doc().OnOpenDocument(File("doc.txt")));
    auto units = [&] {
        std::vector<int> out;
        for (std::size_t i = 0; i < Doc().Displayed().Count(); ++i)
            out.push_back(Doc().Displayed().GetAt(i)->units);
        return out;
    };
    const auto first = units();
    // Column 13 is stored as key 12, and column 14 leads to the same key. The second call
    // therefore counts as a repeated click and reverses the order instead of starting a new sort.
    Doc().SortBy(13);
    EXPECT_EQ(app->Settings().sortKey, 12);
    EXPECT_EQ(units(), (std::vector<int>{1, 3, 12}));
    Doc().SortBy(14);
    EXPECT_EQ(units(), (std::vector<int>{12, 3, 1}));
    // A different key starts ascending again, although the sort before it was descending.
    Doc().SortBy(1);
    EXPECT_EQ(units(), first);
}

TEST_F(ChargeDocument, CommandsAndUpdateHandlers) {
    // Empty: the default column word decides.
    EXPECT_FALSE(app->UpdateCommand(kCmdFileSave)->enabled);
    EXPECT_TRUE(app->UpdateCommand(32783)->enabled);  // date
    EXPECT_FALSE(app->UpdateCommand(32776)->enabled); // MSN
    EXPECT_TRUE(app->UpdateCommand(kCmdReadSums)->enabled);
    EXPECT_FALSE(app->UpdateCommand(kCmdUseMasterFile)->enabled);
    WriteText(File("doc.txt"), Lines({kCallA, kCallB}));
    ASSERT_TRUE(Doc().OnOpenDocument(File("doc.txt")));
    // Each row gives a command id with its expected enabled and checked state for a document of
    // two calls. Sort and sum commands are enabled only when their column is present in the
    // records.
    struct Row {
        int id;
        bool enabled, checked;
    } rows[] = {
        {kCmdFileSave, true, false}, {kCmdFileSaveAs, true, false},
        {32783, true, true},         {32816, false, false}, // date is the key; no client numbers
        {32780, true, false},        {kCmdSortAscending, true, true},
        {kCmdSortDescending, true, false}, {32886, true, true},
        {32887, true, false},        {32888, false, false}, // no MSNs
        {32889, true, false},        {32818, false, false},
        {kCmdFilterOn, true, false}, {kCmdFilterOff, true, true},
    };
    for (const Row &row : rows) {
        const auto state = app->UpdateCommand(row.id);
        // An id that has no update handler gives no state, so this must hold before the state is
        // read.
        ASSERT_TRUE(state) << row.id;
        EXPECT_EQ(state->enabled, row.enabled) << row.id;
        EXPECT_EQ(state->checked, row.checked) << row.id;
    }
    EXPECT_TRUE(app->OnCommand(kCmdSortDescending));
    EXPECT_TRUE(app->UpdateCommand(kCmdSortDescending)->checked);
    EXPECT_TRUE(app->OnCommand(32887));
    EXPECT_TRUE(app->UpdateCommand(32887)->checked);
    // Grouping by subscriber shows one line for each of them, and the two calls have different
    // subscribers.
    EXPECT_EQ(Doc().Displayed().Count(), 2u); // subscribers 21 and 22
    // An unknown id is reported as not handled.
    EXPECT_FALSE(app->OnCommand(12345));
}

TEST_F(ChargeDocument, MergeColumnsNeverShowsMsnWithClientColumns) {
    // 0x4000 stands for the MSN column and 0x38000 for the client columns. Adding one side clears
    // the other: 0x345E00 with 0x38000 loses 0x4000 and becomes 0x379E00. Other bits, such as
    // 0x100, are simply added.
    struct Case {
        std::uint32_t start, presence, expected;
    } cases[] = {
        {0x341E00, 0x004000, 0x345E00},
        {0x345E00, 0x038000, 0x379E00},
        {0x379E00, 0x004000, 0x345E00},
        {0x341E00, 0x000100, 0x341F00},
    };
    for (const Case &c : cases) {
        app->Context().defaultFlags = c.start;
        Doc().MergeColumns(c.presence);
        EXPECT_EQ(app->Context().defaultFlags, c.expected) << std::hex << c.start << " " << c.presence;
    }
}

TEST_F(ChargeDocument, CheckSortKeyFallsBackByPresentColumns) {
    struct Case {
        std::string lines;
        int key, expected;
    } cases[] = {
        {Lines({kCallA}), 6, 1},         // no MSN column: the date
        {Lines({"5\t17"}), 1, 12},       // sum counters: the units
        {Lines({"5\t17"}), 4, 4},        // present: kept
    };
    for (const Case &c : cases) {
        WriteText(File("doc.txt"), c.lines);
        // The key must be set before the file is opened, because loading is what checks it against
        // the columns present.
        app->Settings().sortKey = c.key;
        ASSERT_TRUE(Doc().OnOpenDocument(File("doc.txt")));
        EXPECT_EQ(app->Settings().sortKey, c.expected) << c.lines;
    }
}

TEST_F(ChargeDocument, SumCounterReadOutAnsweredWithCallRecordsIsModified) {
    readOut.results = {Lines({"5\t17", "6\t3"}), Lines({kCallA})};
    Doc().OnReadSums();
    // One run has happened so far, and true says that it asked for the sum counters.
    EXPECT_EQ(readOut.runs, std::vector<bool>{true});
    EXPECT_EQ(Doc().Records().Count(), 2u);
    EXPECT_FALSE(Doc().IsModified());
    // The device answers this second request with call records instead of sums; such records count
    // as unsaved data, which plain sum counters do not.
    Doc().OnReadSums();
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(ChargeDocument, SaveModifiedAsksAndCancelRefuses) {
    readOut.results = {Lines({kCallA})};
    Doc().OnReadCharges();
    ASSERT_TRUE(Doc().IsModified());
    prompter.Queue(ui::Answer::Cancel);
    EXPECT_FALSE(Doc().SaveModified());
    prompter.Queue(ui::Answer::No);
    // No lets the caller go on without saving. The document stays modified, so the next call asks
    // again.
    EXPECT_TRUE(Doc().SaveModified());
    prompter.Queue(ui::Answer::Yes);
    // The document came from a read-out and has no path yet, so Yes leads to the file chooser, and
    // the chosen name becomes its path.
    chooser.Queue(File("saved.txt").string());
    EXPECT_TRUE(Doc().SaveModified());
    EXPECT_EQ(FileText(File("saved.txt")), Lines({kCallA}));
    EXPECT_EQ(Doc().PathName(), File("saved.txt").string());
}

} // namespace
} // namespace charges
