/*
 * Checks how a packed charge block turns into cells, column counts and country popups, how columns
 * taken away keep a width, and when the page refills. BlockWithZones packs the zone codes, and
 * some tests then change a flag or a cell before MakeChargePage reads the block.
 */
#include <gtest/gtest.h>

#include "lcr/core/lcr_image.h"
#include "lcr/pages/charge_table.h"
#include "lcr/pages/tests/page_fixtures.h"

namespace lcr::test {
namespace {

// A block whose zone area puts code i into zones[i] (the rest into none).
ByteVector BlockWithZones(const std::vector<std::uint8_t> &zones) {
    ByteVector block = ChargeBlock(0x12, 0x35);
    block[4] = 0;
    std::fill(block.begin() + kBlockZonesOffset, block.end(), 0xDD);
    for (std::size_t i = 0; i < zones.size(); ++i) {
        std::uint8_t &byte = block[kBlockZonesOffset + i / 2];
        // Two codes share a byte, the even index in the high nibble: {3, 0, 3} gives 0x30 0x3D,
        // where the last nibble keeps the fill.
        byte = i % 2 == 0 ? std::uint8_t(zones[i] << 4 | (byte & 0x0F)) : std::uint8_t((byte & 0xF0) | zones[i]);
    }
    return block;
}

TEST(ChargeTable, ColumnsReachTheHighestZoneAndCountriesGoToTheirPopups) {
    const std::vector<std::string> names = {"001\tUSA", "007\tRussland", "0020\tÄgypten"};
    auto page = MakeChargePage(BlockWithZones({3, 0, 3}).data(), 0, names);
    EXPECT_EQ(page.highestZone, 3);
    // Eight columns come before the zones, then one for each zone from 0 to the highest: 8 + 4 =
    // 12, although zones 1 and 2 have no country.
    EXPECT_EQ(page.columnCount, 12);
    EXPECT_EQ(page.countries[3], (std::vector<std::string>{"001\tUSA", "0020\tÄgypten"}));
    EXPECT_EQ(page.countries[0], (std::vector<std::string>{"007\tRussland"}));
    EXPECT_EQ(MakeChargePage(BlockWithZones({9}).data(), 0, names).columnCount, 18);
    // Nibbles 0xA to 0xC name no zone of the ten.
    EXPECT_EQ(MakeChargePage(BlockWithZones({0xA, 0xC, 1}).data(), 0, names).columnCount, 10);
}

TEST(ChargeTable, NoInternationalZonesShowsTheHourAndSevenNationalColumns) {
    ByteVector block = BlockWithZones({9, 9});
    // This bit outranks the zone nibbles, which would give 18 columns with their code 9.
    block[4] |= 0x01;
    const auto page = MakeChargePage(block.data(), 0, {});
    EXPECT_EQ(page.columnCount, 8);
    for (const auto &popup : page.countries)
        EXPECT_TRUE(popup.empty());
}

TEST(ChargeTable, CellsShowTheirSetAndNoChargeAsDash) {
    ByteVector block = BlockWithZones({9});
    // A cell is 3 bytes, three digits for each set: 01 23 45 holds 012 and 345. The hour's title
    // takes no cell, so column 2 is index 1 of the row's 17.
    const std::size_t cell = kBlockCellsOffset + 3 * (17 * 5 + 2 - 1); // hour 5, column 2
    block[cell] = 0x01;
    block[cell + 1] = 0x23;
    block[cell + 2] = 0x45;
    EXPECT_EQ(MakeChargePage(block.data(), 0, {}).cells[5][2], "0,12");
    EXPECT_EQ(MakeChargePage(block.data(), 1, {}).cells[5][2], "3,45");
    EXPECT_EQ(MakeChargePage(block.data(), 0, {}).cells[5][3], "-");
    EXPECT_EQ(HourTitle(23), "23 - 24");
}

TEST(ChargeTable, ColumnsTakenAwayKeepTheirWidthsAtLeastTen) {
    ChargeColumnWidths widths(std::vector<int>(18, 50));
    widths.Keep(12, 77);
    widths.Keep(13, 3);
    EXPECT_EQ(widths.Width(12), 77);
    EXPECT_EQ(widths.Width(13), 10);
}

class ProviderChargePageTest : public PageTest {};

TEST_F(ProviderChargePageTest, TheSecondSetAlwaysRefillsAndTheFirstOnlyWhenItChanges) {
    ASSERT_EQ(doc->OnNewLCRTable(Image({{0x12, 0x35, "Eins"}}, {BlockWithZones({1})}), false), 0);
    ProviderChargePage page(*services);
    EXPECT_TRUE(page.OnUpdate(1 << 16 | 5));
    EXPECT_FALSE(page.OnUpdate(1 << 16 | 5));
    // The top bit asks for the second set of the same item; the cast makes the value negative, as
    // a signed 32-bit parameter would arrive.
    EXPECT_TRUE(page.OnUpdate(std::int64_t(std::int32_t(0x80010005u))));
    EXPECT_TRUE(page.OnUpdate(std::int64_t(std::int32_t(0x80010005u))));
    EXPECT_TRUE(traces.Has("max international zones: 1"));
    EXPECT_FALSE(page.OnUpdate(5 << 16 | 5)); // no such block
}

} // namespace
} // namespace lcr::test
