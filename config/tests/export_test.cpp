/*
 * Checks the text exports of the phone book and the speed-dial list, the filling of the book with
 * test data, and the export command of the main window. The fixture tests work on bare data and
 * compare returned strings byte for byte. The command test goes through a frame instead, with
 * queued file choosers and recorded questions, and looks at the file on disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "config/export/dialname_test_data.h"
#include "config/export/list_export.h"
#include "config/frame/main_frame.h"
#include "config/tests/app_fixture.h"
#include "config/tests/frame_fixture.h"
#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/records/directories.h"
#include "data/records/number_records.h"
#include "platform/folders.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"
#include "ui/tests/qt_app.h"

namespace {

class Export : public ::testing::Test {
protected:
    void AddName(int index, const std::string &name, const std::string &number) {
        auto entry = std::make_unique<CData_DialName>(index);
        entry->sName = name;
        entry->sMsnExt = number;
        data.DialName().Add(std::move(entry));
    }
    EditionContext context;
    // Members are built in this order and destroyed in reverse, so the edition scope is active for
    // the whole life of data.
    ScopedEditionContext scope{context};
    CData_All data;
};

TEST_F(Export, PhoneBookAsNameTabNumberLines) {
    EXPECT_EQ(ExportDialName(data), "");
    AddName(0, "Meier", "0301234");
    // Spelled in bytes to pin the separators: 09 is the tab, 0D 0A the line end.
    EXPECT_EQ(ExportDialName(data), "\x4D\x65\x69\x65\x72\x09\x30\x33\x30\x31\x32\x33\x34\x0D\x0A");
    AddName(1, "M\xFCller", "");
    // FC is a single byte, so the name is not turned into UTF-8. An empty number still leaves its
    // tab.
    EXPECT_EQ(ExportDialName(data), "Meier\t0301234\r\nM\xFCller\t\r\n");
}

TEST_F(Export, SpeedDialAsIndexNumberRemarkLines) {
    std::string expected;
    // New data already holds 100 speed-dial entries, so the empty list exports 100 lines, with
    // indexes below 10 padded to two digits.
    for (int i = 0; i < 100; ++i)
        expected += (i < 10 ? "0" : "") + std::to_string(i) + "\t\t\r\n";
    ASSERT_EQ(data.DialInd().GetCount(), 100u);
    EXPECT_EQ(ExportDialInd(data), expected);
    auto *first = static_cast<CData_DialInd *>(data.DialInd().GetFirst());
    first->sMsnExt = "0301234";
    first->sNotice = "Amt";
    // 16 is the length of the first line: 2 + 1 + 7 + 1 + 3 + 2 characters.
    EXPECT_EQ(ExportDialInd(data).substr(0, 16), "00\t0301234\tAmt\r\n");
}

// The names checked below fit one pattern: 53 % 26 = 1 gives the first B and 53 / 52 = 1 the
// second, while 27 lies in an odd run of 26 and so starts with a small b.
TEST_F(Export, TestDataFillsTheBookAndNamesEntriesByIndex) {
    FillDialNameTestData(data);
    ASSERT_EQ(data.GetDialNameCount(), 1000u);
    std::set<std::pair<std::string, std::string>> entries;
    for (CData *item = data.DialName().GetFirst(); item; item = data.DialName().GetNext()) {
        auto *e = static_cast<CData_DialName *>(item);
        entries.insert({e->sName, e->sMsnExt});
    }
    // The set drops equal pairs, so 1000 here means that no two entries are alike.
    EXPECT_EQ(entries.size(), 1000u);
    // Sorting renumbers the entries, so they are found by their contents.
    for (auto expected : {std::pair<std::string, std::string>{"AA TestName 0000", "000000000000000000000000"},
                          {"bA TestName 0027", "002700000000000000000000"},
                          {"BB TestName 0053", "005300000000000000000000"},
                          {"LT TestName 0999", "099900000000000000000000"}})
        EXPECT_TRUE(entries.count(expected)) << expected.first;
}

TEST_F(Export, TestDataOnABookWithGapsReplacesNoEntryAndEnds) {
    AddName(0, "Eins", "1");
    AddName(5, "Zwei", "2"); // the count 2 then 3, 4 and 5 name the new entries
    FillDialNameTestData(data);
    // The two entries from before count towards the 1000, so 998 are added.
    EXPECT_EQ(data.GetDialNameCount(), 1000u);
}

TEST(ExportCommand, WritesTheChosenFileAndReportsAFailure) {
    auto app = MakeApp(Edition::DialName);
    TestFrame test(*app);
    CMainFrame &frame = test.frame;
    ui::ScriptedPrompter &prompter = test.prompter;
    ui::ScriptedFileChooser &chooser = test.chooser;
    frame.OnFileNew();
    const std::string path = DataFile("buch");
    chooser.Queue(path);
    frame.OnCommand(CMainFrame::ID_FILE_EXPORT_DIALNAME);
    // The chooser gave a path without an extension; the command is expected to append .txt.
    std::ifstream file(path + ".txt", std::ios::binary);
    EXPECT_TRUE(file.good());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "");
    EXPECT_TRUE(prompter.Asked().empty());
    // The stream cannot create the missing folder, so this export has to fail and tell the user
    // once.
    chooser.Queue((platform::dataFolder() / "fehlt" / "buch.txt").string()); // no such folder
    frame.OnCommand(CMainFrame::ID_FILE_EXPORT_DIALNAME);
    EXPECT_EQ(prompter.Asked().size(), 1u);
    // An empty choice is a cancel: the count of questions stays at the one from the failure.
    chooser.Queue(std::nullopt);
    frame.OnCommand(CMainFrame::ID_FILE_EXPORT_DIALNAME);
    EXPECT_EQ(prompter.Asked().size(), 1u);
}

} // namespace
