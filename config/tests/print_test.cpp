/*
 * Checks printing from the page count to the finished PDF. PreparePrintPages gives the range of
 * pages, or nothing for an empty book, and PrintDocument turns one page into a list of texts with
 * positions. The layout tests compare that list and need no printer. PrintPages then draws on a
 * real QPrinter set to PDF output, and the last test takes the same path through the window's
 * print command. Edition settings decide which lists are printed.
 */
#include <QDialog>
#include <QPrinter>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "config/frame/main_frame.h"
#include "config/print/print_job.h"
#include "config/print/print_layout.h"
#include "config/tests/app_fixture.h"
#include "config/tests/frame_fixture.h"
#include "data/all/cdata_all.h"
#include "data/records/directories.h"
#include "data/records/number_records.h"
#include "platform/folders.h"
#include "ui/dialog_runner.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"
#include "ui/tests/qt_app.h"

namespace {

class Printing : public ::testing::Test {
protected:
    // Fills the book with count entries numbered from 1000. The entry at index unnamed gets an
    // empty name; the default -1 matches none.
    void Names(int count, int unnamed = -1) {
        for (int i = 0; i < count; ++i) {
            auto entry = std::make_unique<CData_DialName>(i);
            entry->sName = i == unnamed ? "" : "Name " + std::to_string(i);
            entry->sMsnExt = std::to_string(1000 + i);
            data.DialName().Add(std::move(entry));
        }
    }
    // The entries of a page by their index text, left block and right block.
    static std::vector<std::string> Column(const std::vector<PrintText> &texts, int x) {
        std::vector<std::string> out;
        // Compares the exact x, so the names and numbers beside the index are left out and their
        // order on the page is kept.
        for (const PrintText &t : texts)
            if (t.x == x)
                out.push_back(t.text);
        return out;
    }
    // Settings for the phone book alone: the flag m_fEditionCfg is switched off, so it cannot
    // bring anything else into the print.
    EditionSettings book = [] {
        EditionSettings e;
        e.m_fEditionCfg = 0;
        e.m_fEditionDialName = 1;
        return e;
    }();
    EditionContext context;
    ScopedEditionContext scope{context};
    CData_All data;
    // The rectangle (0, 0, 1000, 2000), c = 10, h = 20: x0 = 100, y0 = 20.
    PrintMetrics metrics{{0, 0, 1000, 2000}, 20, 10};
};

TEST_F(Printing, PhoneBookPagesOfTwoHundredEntriesInTwoBlocks) {
    // One more than the 200 entries of a page, the smallest book that needs a second one.
    Names(201);
    ASSERT_EQ(PhoneBookPrintCount(data), 201);
    std::optional<PageRange> range = PreparePrintPages(book, data);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->first, 1);
    EXPECT_EQ(range->last, 2);

    std::vector<PrintText> page1 = PrintDocument(book, data, metrics, 1);
    // The index of the left block stands at x0 = 100, that of the right block 62 character widths
    // further: 100 + 62 * 10 = 720.
    std::vector<std::string> left = Column(page1, 100), right = Column(page1, 720);
    ASSERT_EQ(left.size(), 100u);
    ASSERT_EQ(right.size(), 100u);
    EXPECT_EQ(left.front(), "000");
    EXPECT_EQ(left.back(), "099");
    EXPECT_EQ(right.front(), "100");
    EXPECT_EQ(right.back(), "199");
    // Entry 0 and entry 100 share the first line; entry 1 is the next.
    EXPECT_EQ(page1[0], (PrintText{100, 20, "000"}));
    // The name starts 6 widths after the index (100 + 60) and the number 28 widths after it (100 +
    // 280).
    EXPECT_EQ(page1[1], (PrintText{160, 20, "Name 0"}));
    EXPECT_EQ(page1[2], (PrintText{380, 20, "1000"}));
    EXPECT_EQ(page1[3], (PrintText{100, 40, "001"}));
    // The left block comes first in the list: 100 entries of 3 texts fill places 0 to 299, so 300
    // starts the right block.
    EXPECT_EQ(page1[300], (PrintText{720, 20, "100"}));
    EXPECT_EQ(page1[301], (PrintText{780, 20, "Name 100"}));
    EXPECT_EQ(page1[302], (PrintText{1000, 20, "1100"}));

    std::vector<PrintText> page2 = PrintDocument(book, data, metrics, 2);
    EXPECT_EQ(Column(page2, 100), (std::vector<std::string>{"200"}));
    // The single entry left over goes into the left block, and the right one stays empty.
    EXPECT_TRUE(Column(page2, 720).empty());
}

