// The global settings with their PIN blocks, and the call-by-call records.

#include "data/records/global.h"

#include <gtest/gtest.h>

#include "data/records/lcr.h"
#include "data/records/pin_text.h"
#include "data/records/tests/record_fixture.h"

using namespace records::testing;

namespace {

// One settings record is spread over several PABX blocks, chosen by the parameter given to Build
// and Parse, while each call-by-call record has a single block. Mode 2 builds the data, mode 3 the
// shorter request and mode 4 a reset. ExpectBlock gets the record, its bytes, a second record to
// read into and the record expected after that read. A block carries only some of the fields, so
// the second record must already hold the others for the two to be equal. Caps supplies the
// capabilities and version the records consult, so it comes before them.
TEST(GlobalBlocks, NumbersMusicOnHoldAndRemoteAccess)
{
    Caps caps;
    CData_Global g;
    CData_Global blank;
    // The default prefix is "0"; starting the other record at "1" makes the comparison prove that
    // the read stored the field.
    blank.sDialPre = "1";
    ExpectBlock(g, "12 00 01 00 01 30 00 00 00", blank, g, 3);
    blank.sSvcMsnInt = "";
    ExpectBlock(g, "12 00 01 01 02 35 39 00 00", blank, g, 6);
    EXPECT_EQ(ToHex(Build(g, 3, 3)), "12 00 01 00");
    EXPECT_EQ(ToHex(Build(g, 3, 6)), "12 00 01 01");

    g.eMohSel = 3;
    g.fFollowMeExt = 1;
    g.sMsnLocal = "030";
    CData_Global mohBlank;
    // Selection 3 travels as FF and reads back as 3. In the expected bytes, 7x00 is shorthand for
    // seven zero bytes.
    ExpectBlock(g, "11 00 01 FF 00 00 00 00 00 01 03 30 33 30 7x00", mohBlank, g, 2);
    Bytes seven = Build(g, 2, 2);
    // A selection byte of 7 does not refuse the block: all 21 bytes are taken and the selection is
    // still 3.
    seven[3] = 7;
    EXPECT_EQ(Parse(mohBlank, seven, 2), 21);
    EXPECT_EQ(mohBlank.eMohSel, 3);

    g.eRmaType = 1;
    g.sRmaMsnExt = "0301";
    g.fRmaAllways = 1;
    g.sRmaMsnExt2 = "0302";
    CData_Global rmaBlank;
    // These three belong to block 2, which block 5 does not carry, so they are set by hand.
    rmaBlank.eMohSel = 3;
    rmaBlank.fFollowMeExt = 1;
    rmaBlank.sMsnLocal = "030";
    // Each of the three numbers takes a count byte and twenty characters. The middle one is the
    // empty sRmaMsnExt1, sent as zeros so that sRmaMsnExt2 keeps its place.
    ExpectBlock(g, "0F 00 01 01 10 00 | 04 30 33 30 31 16x00 | 01 | 00 20x00 | 04 30 33 30 32 16x00", rmaBlank, g, 5);
    ExpectRefused(rmaBlank, Build(g, 2, 5), 3, 5);
}

TEST(GlobalBlocks, ChargeBlockGrowsWithTheCapabilities)
{
    Caps caps([](Properties &p) {
        p.m_fPayRecordMsnHide = p.m_fPayRecordType = p.m_fPayFact = p.m_fPayStr = p.m_fPayRecordOut = 0;
    });
    CData_Global g;
    g.eIntS0Pay = 1;
    g.iPayRecordMsnHideOut = 4;
    // Without its capability the value 4 is not sent, so the reader is expected to end with 0, not
    // 4.
    CData_Global expected = g;
    expected.iPayRecordMsnHideOut = 0;
    CData_Global blank;
    blank.iPayRecordMsnHideOut = 7; // a value from before, which the read without the byte clears
    ExpectBlock(g, "0B 00 01 00 01 00 00 00 00 02", blank, expected, 1);

    // Each capability adds its own part behind the ten basic bytes: a count and six characters for
    // the currency text, then one byte, giving 10 + 7 + 1 = 18.
    caps.props().m_fPayStr = caps.props().m_fPayRecordOut = 1;
    EXPECT_EQ(ToHex(Build(g, 2, 1)), ToHex(Hex("0B 00 01 00 01 00 00 00 00 02 | 03 20 44 4D 00 00 00 | 02")));

    // This newer Caps takes effect while the first is still alive, so the block below has all its
    // optional parts.
    Caps all;
    CData_Global full;
    full.iPayRecordMsnHideIn = 9;
    full.iPayRecordMsnHideOut = 255;
    CData_Global fullBlank;
    // The group 00 00 00 0C 01 holds the default charge factor: iPayFactMant 12 in four bytes,
    // high byte first, then ePayFactExp 1.
    ExpectBlock(full, "0B 00 01 00 00 FF 00 00 00 02 | 09 | 00 | 00 00 00 0C 01 | 03 20 44 4D 00 00 00 | 02", fullBlank,
                full, 1);
}

TEST(GlobalBlocks, IdentityIsParsedFromItsThreeTexts)
{
    Caps caps;
    CData_Global g;
    Bytes block = Hex("10 00 01");
    // Each text ends with a zero byte. The total is 3 + 20 + 5 + 8 + 1 = 37, and the first text is
    // split at its spaces: the second word becomes sVers1 and the third sVers2.
    for (const char *text : {"K97N V4.20 01.02.99", "1234", "GERMANY"}) {
        block.insert(block.end(), text, text + std::char_traits<char>::length(text));
        block.push_back(0);
    }
    block.push_back(0xB0);
    ASSERT_EQ(Parse(g, block), 37);
    EXPECT_EQ(g.sVers1, "V4.20");
    EXPECT_EQ(g.sVers2, "01.02.99");
    EXPECT_EQ(g.sCheckSum, "1234");
    EXPECT_EQ(g.sCountry, "GERMANY");
    EXPECT_EQ(g.m_iPabxTypeReported, 11);
    // The model byte is translated, not just shifted: B0 gives 11, but E0 gives 9.
    block.back() = 0xE0;
    EXPECT_EQ(Parse(g, block), 37);
    EXPECT_EQ(g.m_iPabxTypeReported, 9);
    block.pop_back();
    EXPECT_EQ(Parse(g, block), 0) << "no model byte";
    EXPECT_EQ(ToHex(Build(g, 3, 0)), "10 00 01");
    EXPECT_EQ(ToHex(Build(g, 2, 0)), "10 00 01 00 00 00");

    // Only the header of the clock block is compared, not its five data bytes. The block goes one
    // way: the record refuses it on a parse.
    const Bytes clock = Build(g, 2, 4);
    ASSERT_EQ(clock.size(), 8u);
    EXPECT_EQ(ToHex(Bytes(clock.begin(), clock.begin() + 3)), "13 00 01");
    EXPECT_EQ(Parse(g, clock, 4), 0);
    EXPECT_EQ(Build(g, 2, 9).size(), 0u);
    EXPECT_EQ(Build(g, 5, 100).size(), 0u);
}

TEST(GlobalPins, ASendKeepsThePabxsAccessPin)
{
    Caps caps;
    CData_Global g;
    g.iTimerCall = 20;
    g.m_sPinAccess = "1234"; // as the transfer learnt it from the PABX
    CData_Global blank;
    blank.m_sPinAccess = "1234";
    // Both timers start at 1 so that the read must change them to 15 and 20.
    blank.iTimerAws = blank.iTimerCall = 1;
    // Parameter 7 joins three blocks in one buffer: two timers of 6 bytes (0F is 15, 14 is 20) and
    // the access PIN of 11, 23 in all. Parameter 8 leaves out the first timer.
    ExpectBlock(g, "20 00 01 00 00 0F | 20 00 01 01 00 14 | 1F 00 01 00 04 31 32 33 34 00 00", blank, g, 7);
    EXPECT_EQ(ToHex(Build(g, 2, 8)), ToHex(Hex("20 00 01 01 00 14 | 1F 00 01 00 04 31 32 33 34 00 00")));
    EXPECT_EQ(ToHex(Build(g, 3, 7)), ToHex(Hex("20 00 01 00 20 00 01 01 1F 00 01 00")));

    // Only a PIN change sends another PIN; a parse learns the PABX's.
    g.m_sPinNew = "9876";
    // m_sPinNew wins over m_sPinAccess, which still holds the PIN learnt earlier.
    EXPECT_EQ(ToHex(Build(g, 2, 100)), ToHex(Hex("1F 00 01 00 04 39 38 37 36 00 00")));
    CData_Global learner;
    EXPECT_EQ(Parse(learner, Hex("1F 00 01 00 04 35 36 37 38 00 00"), 100), 11);
    EXPECT_EQ(learner.m_sPinAccess, "5678");
    // The fourth byte tells the two PINs apart: 00 is the access PIN of parameter 100, 01 the
    // external PIN of parameter 101.
    EXPECT_EQ(Parse(learner, Hex("1F 00 01 01 04 35 36 37 38 00 00"), 100), 0) << "the external PIN's record";

    g.sPinExt = "135790";
    CData_Global extBlank;
    extBlank.m_sPinNew = "9876";
    extBlank.m_sPinAccess = "1234";
    extBlank.iTimerCall = 20;
    ExpectBlock(g, "1F 00 01 01 06 31 33 35 37 39 30", extBlank, g, 101);
}

TEST(GlobalPins, ResetsSendTheFactoryPinsOnlyWhenAsked)
{
    Caps caps;
    CData_Global g;
    // With neither flag set, a reset sends a count of 0 and six zero bytes instead of digits.
    EXPECT_EQ(ToHex(Build(g, 4, 100)), ToHex(Hex("1F 00 01 00 00 6x00")));
    EXPECT_EQ(ToHex(Build(g, 4, 101)), ToHex(Hex("1F 00 01 01 00 6x00")));
    // In a reset, parameters 7 and 8 send the PIN block alone, without the timers that a normal
    // send puts before it.
    EXPECT_EQ(ToHex(Build(g, 4, 7)), ToHex(Hex("1F 00 01 00 00 6x00")));
    g.fPinMasterClr = g.fPinExtClr = 1;
    EXPECT_EQ(ToHex(Build(g, 4, 100)), ToHex(Hex("1F 00 01 00 04 37 35 39 33 00 00")));
    EXPECT_EQ(ToHex(Build(g, 4, 8)), ToHex(Hex("1F 00 01 00 04 37 35 39 33 00 00")));
    EXPECT_EQ(ToHex(Build(g, 4, 101)), ToHex(Hex("1F 00 01 01 06 34 38 32 39 31 35")));
    EXPECT_EQ(Build(g, 4, 2).size(), 0u);

    // A factory PIN given by the edition replaces the built-in one.
    caps.context().edition.m_sFactoryPinAccess = "0000";
    EXPECT_EQ(ToHex(Build(g, 4, 100)), ToHex(Hex("1F 00 01 00 04 30 30 30 30 00 00")));
}

TEST(GlobalRecord, BlockCountEqualityAndDefaults)
{
    // The count steps up exactly at versions 200 and 410; 199 and 409 check the last value below
    // each step.
    for (auto [version, count] : {std::pair{199, 4}, {200, 6}, {409, 6}, {410, 8}}) {
        Caps caps({}, version);
        EXPECT_EQ(CData_Global::GetBlockCount(), count) << version;
    }
    Caps caps;
    CData_Global a, b;
    // Date, time and the three working PINs take no part in equality, so a transfer that fills
    // them does not make the record look changed. sPinExt does count.
    b.sDate = "01.01.99";
    b.sTime = "12:00";
    b.m_sPinAccess = b.m_sPinEntered = b.m_sPinNew = "1111";
    EXPECT_TRUE(a == b);
    b.sPinExt = "111111";
    EXPECT_FALSE(a == b);
    EXPECT_EQ(a.ePayFactExp, 1);
    EXPECT_EQ(a.iPayFactMant, 12);
    EXPECT_EQ(a.sPayStr, " DM");
    EXPECT_EQ(a.sPinExt, "482915");
    EXPECT_EQ(a.sSvcMsnInt, "59");

    Caps kastrel([](Properties &p) { p.m_iDerivat = 2; });
    CData_Global k;
    EXPECT_EQ(k.sSvcMsnInt, "19");
    EXPECT_EQ(k.ePayRecordType, 1);
    EXPECT_EQ(k.ePayRecordOut, 1);
}

TEST(GlobalDocument, ThePinIsNotWrittenPlainAndOldPlainPinsRead)
{
    Caps caps;
    CData_Global g;
    g.sPinExt = "135790";
    g.eRmaType = 3;
    g.iTimerAws = 30;
    g.sRmaMsnExt1 = "0301";
    const std::string text = WriteDocument({&g});
    // The external PIN must not appear as readable digits, yet the read below has to give back an
    // equal record.
    EXPECT_EQ(text.find("135790"), std::string::npos);
    EXPECT_NE(text.find("sDate="), std::string::npos);
    CData_Global read;
    EXPECT_EQ(ReadDocument(text, {&read}), (std::vector<int>{1}));
    EXPECT_TRUE(read == g);

    CData_Global old;
    // A six-digit plain value is still accepted as the PIN. Keys missing from a section that is
    // present take fallbacks, such as 15 for both timers.
    ReadDocument("\r\n[Global_03000000]\r\neMohSel=MEL2\r\nsPinExt=654321\r\n", {&old});
    EXPECT_EQ(old.sPinExt, "654321");
    EXPECT_EQ(old.eMohSel, 2);
    EXPECT_EQ(old.iRmaTimerHour, 16);
    EXPECT_EQ(old.iTimerAws, 15);
    EXPECT_EQ(old.iTimerCall, 15);
    EXPECT_EQ(old.ePayFreq, 1) << "a missing key takes the conversion's fallback";

    CData_Global absent;
    absent.iTimerAws = 40;
    // The section is there but has no eMohSel, so it counts as absent: the answer is 0, the timer
    // stays 40 and even the eIntS0Pay key is ignored.
    EXPECT_EQ(ReadDocument("\r\n[Global_03000000]\r\nsPinExt=654321\r\neIntS0Pay=KEYPAD\r\n", {&absent}),
              (std::vector<int>{0}));
    EXPECT_EQ(absent.iTimerAws, 40);
    EXPECT_EQ(absent.eIntS0Pay, 0);

    EXPECT_EQ(records::DecodePinText(records::EncodePinText("135790")), "135790");
    EXPECT_LE(records::EncodePinText("135790").size(), 30u);
}

TEST(LcrRecords, BlocksColumnsAndDocuments)
{
    Caps caps;
    CData_LcrGlobal lcr;
    lcr.fLcrCallByCall = 1;
    CData_LcrGlobal lcrBlank;
    ExpectBlock(lcr, "18 00 01 01", lcrBlank, lcr);
    EXPECT_EQ(ToHex(Build(lcr, 3)), "18 00 01");
    EXPECT_EQ(Build(lcr, 2, 1).size(), 0u);

    CData_LcrCarrier carrier(3);
    carrier.sMsn = "01019";
    carrier.sName = "Tel";
    CData_LcrCarrier blank(3);
    // The number field has eight characters and the name field ten, each behind its count byte: 4
    // + 9 + 11 = 24 bytes.
    ExpectBlock(carrier, "15 00 01 03 05 30 31 30 31 39 00 00 00 03 54 65 6C 7x00", blank, carrier);
    CData_LcrCarrier four(4);
    EXPECT_EQ(Parse(four, Build(carrier, 2)), 0);
    ExpectRefused(blank, Build(carrier, 2), 4);
    EXPECT_EQ(ToHex(Build(carrier, 3)), "15 00 01 03");
    EXPECT_EQ(carrier.GetColumnText(0), "3");
    EXPECT_EQ(carrier.GetColumnTitle(2), "Netzbetreiber");
    EXPECT_EQ(carrier.GetColumnWidth(1), 12);

    // Without this capability the name part is dropped whole, count byte included, and the block
    // ends after 13 bytes.
    caps.props().m_fLcrCarrierMsn = 0;
    CData_LcrCarrier noName(3);
    noName.sMsn = "01019";
    CData_LcrCarrier noNameBlank(3);
    ExpectBlock(noName, "15 00 01 03 05 30 31 30 31 39 00 00 00", noNameBlank, noName);

    const std::string text = WriteDocument({&lcr, &carrier});
    CData_LcrGlobal lcrRead;
    CData_LcrCarrier carrierRead(3), absent(4);
    EXPECT_EQ(ReadDocument(text, {&lcrRead, &carrierRead, &absent}, 1), (std::vector<int>{0, 0, 0}))
        << "layout 1 names the sections by the legacy type";
    EXPECT_EQ(ReadDocument(text, {&lcrRead, &carrierRead, &absent}), (std::vector<int>{1, 1, 0}));
    EXPECT_TRUE(lcrRead == lcr);
    EXPECT_TRUE(carrierRead == carrier);

    CData_LcrCarrier old(3);
    old.sName = "x";
    // Layout 2 takes the number from a list section, under a key ending in the carrier's index.
    // The space is removed, and the old name is cleared because this layout has none. The layout
    // is read only: writing it gives an empty text.
    EXPECT_EQ(ReadDocument("\r\n[LstMsn_00000003]\r\nsMsnExt03=010 88\r\n", {&old}, 2), (std::vector<int>{1}));
    EXPECT_EQ(old.sMsn, "01088");
    EXPECT_EQ(old.sName, "");
    EXPECT_EQ(WriteDocument({&old}, 2), "");
}

} // namespace
