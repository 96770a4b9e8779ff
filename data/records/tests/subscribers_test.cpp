// Internal subscribers and teams: blocks in every variant, the charge counter, the
// move between port layouts, columns and document keys.

#include "data/records/end_point_int.h"

#include <gtest/gtest.h>

#include "data/records/tln_lst.h"
#include "data/records/tests/record_fixture.h"
#include "data/tests/trace_capture.h"

using namespace records::testing;

namespace {

// Turns off the capabilities that add fields after the outgoing numbers, so a main block ends
// where kFortyBody ends.
void NoSubscriberTail(Properties &p)
{
    p.m_fTlnType = p.m_fTlnIntercom = p.m_fTlnAnnounce = p.m_fTlnPayLimit = 0;
    p.m_fTlnAws = p.m_fTlnHold = p.m_fTlnExtSig = p.m_fTlnLcr = p.m_fTlnMsnShow = 0;
}

// Subscriber 40 on a/b port 4 sending on S0 port 3 with numbers in entries 2 and 5.
CData_EndPointInt Forty()
{
    CData_EndPointInt s(0, 4, 0, "40");
    // An id holds, from the top, its type, module, port and entry: 0x0E000304 is a number on port
    // 3, entry 4. Entries count from 0, so the last byte matches the array index here.
    s.uiOutPortIdSel = 0x07000300;
    s.uiOutPortId[1] = 0x0E000301;
    s.uiOutPortId[4] = 0x0E000304;
    return s;
}

// What a parse makes of a record: the block does not keep positions, so the filled outgoing
// numbers move to the front and the rest are unset.
CData_EndPointInt Packed(CData_EndPointInt s)
{
    s.uiOutPortId = {0x0E000301, 0x0E000304, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    return s;
}

// The 36 bytes after the head. 00 04 is the subscriber's own port, and 00 03 02 is the selected
// port 3 followed by the count of two numbers. Six slots of three bytes follow, the four unused
// ones as twelve FF bytes.
const char *kFortyBody = "00 04 | 00 00 00 00 00 00 01 00 00 | 00 01 00 00 | 00 03 02 | 00 03 01 00 03 04 12xFF";

TEST(SubscriberBlocks, MainBlockPacksTheOutgoingNumbers)
{
    Caps caps(NoSubscriberTail);
    CData_EndPointInt forty = Forty();
    // Made without a number, which shows that the parse takes "40" from the block.
    CData_EndPointInt blank(0, 4, 0, "");
    ExpectBlock(forty, std::string("1E 00 01 00 00 02 34 30 | ") + kFortyBody, blank, Packed(forty));
}

TEST(SubscriberBlocks, TheTailFollowsTheCapabilities)
{
    Caps caps;
    CData_EndPointInt forty = Forty();
    forty.fPayLimit = 1;
    forty.iPayLimit = 1000;
    CData_EndPointInt blank(0, 4, 0, "");
    // The tail adds 13 bytes, 57 in all. Its fourth byte is the limit flag and the next four are
    // the limit, high byte first: 1000 is 00 00 03 E8.
    ExpectBlock(forty, std::string("1E 00 01 00 00 02 34 30 | ") + kFortyBody + " | 00 00 00 01 00 00 03 E8 00 00 00 01 00",
                blank, Packed(forty));
}

TEST(SubscriberBlocks, TheOldHeadIsRecognisedByItsNumber)
{
    Caps caps([](Properties &p) {
        NoSubscriberTail(p);
        p.m_iBlockVariant = 0;
    });
    CData_EndPointInt forty = Forty();
    CData_EndPointInt blank(0, 4, 0, "40");
    // This head has no index bytes and identifies the subscriber by number, so `blank` must
    // already be "40" and a record numbered "41" answers 0.
    ExpectBlock(forty, std::string("04 00 01 02 34 30 | ") + kFortyBody, blank, Packed(forty));

    CData_EndPointInt other(0, 4, 0, "41");
    EXPECT_EQ(Parse(other, Build(forty, 2)), 0);

    // The request asks by the index printed as a number, and the record takes it.
    CData_EndPointInt scratch(0, 0, 0, "");
    EXPECT_EQ(ToHex(Build(scratch, 3, 3)), "04 00 01 02 30 33");
    EXPECT_EQ(scratch.sMsnInt, "03");
    // Clearing sends a number of length zero, even though `scratch` holds "03" by now.
    EXPECT_EQ(ToHex(Build(scratch, 4)), "04 00 01 00");
}

TEST(SubscriberBlocks, RequestsClearingAndRefusals)
{
    Caps caps(NoSubscriberTail);
    CData_EndPointInt forty = Forty();
    // The request carries its parameter in the index bytes, and the clearing block puts FF FF in
    // the same place.
    EXPECT_EQ(ToHex(Build(forty, 3, 7)), "1e 00 01 00 07");
    EXPECT_EQ(ToHex(Build(forty, 4)), "1e 00 01 ff ff");
    // 0x10000 selects the charge counter, but 0x20000 selects no block, so nothing is built.
    EXPECT_EQ(Build(forty, 2, 0x20000).size(), 0u);

    const Bytes block = Build(forty, 2);
    CData_EndPointInt target(0, 4, 0, "");
    ExpectRefused(target, block, 5);
    EXPECT_EQ(Parse(target, block, 1), 0) << "another index";
    Bytes noNumber = block;
    // Byte 5 is the length of the internal number, 2 for "40". A zero there is refused although
    // the head before it matches.
    noNumber[5] = 0;
    EXPECT_EQ(Parse(target, noNumber), 0) << "no internal number";

    // The parse gives the id of the port the block names, and keeps the name for SetId.
    CData_EndPointInt scratch(0, 0, 0, "");
    // 44 is the 8 bytes up to the end of the number plus the 36 of the body.
    ASSERT_EQ(Parse(scratch, block, 0), 44);
    EXPECT_EQ(scratch.GetId(), 0x0F000400u);
    EXPECT_EQ(scratch.GetName(), "EndPointInt_0F000000");
    scratch.SetId(0x0F000403);
    EXPECT_EQ(scratch.GetName(), "EndPointInt_0F000403");
}

TEST(SubscriberBlocks, OversizedCountsAreClampedNeverTrusted)
{
    Caps caps;
    TraceCapture trace;
    CData_EndPointInt forty = Forty();
    Bytes block = Build(forty, 2);
    // Offsets are counted from the 8 bytes before the body. The number count is body byte 17, and
    // the limit starts at byte 4 of the tail, after the 36 body bytes.
    block[8 + 17] = 9; // nine outgoing numbers announced
    block[8 + 36 + 4] = 0xFF; // a limit of 0xFF0003E8 units
    CData_EndPointInt read(0, 4, 0, "");
    // The length stays 57 because the number list has six fixed slots whatever the count says.
    ASSERT_EQ(Parse(read, block), 57);
    EXPECT_EQ(read.uiOutPortId[0], 0x0E000301u);
    // With the count cut to six, the unused slots are read as numbers too, and their FF bytes turn
    // into 0x0EFFFFFF rather than unset.
    EXPECT_EQ(read.uiOutPortId[5], 0x0EFFFFFFu);
    EXPECT_EQ(read.iPayLimit, 999999);
    EXPECT_FALSE(trace.texts("CData_Types").empty());
}

TEST(SubscriberBlocks, ChargeCounter)
{
    Caps caps;
    CData_EndPointInt forty = Forty();
    forty.iPayCounter = 1000;
    // The charge block is matched by the internal number, so the target has to be subscriber "40"
    // already; only its counter differs from `forty`.
    CData_EndPointInt blank = Forty();
    ExpectBlock(forty, "0C 00 01 02 34 30 00 00 00 03 E8", blank, forty, CData_EndPointInt::kChargeBlock);
    EXPECT_EQ(ToHex(Build(forty, 3, CData_EndPointInt::kChargeBlock)), "0c 00 01 02 34 30");

    CData_EndPointInt other(0, 4, 0, "41");
    EXPECT_EQ(Parse(other, Build(forty, 2, 0x10000), 0x10000), 0);
    // Above the document's range the counter is clamped, so the next save keeps it.
    CData_EndPointInt read = Forty();
    // The last four bytes are the counter, here 0x7FFFFFFF. The parse still accepts all 11 bytes
    // and stores 999999.
    EXPECT_EQ(Parse(read, Hex("0C 00 01 02 34 30 00 7F FF FF FF"), 0x10000), 11);
    EXPECT_EQ(read.iPayCounter, 999999);
}

TEST(SubscriberTransform, OwnPortAndEveryReferenceFollowTheMap)
{
    Caps caps;
    CData_EndPointInt s(0, 3, 2, "31");
    s.uiOutPortIdSel = 0x07000300;
    s.uiOutPortId[0] = 0x0E000305;
    s.uiOutPortId[1] = 0x0E000201;
    s.uiOutPortId[2] = 0x0E010301;
    ASSERT_EQ(s.Transform(1), 1);
    // The map sends port 3 to port 1 and keeps the entry, so 0x0F000302 becomes 0x0F000102, and
    // the name changes with the id.
    EXPECT_EQ(s.GetId(), 0x0F000102u);
    EXPECT_EQ(s.GetName(), "EndPointInt_0F000102");
    EXPECT_EQ(s.uiOutPortIdSel, 0x07000100u);
    EXPECT_EQ(s.uiOutPortId[0], 0x0E000105u);
    EXPECT_EQ(s.uiOutPortId[1], 0xFFFFFFFFu) << "the port has no place";
    EXPECT_EQ(s.uiOutPortId[2], 0x0E010301u) << "module ports stay";
    EXPECT_EQ(s.uiOutPortId[3], 0xFFFFFFFFu);

    CData_EndPointInt onTwo(0, 2, 0, "30");
    // A subscriber whose own port has no place makes Transform answer 0, whereas a lost outgoing
    // number is merely unset and the answer stays 1.
    EXPECT_EQ(onTwo.Transform(1), 0);
}

TEST(SubscriberRules, DefaultsVoiceMailColumnsAndTrace)
{
    {
        // The defaults are read from the table current during construction, so this block ends
        // before the next table is made.
        Caps caps([](Properties &p) { p.m_iDerivat = 2; });
        CData_EndPointInt ten(0, 4, 0, "10"), eleven(0, 4, 1, "11");
        // In this table the first entry of port 4 starts with the switch on and the second with it
        // off.
        EXPECT_EQ(ten.fVariantSwitch, 1);
        EXPECT_EQ(eleven.fVariantSwitch, 0);
        EXPECT_EQ(eleven.eIntTlnAws + eleven.eIntTlnHold + eleven.eIntTlnExtSig + eleven.fAutoExt, 4);
    }
    Caps caps;
    CData_EndPointInt s(0, 4, 2, "42");
    s.SetVoiceMail();
    EXPECT_EQ(s.eLineAccess, 3);
    EXPECT_EQ(s.fNoKnock, 1);
    EXPECT_EQ(s.fRemoteAccess, 0);
    // Entries count from 0 in the id and from 1 in the text, so entry 2 shows as 03.
    EXPECT_EQ(s.GetColumnText(0), "Tln-03");
    EXPECT_EQ(s.GetColumnText(2), "42");
    EXPECT_EQ(s.GetColumnText(3), "00");
    EXPECT_EQ(s.GetColumnText(4), "Kommend");
    EXPECT_EQ(s.GetColumnTitle(4), "Amtsberechtigung");
    EXPECT_EQ(s.GetColumnWidth(4), 14);
    // Column 5 is past the last one with a width and answers 0.
    EXPECT_EQ(s.GetColumnWidth(5), 0);
    s.eLineAccess = 0;
    EXPECT_EQ(s.GetColumnText(4), Cp("Uneingeschränkt"));

    // Created only now, so it holds just the line TraceContents writes: id, number, selected port,
    // then six outgoing ids, each followed by a comma.
    TraceCapture trace;
    s.uiOutPortIdSel = 0x07000300;
    s.TraceContents(5);
    ASSERT_EQ(trace.texts("CData_EndPointInt").size(), 1u);
    EXPECT_EQ(trace.texts("CData_EndPointInt")[0],
              "0f000402 42: 07000300 ffffffff,ffffffff,ffffffff,ffffffff,ffffffff,ffffffff,");
}

TEST(SubscriberDocument, RoundTripAndTheReadingRules)
{
    Caps caps;
    CData_EndPointInt s = Forty();
    s.eLineAccess = 2;
    s.fNoKnock = 1;
    s.fPayInfo = 0;
    s.iPayLimit = 500;
    s.sGrp = "03";
    s.fS0Bus = 0;
    const std::string text = WriteDocument({&s});
    // Document keys count from 01, so array entry 1 is stored under 02.
    EXPECT_NE(text.find("uiOutPortId02=0E000301\r\n"), std::string::npos);
    CData_EndPointInt read(0, 4, 0, "");
    EXPECT_EQ(ReadDocument(text, {&read}), (std::vector<int>{1}));
    // `s` has fS0Bus set to 0, but equality leaves that field out.
    EXPECT_TRUE(read == s) << "fS0Bus is not compared";

    // Missing keys take the conversions' fallbacks; an id key ORs its type bits in.
    CData_EndPointInt partial(0, 4, 0, "40");
    // The first section belongs to another id and must be passed over. In the second, the value's
    // type bits 0E are ORed with the expected 07, giving 0F and so 0x0F000300.
    ReadDocument("\r\n[EndPointInt_0F040000]\r\n\r\n[EndPointInt_0F000400]\r\nuiOutPortIdSel=0E000300\r\n", {&partial});
    EXPECT_EQ(partial.fPayInfo, 0);
    EXPECT_EQ(partial.sMsnInt, "");
    EXPECT_EQ(partial.uiOutPortIdSel, 0x0F000300u);
    EXPECT_EQ(partial.uiOutPortId[0], 0xFFFFFFFFu);
}

// --- teams ----------------------------------------------------------------------------

void NoTeamTail(Properties &p)
{
    // Without these a list block ends after the payer's number.
    p.m_iTimerVariantCount = 0;
    p.m_fTeamCallFct = p.m_fTeamLO = p.m_fTeamMsnTeam = p.m_fTeamTimerCall = 0;
}

TEST(TeamBlocks, MembersTravelPackedWithTheirFlags)
{
    Caps caps;
    CData_TlnLst team(CData_TlnLst::kKindTeam, 0, 3, 0);
    team.sMsnInt[0] = "11";
    team.sMsnInt[2] = "12";
    team.fLO[0] = team.fLO[2] = 1;
    team.eCallMap = 1;
    team.sMsnTeam = "33";
    // Member "12" moves from entry 2 to entry 1, and its flag has to move with it or it would end
    // up on the wrong member.
    CData_TlnLst expected = team;
    expected.sMsnInt[1] = "12";
    expected.sMsnInt[2].clear();
    expected.fLO = {1, 1, 0, 0, 0, 0, 0, 0};
    CData_TlnLst blank(CData_TlnLst::kKindTeam, 0, 3, 0);
    // The digit field is 20 bytes wide, more than the 16 that eight two-digit members need,
    // because an external number can take the same place. The final 28 is the ringing time, 40.
    ExpectBlock(team,
                "07 00 01 03 00 00 00 02 | 02 02 00 00 00 00 00 00 | 31 31 31 32 16x00 | 01 00 00 00 | 00 | 00 |"
                " 01 01 00 00 00 00 00 00 | 02 33 33 | 28",
                blank, expected);
}

TEST(TeamBlocks, AnExternalDestinationLeavesTheMembersAlone)
{
    Caps caps(NoTeamTail);
    CData_TlnLst ava(CData_TlnLst::kKindAva, 0, 0, 0);
    ava.fExtern = 1;
    ava.sMsnExt = "0301234";
    ava.sMsnPay = "21";
    CData_TlnLst blank(CData_TlnLst::kKindAva, 0, 0, 0);
    // The external number travels in the members' place, as a count of 1, a length of 7 and its
    // digits. The parse must not read it as members, so `blank` keeps its default "10".
    ExpectBlock(ava, "05 00 01 00 00 00 01 01 | 07 7x00 | 30 33 30 31 32 33 34 13x00 | 00 | 02 32 31", blank, ava);
    EXPECT_EQ(blank.sMsnInt[0], "10");

    // Without the external destination a parse leaves the number and payer alone.
    CData_TlnLst members(CData_TlnLst::kKindAva, 0, 0, 0);
    ASSERT_GT(Parse(ava, Build(members, 2)), 0);
    EXPECT_EQ(ava.sMsnExt, "0301234");
    EXPECT_EQ(ava.sMsnInt[1], "40");
}

TEST(TeamBlocks, ListNumbersRequestsAndRefusals)
{
    Caps caps;
    CData_TlnLst bell(CData_TlnLst::kKindTfe, 1, 2, 1);
    // Calendar-independent list number 17 hex stands for the pair 1 and 2, and the last byte is
    // the day or night variant.
    EXPECT_EQ(ToHex(Build(bell, 3)), "06 00 01 17 01");
    ExpectRefused(bell, Build(bell, 2), 5);
    CData_TlnLst other(CData_TlnLst::kKindTfe, 1, 2, 0);
    EXPECT_EQ(Parse(other, Build(bell, 2)), 0) << "another variant";
    // 0x13 is not a known kind, so the list gets the id 0 and builds no block.
    CData_TlnLst none(0x13, 0, 0, 0);
    EXPECT_EQ(none.GetId(), 0u);
    EXPECT_EQ(Build(none, 2).size(), 0u);
}

TEST(TeamRules, DefaultsRepeatsAndColumns)
{
    {
        Caps caps;
        // The last argument selects night when 1. Default members depend on kind, index and
        // variant, and on the table in force, so each table below lives in a block of its own.
        CData_TlnLst night(CData_TlnLst::kKindAva, 0, 0, 1), fax(CData_TlnLst::kKindAva, 0, 2, 0);
        EXPECT_EQ(night.sMsnInt[0], "14");
        EXPECT_EQ(night.sMsnInt[1], "41");
        EXPECT_EQ(fax.sMsnInt[0], "12");
        EXPECT_EQ(fax.sMsnInt[1], "");
        EXPECT_EQ(CData_TlnLst(CData_TlnLst::kKindTfe, 0, 1, 0).sMsnInt[0], "");
    }
    {
        Caps caps([](Properties &p) { p.m_iDerivat = 1; });
        CData_TlnLst bell(CData_TlnLst::kKindTfe, 0, 1, 0);
        EXPECT_EQ(bell.sMsnInt[0], "11");
        EXPECT_EQ(bell.sMsnInt[1], "41");
    }
    {
        Caps caps([](Properties &p) {
            p.m_iDerivat = 2;
            p.m_iTeamCount = 1;
        });
        CData_TlnLst ava(CData_TlnLst::kKindAva, 0, 1, 1), bell(CData_TlnLst::kKindTfe, 0, 0, 0);
        EXPECT_EQ(ava.sMsnInt[2], "20");
        EXPECT_EQ(ava.sMsnInt[3], "");
        EXPECT_EQ(bell.sMsnInt[0], "10");
        EXPECT_EQ(bell.sMsnInt[1], "");
        EXPECT_EQ(bell.iTimerCall, 30);
        // With a team count of 1, AVA index 1 is named as the standard team; under the default
        // table further down the same index is named for data transmission.
        EXPECT_EQ(ava.GetColumnText(0), "AVA (Standard-Team) Nacht");
        EXPECT_EQ(ava.GetColumnWidth(0), 18);
    }
    Caps caps;
    CData_TlnLst team(CData_TlnLst::kKindTeam, 0, 5, 1);
    team.sMsnInt = {"10", "11", "10", "10", "", "", "", ""};
    EXPECT_EQ(team.GetColumnText(0), "Team05 Nacht");
    EXPECT_EQ(team.GetColumnText(1), "Nein");
    EXPECT_EQ(team.GetColumnText(2), "Intern   10,11,10,10");
    EXPECT_EQ(team.GetColumnText(3), "Keiner");
    team.iTimerVariant = 2;
    EXPECT_EQ(team.GetColumnText(1), "Kal.2");
    EXPECT_EQ(team.GetColumnText(3), "Kalender2");
    // The first "10" stays and the later ones are blanked.
    team.ClearRepeatedMembers();
    EXPECT_EQ(team.sMsnInt, (std::array<std::string, 8>{"10", "11", "", "", "", "", "", ""}));
    EXPECT_EQ(CData_TlnLst(CData_TlnLst::kKindAva, 0, 1, 0).GetColumnText(0), Cp("AVA Datenübertragung Tag"));
    EXPECT_EQ(CData_TlnLst(CData_TlnLst::kKindTfe, 1, 2, 0).GetColumnText(0), "TFE-2 Klingel-3 Tag");
    EXPECT_EQ(CData_TlnLst(CData_TlnLst::kKindTfe, 1, 2, 0).GetColumnTitle(0), "TFE");
    EXPECT_EQ(team.GetColumnTitle(2), "Zuordnung");
    EXPECT_EQ(team.GetColumnWidth(0), 22);

    // With this capability off, ClearRepeatedMembers leaves repeats in place.
    caps.props().m_fSignalInOut = 0;
    CData_TlnLst repeats(CData_TlnLst::kKindTeam, 0, 1, 0);
    repeats.sMsnInt = {"10", "10", "", "", "", "", "", ""};
    repeats.ClearRepeatedMembers();
    EXPECT_EQ(repeats.sMsnInt[1], "10");
}

TEST(TeamDocument, TheOldLayoutNamesTheSectionByTheLegacyType)
{
    Caps caps;
    CData_TlnLst team(CData_TlnLst::kKindTeam, 0, 3, 1);
    team.sMsnInt[0] = "21";
    team.fLO[0] = 1;
    team.fExtern = 1;
    team.sMsnExt = "0301234";
    team.iTimerCall = 25;
    const std::string text = WriteDocument({&team}, 1);
    // Searching backwards from position 0 can match only at the start of the text. Layout 1 writes
    // type 02 in the section name where the default layout uses 12, so reading back needs the same
    // version argument.
    EXPECT_EQ(text.rfind("\r\n[TlnLst_02000301]\r\neCallMap=SIMULTANEOUS\r\n", 0), 0u);
    CData_TlnLst read(CData_TlnLst::kKindTeam, 0, 3, 1);
    EXPECT_EQ(ReadDocument(text, {&read}, 1), (std::vector<int>{1}));
    EXPECT_TRUE(read == team);

    // A present section without the ringing time reads the conversion's fallback.
    CData_TlnLst partial(CData_TlnLst::kKindTeam, 0, 3, 1);
    // No ringing time key is given, so the field reads 1 and does not keep the constructor's
    // value, while "On" reads as 1.
    ReadDocument("\r\n[TlnLst_12000301]\r\nfExtern=On\r\n", {&partial});
    EXPECT_EQ(partial.iTimerCall, 1);
    EXPECT_EQ(partial.fExtern, 1);
}

} // namespace