TEST_F(Printing, ThePhoneBookEndsAtItsFirstEntryWithoutAName) {
    Names(21, 5);
    // Entries 6 to 20 have names but come after the gap, so they are neither counted nor printed.
    EXPECT_EQ(PhoneBookPrintCount(data), 5);
    EXPECT_EQ(PreparePrintPages(book, data)->last, 1);
    EXPECT_EQ(Column(PrintDocument(book, data, metrics, 1), 100),
              (std::vector<std::string>{"000", "001", "002", "003", "004"}));
}

TEST_F(Printing, AnEmptyPhoneBookIsNotPrinted) { EXPECT_FALSE(PreparePrintPages(book, data)); }

TEST_F(Printing, SpeedDialOnOnePageSortedBesideIndexOrder) {
    EditionSettings dial;
    dial.m_fEditionCfg = 0;
    dial.m_fEditionDialInd = 1;
    // Get looks up by id and not by index, so a temporary record with index 1 supplies the id.
    auto *second = static_cast<CData_DialInd *>(data.DialInd().Get(CData_DialInd(1).GetId()));
    second->sMsnExt = "0301234";
    second->sNotice = "Amt";
    EXPECT_EQ(PreparePrintPages(dial, data)->last, 1);
    std::vector<PrintText> texts = PrintDocument(dial, data, metrics, 1);
    ASSERT_EQ(texts.size(), 600u); // 100 lines, 3 texts on either side
    // Line 0: the entry with a remark comes first on the left, entry 00 on the right.
    EXPECT_EQ(texts[0], (PrintText{100, 20, "Amt"}));
    // Index 01 leads the left side because it is the one entry with a remark.
    EXPECT_EQ(texts[1], (PrintText{320, 20, "01"}));
    EXPECT_EQ(texts[2], (PrintText{360, 20, "0301234"}));
    EXPECT_EQ(texts[3], (PrintText{680, 20, "00"}));
    // Each line takes 6 places, 3 for either side, so 6 + 3 is the first text on the right of the
    // second line.
    EXPECT_EQ(texts[6 + 3], (PrintText{680, 40, "01"}));

    // With the phone book too, its left block goes on below the speed-dial lines and
    // its right block starts at the top.
    dial.m_fEditionDialName = 1;
    // 101 names fill the left block with 100 and put one into the right block.
    Names(101);
    std::vector<PrintText> both = PrintDocument(dial, data, metrics, 1);
    // The phone book follows the 600 speed-dial texts in the list, and its right block another 300
    // later.
    EXPECT_EQ(both[600], (PrintText{100, 20 + 100 * 20, "000"}));
    EXPECT_EQ(both[600 + 300], (PrintText{720, 20, "100"}));
}

TEST_F(Printing, APdfOfTwoPagesIsWrittenOffscreen) {
    TestApp();
    Names(201);
    const std::string path = DataFile("telefonbuch.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    // The range may be dereferenced because 201 named entries are sure to give one.
    ASSERT_TRUE(PrintPages(printer, book, data, *PreparePrintPages(book, data)));
    std::ifstream file(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(file), {});
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    std::size_t pages = 0;
    // The newline in the pattern keeps out the page tree, whose type is /Pages. The search goes on
    // one character after each hit.
    for (std::size_t at = bytes.find("/Type /Page\n"); at != std::string::npos; at = bytes.find("/Type /Page\n", at + 1))
        ++pages;
    EXPECT_EQ(pages, 2u);
    // The document has pages 1 to 2 and pages 3 to 4 are asked for, so nothing overlaps and the
    // result is false.
    EXPECT_FALSE(PrintPages(printer, book, data, {1, 2}, 3, 4)) << "a range beside the document prints nothing";
}

TEST(PrintCommand, ShowsNoDialogForAnEmptyPhoneBookAndPrintsAfterOk) {
    auto app = MakeApp(Edition::DialName);
    TestFrame test(*app);
    CMainFrame &frame = test.frame;
    ui::ScriptedDialogRunner &runner = test.runner;
    frame.OnFileNew();
    frame.OnCommand(CMainFrame::ID_FILE_PRINT);
    // The book is still empty, so the command ends before any dialog runs; none is queued at this
    // point.
    EXPECT_EQ(runner.Runs(), 0);
    // Fills the book with test data, so the next print command has something to print.
    frame.OnCommand(CMainFrame::ID_FILE_DIALNAME_TEST);
    const std::string path = DataFile("druck.pdf");
    // The script plays the user choosing a printer. It runs before the output starts, so the pages
    // go into a PDF file and no device is needed.
    runner.Queue(QDialog::Accepted, [&](QDialog &) {
        frame.Printer().setOutputFormat(QPrinter::PdfFormat);
        frame.Printer().setOutputFileName(QString::fromStdString(path));
    });
    frame.OnCommand(CMainFrame::ID_FILE_PRINT);
    EXPECT_EQ(runner.Runs(), 1);
    EXPECT_TRUE(std::filesystem::exists(path));
}

} // namespace
