/*
 * Pins down the byte layout of a saved custom provider by writing one and reading it back. An
 * image is the name with its NUL, then a block of 7 head bytes, 408 cells of 3 bytes and 150 zone
 * bytes. The reader must either fill both outputs or leave both alone.
 */
#include <gtest/gtest.h>

#include "lcr/core/custom_provider.h"
#include "lcr/core/lcr_image.h"
#include "lcr/pages/pcd_file.h"
#include "lcr/pages/tests/page_fixtures.h"

namespace lcr::test {
namespace {

// Encodes as 33 D1 12 30 45 06: code digits 33, D for the missing third digit, then 123, 45 and 6
// as decimal nibbles.
ProviderChargeData Acme() {
    ProviderChargeData data;
    data.name = "Acme";
    data.code = "01033";
    data.value1015 = 123;
    data.value1077 = 45;
    data.value1078 = 6;
    return data;
}

TEST(PcdFile, AnEmptyProviderIsItsNameAndABlockOfNoCharges) {
    const ZoneBytes zones{};
    const ByteVector image = WriteProviderChargeData(Acme(), zones, false);
    ByteVector expected = Hex("41 63 6D 65 00  00 33 D1 12 30 45 06");
    // An empty cell is six nibbles of 9, three for each charge set. The 150 zero bytes put all 300
    // codes into zone 0.
    for (int i = 0; i < 408; ++i)
        expected.insert(expected.end(), {0x99, 0x99, 0x99});
    expected.insert(expected.end(), 150, 0x00);
    EXPECT_EQ(image, expected);
    EXPECT_EQ(image.size(), 1386u);
    CCustomProvider provider;
    provider.SetData(image);
    EXPECT_EQ(provider.m_dwValue, 0xD033u);
}

TEST(PcdFile, CodesInfoBitsAndZonesGoToTheirNibbles) {
    ProviderChargeData data = Acme();
    data.code = "010123";
    data.info1074 = true;
    data.info1076 = true;
    ZoneBytes zones;
    zones.fill(kNoZone);
    zones[0] = 4;
    zones[299] = 9;
    const ByteVector image = WriteProviderChargeData(data, zones, false);
    EXPECT_EQ(image[5 + 1], 0x12);
    EXPECT_EQ(image[5 + 2], 0x3D); // 3, and 1 | 0x4 | 0x8
    EXPECT_EQ(image[5 + kBlockZonesOffset], 0x4D);
    // Code 299 is odd and takes the low nibble of the last byte; its neighbour 298 has no zone.
    EXPECT_EQ(image.back(), 0xD9);

    ProviderChargeData read;
    ZoneBytes readZones{};
    ASSERT_TRUE(ReadProviderChargeData(image, &read, &readZones));
    EXPECT_EQ(read, data);
    EXPECT_EQ(readZones, zones);
}

TEST(PcdFile, WithoutASecondSetEachCellHoldsItsFirstChargeTwice) {
    ProviderChargeData data = Acme();
    data.first[0][0] = "1,23";
    data.second[0][0] = "4,56";
    const ZoneBytes zones{};
    ByteVector image = WriteProviderChargeData(data, zones, false);
    // The first cell starts at 12: five bytes of name and seven of block head.
    EXPECT_EQ(ByteVector(image.begin() + 12, image.begin() + 15), Hex("12 31 23"));
    ProviderChargeData read;
    ZoneBytes readZones{};
    ASSERT_TRUE(ReadProviderChargeData(image, &read, &readZones));
    EXPECT_EQ(read.first[0][0], "1,23");
    EXPECT_EQ(read.second[0][0], "1,23");
    // The nibbles 999 are read back as an empty text.
    EXPECT_EQ(read.first[0][1], "");

    image = WriteProviderChargeData(data, zones, true);
    EXPECT_EQ(ByteVector(image.begin() + 12, image.begin() + 15), Hex("12 34 56"));
}

TEST(PcdFile, ShortAndZerolessImagesAreRefusedAndChangeNothing) {
    const ZoneBytes zones{};
    const ByteVector whole = WriteProviderChargeData(Acme(), zones, false);
    ProviderChargeData data;
    data.name = "kept";
    ZoneBytes kept;
    kept.fill(7);
    const ByteVector shortImage(whole.begin(), whole.end() - 1);
    // Long enough for a block, but no NUL ends the name.
    const ByteVector zeroless(1400, 'A');
    for (const ByteVector *image : {&shortImage, &zeroless}) {
        EXPECT_FALSE(ReadProviderChargeData(*image, &data, &kept));
        EXPECT_EQ(data.name, "kept");
        EXPECT_EQ(kept[0], 7);
    }
    // Bytes behind the block are ignored.
    ByteVector longer = whole;
    longer.insert(longer.end(), {1, 2, 3});
    EXPECT_TRUE(ReadProviderChargeData(longer, &data, &kept));
    EXPECT_EQ(data, Acme());
}

TEST(PcdFile, CompleteCodesAreZeroOneZeroAndTwoOrThreeDigits) {
    for (const char *code : {"01012", "010123"})
        EXPECT_TRUE(IsCompleteProviderCode(code)) << code;
    for (const char *code : {"010", "0101", "0101234", "01112", "0101a"})
        EXPECT_FALSE(IsCompleteProviderCode(code)) << code;
}

} // namespace
} // namespace lcr::test
