/*
 * Follows region data from raw bytes to table rows: a hex zone section gives typed numbers, town
 * records give places, and ClassifyRegions joins the two. The RegionRows tests call those
 * functions directly on bytes built here and mostly compare through the plain tuples of Rows().
 * The page tests load the same kZones into a document, put the town file on disk or leave it out
 * before the page is constructed, then update the page and click its columns.
 */
#include <gtest/gtest.h>

#include "lcr/pages/page_texts.h"
#include "lcr/pages/regions.h"
#include "lcr/pages/tests/page_fixtures.h"

namespace lcr::test {
namespace {

// Each record is code, NUL, place, NUL, one filler byte, NUL, so {"89", "A"} becomes seven bytes.
// The filler is the spare byte that ClassifyRegions later overwrites with a type.
std::string Town(const std::vector<std::pair<std::string, std::string>> &records) {
    std::string data;
    for (const auto &[code, place] : records)
        data += code + '\0' + place + '\0' + 'x' + '\0';
    return data;
}

using Row = std::tuple<std::string, std::string, char>;
std::vector<Row> Rows(const std::vector<RegionRow> &rows) {
    std::vector<Row> out;
    for (const RegionRow &r : rows)
        out.emplace_back(std::string(r.place), r.code, r.type);
    return out;
}

// Read by half-bytes: the leading 00 gives no row, 89 is a two-digit number, each 0xA widens the
// numbers that follow, 0xB closes the group so that 30 falls into the second one, and 0xD ends the
// section.
const ByteVector kZones = Hex("00 89 AA AA AB 30 AA AA AB D0");

TEST(RegionRows, ZoneNumbersWithoutPlacesTakeTheirGroupsType) {
    EXPECT_EQ(Rows(ZoneNumberRows(kZones)), (std::vector<Row>{{"-", "089", '1'}, {"-", "030", '2'}}));
    // Widths grow with each 0xA; the section ends at 0xD even before its bytes do.
    EXPECT_EQ(Rows(ZoneNumberRows(Hex("00 12 A3 45 B6 7D 99"))),
              (std::vector<Row>{{"-", "012", '1'}, {"-", "0345", '1'}, {"-", "067", '2'}}));
    // A number cut by the section's end is left out.
    EXPECT_EQ(Rows(ZoneNumberRows(Hex("00 12 A3"))), (std::vector<Row>{{"-", "012", '1'}}));
}

TEST(RegionRows, PlacesAreClassifiedByTheGroupThatHoldsTheirCode) {
    // Not const, because ClassifyRegions writes types into the spare bytes, as the last two checks
    // show. 89 and 30 sit in the two groups of kZones; the other codes match neither and get '3'.
    std::string town = Town({{"89", "Place A"}, {"30", "Place B"}, {"40", "Place C"}, {"89", "Place D"},
                             {"8", "Short"}, {"1234567", "Long"}});
    const auto records = ParseTownRecords(town);
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(Rows(ClassifyRegions(kZones, town, records)),
              (std::vector<Row>{{"Place A", "089", '1'},
                                {"Place B", "030", '2'},
                                {"Place C", "040", '3'},
                                {"Place D", "089", '1'}, // a second place under one code keeps its type
                                {"Short", "08", '3'},
                                {"Long", "01234567", '3'}}));
    EXPECT_EQ(town[records[0].spare], '1');
    EXPECT_EQ(town[records[2].spare], '3');
}

TEST(RegionRows, LaterNumbersOfAWidthAreFoundAfterRepeatedPlaces) {
    // Two numbers of width 2 in group 0; three places under the first one.
    std::string town = Town({{"89", "A"}, {"89", "B"}, {"89", "C"}, {"71", "D"}});
    EXPECT_EQ(Rows(ClassifyRegions(Hex("00 89 71 AA AA AB BD"), town, ParseTownRecords(town))),
              (std::vector<Row>{{"A", "089", '1'}, {"B", "089", '1'}, {"C", "089", '1'}, {"D", "071", '1'}}));
}

TEST(RegionRows, ARecordCutShortAtTheEndIsIgnored) {
    const std::string whole = Town({{"89", "A"}});
    // The tails stop after the code, after the place and just before the final NUL. The explicit
    // lengths keep the embedded NULs, where a plain literal would be cut off.
    for (const std::string &tail : {std::string("30"), std::string("30\0B", 4), std::string("30\0B\0x", 6)})
        EXPECT_EQ(ParseTownRecords(whole + tail).size(), 1u) << tail.size();
}

TEST(RegionRows, SortComparesUnsignedBytesPerColumn) {
    const RegionRow a{"\xC4rzen", "089", '1'}, b{"Zell", "030", '2'};
    EXPECT_EQ(CompareRegionRows(a, b, 0), 1); // 0xC4 sorts after 'Z'
    EXPECT_EQ(CompareRegionRows(a, b, 1), 1);
    EXPECT_EQ(CompareRegionRows(a, b, 2), -1);
    EXPECT_EQ(CompareRegionRows(a, a, 0), 0);
}

class RegionsPageTest : public PageTest {
protected:
    // A failing ASSERT leaves only this helper, so the calling test still runs on.
    void LoadZones() {
        ASSERT_EQ(doc->OnNewLCRTable(Image({}, {}, Hex("00 1C 49 CC CD"), Hex("00 D0"), kZones), false), 0);
    }
};

TEST_F(RegionsPageTest, WithoutTownFileTheNumbersShowAndSortingIsOff) {
    LoadZones();
    RegionsPage page(*services);
    EXPECT_FALSE(page.HasTownData());
    EXPECT_TRUE(traces.Has("TownN.dat - file not found"));
    ASSERT_TRUE(page.OnUpdate(1 << 16 | 6));
    EXPECT_EQ(page.Rows().size(), 2u);
    EXPECT_FALSE(page.OnColumnClick(1));
    EXPECT_EQ(status.icons, (std::vector<int>{kIconBusy, kIconIdle}));
    EXPECT_EQ(status.messages, (std::vector<std::string>{Text(kTextTakingData), "<idle>"}));
}

TEST_F(RegionsPageTest, ColumnZeroRightAfterCreationDoesNotSort) {
    LoadZones();
    WriteFile(ProgramFile("TownN.dat"), Town({{"40", "Bad"}, {"89", "Au"}, {"30", "Celle"}}));
    RegionsPage page(*services);
    ASSERT_TRUE(page.HasTownData());
    ASSERT_TRUE(page.OnUpdate(1 << 16 | 6));
    EXPECT_FALSE(page.OnUpdate(1 << 16 | 6));
    EXPECT_EQ(RegionsPage::SortColumn(), 0);
    // Column 0 already counts as the sort column, so this click does nothing and "Bad" stays
    // first, as in the file. Once column 2 has been sorted, a click on column 0 does sort.
    EXPECT_FALSE(page.OnColumnClick(0));
    EXPECT_EQ(std::get<0>(Rows(page.Rows())[0]), "Bad");
    EXPECT_TRUE(page.OnColumnClick(2));
    EXPECT_EQ(Rows(page.Rows()), (std::vector<Row>{{"Au", "089", '1'}, {"Celle", "030", '2'}, {"Bad", "040", '3'}}));
    EXPECT_TRUE(page.OnColumnClick(0));
    EXPECT_EQ(std::get<0>(Rows(page.Rows())[0]), "Au");
    RegionsPage another(*services);
    EXPECT_EQ(RegionsPage::SortColumn(), 0);
}

} // namespace
} // namespace lcr::test
