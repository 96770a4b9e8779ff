// Report inputs, switching contacts and calendar days.

#include "data/records/signal_contacts.h"

#include <gtest/gtest.h>

#include "data/records/tests/record_fixture.h"
#include "data/records/timer_variant.h"

using namespace records::testing;

namespace {

TEST(SignalInBlock, NumbersTravelPackedAndReadBackIntoTheFirstFields)
{
    Caps caps;
    CData_SignalIn in(1);
    in.eSignalInVariant = 1;
    in.sMsnInt[1] = "21";
    in.sMsnInt[4] = "22";
    in.sMsnIntSig = "23";
    in.iSignalOut = 2;
    CData_SignalIn expected = in;
    // The block carries a count and the filled numbers without their positions, so entries 1 and 4
    // come back as entries 0 and 1, and `in` itself cannot serve as the expected record.
    expected.sMsnInt = {"21", "22", "", "", "", "", "", ""};
    CData_SignalIn blank(1);
    ExpectBlock(in, "19 00 01 01 01 02 | 02 02 00 00 00 00 00 00 | 32 31 32 32 12x00 | 00 | 00 00 | 40x00 |"
                    " 02 32 33 | 00 00 00 | 3C | 02",
                blank, expected);
    // Mode 3 builds the request, which is the four head bytes alone.
    EXPECT_EQ(ToHex(Build(in, 3)), "19 00 01 01");
    ExpectRefused(in, Build(in, 2), 4);
}

TEST(SignalInBlock, NoNumbersEmptiesAllTenAndStillReadsTheFixedFields)
{
    Caps caps([](Properties &p) { p.m_iMsnIntLen = 3; });
    CData_SignalIn in(2);
    // Filled beforehand, so that the empty arrays below can only come from the parse.
    in.sMsnInt.fill("11");
    in.sMsnExt.fill("0301");
    // Three-digit numbers stretch the block from 81 to 91 bytes: eight more for the eight internal
    // numbers, one for the signalling number and one for the box number. The offsets below are
    // written as a base plus that shift and the fields before it.
    Bytes block(91, 0);
    block[0] = 25;
    block[2] = block[3] = 1;
    block[59 + 30] = 45; // ringing time
    block[60 + 30] = 7;  // linked contact
    block[58 + 27] = 0;  // no box number
    block[57 + 24] = 2;  // signalling number "33"
    block[58 + 24] = block[59 + 24] = '3';
    block[2] = 1;
    // Byte 3 has to name index 2, the one `in` was made with, for the head to be accepted.
    block[3] = 2;
    ASSERT_EQ(Parse(in, block), 91);
    EXPECT_EQ(in.sMsnInt, (std::array<std::string, 8>{}));
    EXPECT_EQ(in.sMsnExt, (std::array<std::string, 2>{}));
    EXPECT_EQ(in.sMsnIntSig, "33");
    EXPECT_EQ(in.iTimerCall, 45);
    EXPECT_EQ(in.iSignalOut, 7);
}

TEST(SignalOutBlock, ReferencesTravelAsIndexBytesAndAListNumber)
{
    Caps caps;
    CData_SignalOut out(1);
    out.eSignalOutVariant = 6;
    out.iTimerSwitch = 300;
    out.uiIdEndPointExtS0 = 0x0E000301;
    out.uiIdTlnLstTfe = 0x11010200;
    CData_SignalOut blank(1);
    // The switch time goes high byte first, 300 as 01 2C. The port reference sends its low three
    // bytes, 00 03 01, and the parse puts the type 0E back on top. The list reference shrinks to
    // the single number 17 hex, the same number a TFE list made with 1 and 2 uses in its own
    // block.
    ExpectBlock(out, "1A 00 01 01 06 01 2C 00 00 00 00 03 01 17", blank, out);

    // Unset references come back as the ids their bytes name.
    CData_SignalOut unset(2);
    CData_SignalOut read(2);
    ASSERT_EQ(Parse(read, Build(unset, 2)), 14);
    // Three FF bytes under the type 0E give 0x0EFFFFFF, not 0xFFFFFFFF. An unset reference
    // therefore does not compare equal after the trip, which is why this case checks fields
    // instead of calling ExpectBlock.
    EXPECT_EQ(read.uiIdEndPointExtS0, 0x0EFFFFFFu);
    EXPECT_EQ(read.uiIdTlnLstTfe, 0x11FFFF00u);

    // Changing the live table takes effect at the next build: the block now ends after the switch
    // time, at seven bytes instead of fourteen.
    caps.props().m_fSignalOutTfe = 0;
    CData_SignalOut old(1);
    old.iTimerSwitch = 300;
    CData_SignalOut oldBlank(1);
    ExpectBlock(old, "1A 00 01 01 00 01 2C", oldBlank, old);
}

TEST(SignalOutTransform, TheExternalNumberFollowsItsPort)
{
    Caps caps;
    CData_SignalOut out(3);
    out.uiIdEndPointExtS0 = 0x0E000304;
    out.uiIdTlnLstTfe = 0x11000100;
    EXPECT_EQ(out.Transform(1), 1);
    // The third byte of the id is the port. Transform(1) moves port 3 to port 1 and keeps the
    // entry 04, while the list reference stays as it is.
    EXPECT_EQ(out.uiIdEndPointExtS0, 0x0E000104u);
    EXPECT_EQ(out.uiIdTlnLstTfe, 0x11000100u);
    out.uiIdEndPointExtS0 = 0x0E000204;
    EXPECT_EQ(out.Transform(1), 1);
    // Port 2 has no place in the new layout, so the reference becomes unset, yet Transform still
    // answers 1.
    EXPECT_EQ(out.uiIdEndPointExtS0, 0xFFFFFFFFu);
    EXPECT_EQ(out.Transform(2), 1);
    EXPECT_EQ(out.uiIdEndPointExtS0, 0xFFFFFFFFu);
}

TEST(CalendarBlock, PointsByTheCapability)
{
    Caps caps;
    CData_TimerVariant day(1, 6);
    CData_TimerVariant blank(1, 6);
    // Hours that differ from those in `day` make sure the parse really writes them.
    blank.iHour = {1, 2, 3, 4};
    // After five head bytes come four points of hour, minute and variant: 10 00 01 is 16:00 with
    // variant 1, and FF marks an unused point.
    ExpectBlock(day, "14 00 01 01 06 08 00 00 10 00 01 00 00 FF 00 00 FF", blank, day);
    EXPECT_EQ(ToHex(Build(day, 3)), "14 00 01 01 06");
    ExpectRefused(day, Build(day, 2), 5);

    // With a count of 2 the block holds two points of hour and minute only, nine bytes in all.
    // With 0 just the head is left.
    caps.props().m_iTimerVariantCount = 2;
    EXPECT_EQ(ToHex(Build(day, 2)), "14 00 01 01 06 08 00 10 00");
    caps.props().m_iTimerVariantCount = 0;
    EXPECT_EQ(ToHex(Build(day, 2)), "14 00 01 01 06");
}

TEST(CalendarRules, SortAndColumns)
{
    Caps caps;
    CData_TimerVariant day(0, 0);
    day.iHour = {16, 0, 8, 12};
    day.iMinute = {0, 0, 0, 30};
    day.iVariant = {1, 255, 0, 0};
    day.Sort();
    // Minutes and variants move along with their hours. The point with variant 255 goes last
    // although its time, 0:00, is the earliest.
    EXPECT_EQ(day.iHour, (std::array<int, 4>{8, 12, 16, 0}));
    EXPECT_EQ(day.iVariant, (std::array<int, 4>{0, 0, 1, 255}));

    CData_TimerVariant same(0, 0);
    same.iHour = {9, 9, 0, 0};
    same.iMinute = {0, 0, 0, 0};
    same.iVariant = {1, 0, 255, 255};
    same.Sort();
    EXPECT_EQ(same.iVariant[0], 1) << "equal times keep their order";

    CData_TimerVariant sunday(1, 6);
    // Calendar and day are stored from 0, so 1 and 6 show as the second calendar and Sunday. The
    // two unused points do not appear in the text.
    EXPECT_EQ(sunday.GetColumnText(0), "Kalender-2 Sonntag");
    EXPECT_EQ(sunday.GetColumnText(1), "08:00 Tag,  16:00 Nacht");
    EXPECT_EQ(sunday.GetColumnTitle(0), "Kalender / Tag");
    EXPECT_EQ(sunday.GetColumnWidth(1), 35);
    sunday.iVariant = {255, 255, 255, 255};
    EXPECT_EQ(sunday.GetColumnText(1), "Inaktiv");
}

TEST(SignalColumns, TextsByVariant)
{
    Caps caps;
    CData_SignalIn in(1);
    EXPECT_EQ(in.GetColumnText(0), "Melderuf 1");
    EXPECT_EQ(in.GetColumnText(1), "Nein");
    in.eSignalInVariant = 1;
    // The empty entry between the numbers is skipped, so the list shows no double comma.
    in.sMsnInt = {"21", "", "22", "", "", "", "", ""};
    EXPECT_EQ(in.GetColumnText(2), "Intern   21,22");
    in.eSignalInVariant = 2;
    in.sMsnExt = {"0301", "0302"};
    EXPECT_EQ(in.GetColumnText(1), "Ja");
    EXPECT_EQ(in.GetColumnText(2), "Extern  0301, 0302");
    EXPECT_EQ(in.GetColumnTitle(1), "Aktiv");
    EXPECT_EQ(in.GetColumnWidth(2), 30);

    CData_SignalOut out(4);
    EXPECT_EQ(out.GetColumnText(0), "Schaltkontakt 4");
    EXPECT_EQ(out.GetColumnText(2), "");
    out.eSignalOutVariant = 6;
    // Column texts are Windows-1252 bytes, so the umlaut has to be converted before comparing.
    EXPECT_EQ(out.GetColumnText(2), Cp("Türfreisprecheinrichtung"));
    out.eSignalOutVariant = 1;
    EXPECT_EQ(out.GetColumnText(2), "Ein-/Ausschalter (Taster)");
    EXPECT_EQ(out.GetColumnText(3), "");
}

TEST(SignalDocument, RoundTripsAndTheCalendarReadingRules)
{
    Caps caps;
    CData_SignalIn in(2);
    in.eSignalInVariant = 2;
    in.iSignalOut = 5; // a link to a contact above 2 survives the document
    in.sMsnExt[1] = "0301234";
    in.sMsnInt[7] = "47";
    CData_SignalOut out(7);
    out.eSignalOutVariant = 5;
    out.iTimerSwitch = 120;
    out.uiIdEndPointExtS0 = 0x0E000302;
    CData_TimerVariant day(0, 3);
    day.iHour[2] = 12;
    day.iVariant[2] = 0;
    const std::string text = WriteDocument({&in, &out, &day});
    // The records read into need the same indices as the written ones, because the index picks the
    // section.
    CData_SignalIn inRead(2);
    CData_SignalOut outRead(7);
    CData_TimerVariant dayRead(0, 3);
    EXPECT_EQ(ReadDocument(text, {&inRead, &outRead, &dayRead}), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(inRead == in);
    EXPECT_TRUE(outRead == out);
    EXPECT_TRUE(dayRead == day);

    CData_TimerVariant partial(0, 0);
    partial.iHour[3] = 5;
    // The keys count from 1 and the arrays from 0. Point 2 has no variant key and reads 1. Point 3
    // has a minute and a variant but no hour, so the whole point is reset to 0:00 and 255. Point 4
    // has no keys at all and loses the hour 5 set above.
    ReadDocument("\r\n[TimerVariant_15000000]\r\niHour1=07\r\niMinute1=15\r\niVariant1=1\r\niHour2=18\r\niMinute2=5\r\n"
                 "iMinute3=30\r\niVariant3=0\r\n",
                 {&partial});
    EXPECT_EQ(partial.iHour, (std::array<int, 4>{7, 18, 0, 0}));
    EXPECT_EQ(partial.iMinute, (std::array<int, 4>{15, 5, 0, 0}));
    EXPECT_EQ(partial.iVariant, (std::array<int, 4>{1, 1, 255, 255}));

    CData_SignalOut missing(8);
    missing.iTimerSwitch = 50;
    // The text has no section for index 8, so the read answers 0 and leaves the fields alone.
    EXPECT_EQ(ReadDocument(text, {&missing}), (std::vector<int>{0}));
    EXPECT_EQ(missing.iTimerSwitch, 50);
}

} // namespace
