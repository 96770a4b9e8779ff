/*
 * Checks the page texts that BuildPrintPages makes from a record list, the print settings and a
 * number of lines per page. The fixture makes its context the current one, and a test loads
 * records, adjusts settings or context and calls Pages. Each call builds the pages afresh, so a
 * test can change a setting and compare again.
 */
#include <gtest/gtest.h>

#include "charges/print/print_pages.h"
#include "charges/records/charge_context.h"
#include "charges/records/charge_rec_list.h"

namespace charges {
namespace {

class PrintPagesTest : public ::testing::Test {
protected:
    ChargeContext context;
    // The scope refers to the context, so it is declared after it and is destroyed first.
    ScopedChargeContext scope{context};
    CChargeRecList list;
    PrintSettings settings;

    // Records of the two-field form: subscriber, units.
    void Load(const std::string &text) { ASSERT_TRUE(list.LoadText(text)); }
    std::vector<std::string> Pages(int linesPerPage = 60) { return BuildPrintPages(list, settings, linesPerPage); }
};

TEST_F(PrintPagesTest, EachSubscriberOnItsOwnPagesUnknownFirst) {
    Load("11\t2\r\n10\t3\r\n-\t1\r\n");
    settings.separator = 1;
    settings.foot = false;
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 3u);
    // The record with "-" as subscriber is the unknown one. Its page comes first and has no
    // subscriber line; 10 and 11 follow in ascending order, not in the order loaded.
    EXPECT_EQ(pages[0].find("Teilnehmer:"), std::string::npos);
    // Three units at 0,12 DM make 0,36 DM. The umlaut is the single byte FC, as page texts are
    // cp1252 and not UTF-8.
    EXPECT_EQ(pages[1], "Teilnehmer: 10\r\n"
                        "\r\n"
                        "Tln.  Einh. Geb\xFChren     \r\n"
                        "10        3      0,36 DM \r\n");
    EXPECT_EQ(pages[2].rfind("Teilnehmer: 11\r\n\r\n", 0), 0u) << pages[2];
    EXPECT_EQ(pages[0], "Tln.  Einh. Geb\xFChren     \r\n"
                        "--        1      0,12 DM \r\n");
}

TEST_F(PrintPagesTest, MsnsPastTheKeysPrintWithTheUnknownOnes) {
    Load("01.02.99\t12:00\t00:01:00\t5\tK1\t0\t\t0711\t2\t7\r\n"
         "01.02.99\t12:00\t00:01:00\t5\tK1\t0\t\t0711\t2\t150\r\n"
         "01.02.99\t12:00\t00:01:00\t5\tK1\t0\t\t0711\t2\t-\r\n");
    settings.separator = 2;
    const auto pages = Pages();
    ASSERT_EQ(pages.size(), 2u);
    // MSN 150 and the missing MSN share the first page, 2 + 2 = 4 units. MSN 7 gets a page of its
    // own with its heading.
    EXPECT_NE(pages[0].find("4 Einheit(en)"), std::string::npos) << pages[0];
    EXPECT_EQ(pages[1].rfind("MSN:        7\r\n", 0), 0u) << pages[1];
}

TEST_F(PrintPagesTest, AGroupOfThreePagesNumbersEachAfter25Blanks) {
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "5\t1\r\n";
    Load(text);
    const auto pages = Pages(50);
    // 100 records, the title and the foot: 103 lines on pages of 48.
    ASSERT_EQ(pages.size(), 3u);
    for (int k = 1; k <= 3; ++k) {
        const std::string header = std::string(25, ' ') + "- Seite " + std::to_string(k) + " / 3 -\r\n\r\n";
        EXPECT_EQ(pages[static_cast<std::size_t>(k - 1)].rfind(header, 0), 0u) << k;
        EXPECT_LE(std::count(pages[static_cast<std::size_t>(k - 1)].begin(),
                             pages[static_cast<std::size_t>(k - 1)].end(), '\n'),
                  50);
    }
    EXPECT_NE(pages[2].find("100 Einheit(en) -> 12,00 DM\r\n"), std::string::npos) << pages[2];
    // At 200 lines everything fits on one page, and a group of one page carries no page number.
    EXPECT_EQ(Pages(200).size(), 1u);
    EXPECT_EQ(Pages(200)[0].find("Seite"), std::string::npos);
}

TEST_F(PrintPagesTest, ThePeriodLineOnlyWithTheFilterOn) {
    Load("5\t1\r\n");
    context.filter.flags = kFilterDateMax;
    // The date is counted in minutes: 27 days of 1440 minutes after 01.02.99 give 28.02.99.
    context.filter.dateMax = 5484960 + 27 * 1440; // 28.02.99
    EXPECT_EQ(Pages()[0].find("Zeitraum"), std::string::npos);
    context.filter.flags |= kFilterOn;
    // With no lower date set, the place before the dash stays blank. Searching backwards from
    // position 0 tests whether the page begins with the text.
    EXPECT_EQ(Pages()[0].rfind("Zeitraum:   - 28.02.99\r\n\r\n", 0), 0u) << Pages()[0];
}

TEST_F(PrintPagesTest, TheHeadTextLeadsEveryGroup) {
    Load("5\t1\r\n6\t1\r\n");
    settings.head = true;
    settings.headText = "Firma\r\nAbrechnung";
    settings.separator = 1;
    // With separator 1 the two subscribers form two groups, and the head text stands above the
    // subscriber line in both.
    for (const std::string &page : Pages())
        EXPECT_EQ(page.rfind("Firma\r\nAbrechnung\r\nTeilnehmer: ", 0), 0u) << page;
}

TEST_F(PrintPagesTest, TheFootWithAndWithoutEuro) {
    Load("5\t25\r\n");
    // 25 units at 0,12 DM make 3,00 DM, and divided by 1.95583 that is 1.53 Euro. The DM amount is
    // written with a comma, the Euro amount with a point.
    EXPECT_NE(Pages()[0].find("\r\n\r\n25 Einheit(en) -> 3,00 DM\r\n"), std::string::npos) << Pages()[0];
    context.showEuro = 1;
    EXPECT_NE(Pages()[0].find("25 Einheit(en) -> 3,00 DM -> 1.53 Euro\r\n"), std::string::npos) << Pages()[0];
}

TEST_F(PrintPagesTest, APageBelowOneLineGivesNoPages) {
    Load("5\t1\r\n");
    EXPECT_TRUE(Pages(0).empty());
    // An empty list gives no page at all, not a page with just title and foot.
    EXPECT_TRUE(CChargeRecList().Count() == 0 && BuildPrintPages(CChargeRecList(), settings, 50).empty());
}

} // namespace
} // namespace charges
