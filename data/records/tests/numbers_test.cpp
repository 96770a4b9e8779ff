// Dial filters, speed dial, direct calls, call forwarding, phonebook and display texts.

#include "data/records/number_records.h"

#include <gtest/gtest.h>

#include "data/records/aws.h"
#include "data/records/directories.h"
#include "data/records/tests/record_fixture.h"

using namespace records::testing;

namespace {

// Records that mostly hold one number or text are built, parsed, refused and shown as columns,
// then written to documents and read back. A record's index is part of its block header, so a
// reply meant for another index is refused. Text fields have a count byte and a fixed width filled
// with zeros, which keeps a block's length independent of its content. The later tests cover
// document layouts, where the layout number decides which sections and keys are searched.
TEST(NumberBlocks, EachClassHasItsCodeAndWidth)
{
    Caps caps;
    CData_DialFilterDeny deny(3);
    deny.sMsnExt = "0190";
    CData_DialFilterDeny denyBlank(3);
    // The field holds 16 digits: 4 used and 12 zeros, so the block has 4 + 1 + 16 = 21 bytes.
    ExpectBlock(deny, "09 00 01 03 04 30 31 39 30 12x00", denyBlank, deny);
    EXPECT_EQ(ToHex(Build(deny, 3)), "09 00 01 03");
    ExpectRefused(deny, Build(deny, 2), 4);

    CData_DialFilterEmergency emergency(1);
    emergency.sMsnExt = "12345678901234567890";
    CData_DialFilterEmergency emergencyBlank(1);
    // The emergency number has a wider field: 0x14 is 20 digits, which fill it without padding.
    ExpectBlock(emergency, "1C 00 01 01 14 31 32 33 34 35 36 37 38 39 30 31 32 33 34 35 36 37 38 39 30", emergencyBlank,
                emergency);

    CData_DialFilterExcept except(0);
    CData_LcrExcept lcr(49);
    EXPECT_EQ(Build(except, 2)[0], 10);
    // Index 49 travels as 0x31.
    EXPECT_EQ(ToHex(Build(lcr, 3)), "16 00 01 31");
    EXPECT_EQ(lcr.GetMsnMaxLen(), 16);
    EXPECT_EQ(lcr.GetColumnTitle(1), "Ausnahme");
    EXPECT_EQ(except.GetColumnTitle(1), "Freinummer");
    EXPECT_EQ(emergency.GetColumnTitle(1), "Notrufnummer");
    EXPECT_EQ(deny.GetColumnText(0), "03");
    EXPECT_EQ(deny.GetColumnText(1), "0190");
    EXPECT_EQ(deny.GetColumnWidth(1), 16);
}

TEST(NumberBlocks, RepliesOfTheClassWidthOrOfTwentyDigits)
{
    Caps caps;
    CData_DialFilterDeny deny(3);
    // A count beyond the field keeps the field's 16 digits.
    Bytes lying = Hex("09 00 01 03 1E 16x31");
    EXPECT_EQ(Parse(deny, lying), 21);
    EXPECT_EQ(deny.sMsnExt, std::string(16, '1'));

    // A reply with a 20-digit field (5 + 20 = 25 bytes) is accepted too, as long as the four bytes
    // beyond the class's 16 are zero.
    Bytes wide = Hex("09 00 01 03 02 31 32 18x00");
    EXPECT_EQ(Parse(deny, wide), 25);
    EXPECT_EQ(deny.sMsnExt, "12");
    Bytes dirty = wide;
    // Offset 23 lies behind the class's field, which covers offsets 5 to 20.
    dirty[23] = '9';
    EXPECT_EQ(Parse(deny, dirty), 0) << "digits behind the class's width";
    // These are 24 bytes, neither 21 nor 25. A refused reply leaves the number from the last good
    // one in place.
    EXPECT_EQ(Parse(deny, Hex("09 00 01 03 02 31 32 17x00")), 0) << "neither length";
    EXPECT_EQ(deny.sMsnExt, "12");
}

TEST(NumberBlocks, SpeedDialAndDirectCall)
{
    Caps caps;
    CData_DialInd dial(5);
    dial.sMsnExt = "0301234";
    dial.sNotice = "Mama";
    CData_DialInd dialBlank(5);
    // The remark is not in the block, so it must be equal beforehand for the records to match
    // after the read.
    dialBlank.sNotice = "Mama";
    ExpectBlock(dial, "08 00 01 05 07 30 33 30 31 32 33 34 13x00", dialBlank, dial);
    EXPECT_EQ(dialBlank.sNotice, "Mama") << "the remark stays on the PC";

    CData_DirectCall call(2);
    call.fActiv = 1;
    call.sMsnExt = "110";
    call.sMsnInt = "21";
    CData_DirectCall callBlank(2);
    // The active flag comes before the 20-character target number, and the internal number follows
    // with its own count.
    ExpectBlock(call, "1D 00 01 02 01 03 31 31 30 17x00 02 32 31", callBlank, call);
    ExpectRefused(call, Build(call, 2), 4);
    EXPECT_EQ(call.GetColumnText(1), "Ja");
    EXPECT_EQ(call.GetColumnText(3), "110");
    EXPECT_EQ(call.GetColumnTitle(3), "Zielrufnummer");
    EXPECT_EQ(dial.GetColumnText(2), "Mama");
    EXPECT_EQ(dial.GetColumnWidth(0), 3);
}

TEST(CallForwarding, OrdersAreOnlyWritten)
{
    Caps caps;
    CData_Aws aws(0x00000301);
    aws.eAwsType = 1;
    aws.eAwsService = 4;
    aws.sMsnExt = "0301234";
    // From the id 0x00000301 the block takes module 00 and port 03. While fCompletePort is on, 2A
    // stands where the id's last byte would be; once it is off, the next order sends 01 there.
    EXPECT_EQ(ToHex(Build(aws, 2)), ToHex(Hex("0D 00 01 00 03 2A 02 0A 07 30 33 30 31 32 33 34 13x00")));
    aws.fCompletePort = 0;
    aws.fDelete = 1;
    aws.eAwsService = 8;
    // A delete order sends an empty number field although sMsnExt is still set.
    EXPECT_EQ(ToHex(Build(aws, 2)), ToHex(Hex("0D 00 01 00 03 01 02 15 00 20x00")));
    Bytes accepted = Hex("00"), refused = Hex("01"), none;
    // The reply to an order is a single status byte: 00 means accepted, while another value or an
    // empty reply gives 0.
    EXPECT_EQ(aws.MoveBlock(1, accepted, 0), 1);
    EXPECT_EQ(aws.MoveBlock(1, refused, 0), 0);
    EXPECT_EQ(aws.MoveBlock(1, none, 0), 0);
    EXPECT_EQ(Build(aws, 3).size(), 0u);
    EXPECT_EQ(Parse(aws, Build(aws, 2)), 0);
}

TEST(DirectoryBlocks, NamesTravelInThePabxCodes)
{
    Caps caps;
    CData_DialName name(300);
    name.sName = Cp("Müller");
    name.sMsnExt = "0301234";
    CData_DialName blank(300);
    // Index 300 takes two bytes, 01 2C. The name is converted only on its way into the block,
    // where ü becomes 81, in a field of 20 characters; the number has a field of 24.
    ExpectBlock(name, "32 00 01 01 2C 06 4D 81 6C 6C 65 72 14x00 07 30 33 30 31 32 33 34 17x00", blank, name);
    EXPECT_EQ(name.sName, Cp("Müller")) << "the record keeps the PC codes";
    EXPECT_EQ(ToHex(Build(name, 3)), "32 00 01 01 2c");
    ExpectRefused(name, Build(name, 2), 5);
    EXPECT_EQ(name.GetColumnText(0), "300");

    CData_Display text(0);
    text.sText = Cp("Grüße");
    CData_Display textBlank(0);
    ExpectBlock(text, "37 00 01 00 00 05 47 72 81 E1 65 19x00", textBlank, text);
    // The column counts from one, so index 0 is shown as "001".
    EXPECT_EQ(text.GetColumnText(0), "001");
    EXPECT_EQ(text.GetColumnText(2), "5");
    EXPECT_EQ(text.GetColumnTitle(2), Cp("Länge"));
}

TEST(DirectoryBlocks, CountsSettingsAndTheCharacterSet)
{
    Caps caps;
    CData_DialNameGlobal book;
    EXPECT_EQ(ToHex(Build(book, 3)), "33 00 00");
    // The reported count 04 B0 is 1200 and is limited to 1000.
    EXPECT_EQ(Parse(book, Hex("33 00 01 04 B0")), 5);
    EXPECT_EQ(book.m_uiCount, 1000u);
    book.m_uiCount = 7;
    // Here mode 4 sends the count and mode 5 another short order, so the meaning of a mode depends
    // on the record class.
    EXPECT_EQ(ToHex(Build(book, 4)), "33 00 01 00 07");
    EXPECT_EQ(ToHex(Build(book, 5)), "33 01 00");
    book.sMsnLocal = "030";
    CData_DialNameGlobal bookBlank;
    ExpectBlock(book, "34 00 01 00 00 03 30 33 30 7x00", bookBlank, book, 1);
    EXPECT_EQ(ToHex(Build(book, 3, 1)), "34 00 01 00 00");
    EXPECT_EQ(Build(book, 2, 2).size(), 0u);

    CData_DisplayGlobal display;
    // The count 01 90 is 400 and is limited to 300.
    EXPECT_EQ(Parse(display, Hex("38 00 01 01 90")), 5);
    EXPECT_EQ(display.m_uiCount, 300u);
    display.m_uiCount = 300;
    EXPECT_EQ(ToHex(Build(display, 4)), "38 00 01 01 2c 00 00");
    EXPECT_EQ(ToHex(Build(display, 5)), "38 01 00");
    EXPECT_EQ(ToHex(Build(display, 3, 1)), "37 01 01 00 00");
    display.sCharSet = "abc";
    const Bytes set = Build(display, 2, 1);
    // Five header bytes, one count and 256 characters make 262, whatever the length of the set.
    ASSERT_EQ(set.size(), 262u);
    EXPECT_EQ(ToHex(Bytes(set.begin(), set.begin() + 9)), "37 01 01 00 00 03 61 62 63");
    CData_DisplayGlobal read;
    EXPECT_EQ(Parse(read, set, 1), 262);
    EXPECT_EQ(read.sCharSet, "abc");
    // A negative count leaves the set as it was; the longest set cannot travel whole.
    Bytes negative = set;
    negative[5] = 0xFF;
    EXPECT_EQ(Parse(read, negative, 1), 262);
    EXPECT_EQ(read.sCharSet, "abc");
    display.sCharSet = std::string(256, 'x');
    // A length of 256 does not fit in the count byte and becomes 0.
    EXPECT_EQ(Build(display, 2, 1)[5], 0);
}

TEST(NumberDocument, LayoutsAndPresence)
{
    Caps caps;
    CData_DialFilterDeny deny(3);
    deny.sMsnExt = "0190";
    CData_DialFilterEmergency emergency(0);
    emergency.sMsnExt = "12345678901234567890";
    CData_DialInd dial(5);
    dial.sMsnExt = "0301234";
    dial.sNotice = "Mama";
    CData_DirectCall call(2);
    call.fActiv = 1;
    call.sMsnInt = "21";
    CData_Aws aws(0);
    aws.eAwsType = 2;
    aws.sMsnExt = "0301";
    CData_DialName name(4);
    name.sName = "Anna";
    name.sMsnExt = "0301";
    CData_Display text(3);
    text.sText = "Hallo";
    CData_DialNameGlobal book;
    book.sMsnLocal = "030";
    CData_DisplayGlobal set;
    set.sCharSet = "abc";
    // This list and the one read back must have the same order, because the records are compared
    // by index.
    std::vector<CData *> all = {&deny, &emergency, &dial, &call, &aws, &name, &text, &book, &set};
    const std::string document = WriteDocument(all);

    CData_DialFilterDeny deny2(3);
    CData_DialFilterEmergency emergency2(0);
    CData_DialInd dial2(5);
    CData_DirectCall call2(2);
    CData_Aws aws2(0);
    CData_DialName name2(4);
    CData_Display text2(3);
    CData_DialNameGlobal book2;
    CData_DisplayGlobal set2;
    std::vector<CData *> read = {&deny2, &emergency2, &dial2, &call2, &aws2, &name2, &text2, &book2, &set2};
    EXPECT_EQ(ReadDocument(document, read), std::vector<int>(9, 1));
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_TRUE(*read[i] == *all[i]) << all[i]->GetName();

    // Number records live only in layout 0; the directory records need their key.
    EXPECT_EQ(ReadDocument(document, {&deny2}, 1), (std::vector<int>{0}));
    CData_Display missing(9);
    CData_DialNameGlobal noKey;
    // The section exists but lacks the expected key, so the record still answers 0.
    EXPECT_EQ(ReadDocument("\r\n[DialNameGlobal_22000000]\r\nx=1\r\n", {&missing, &noKey}), (std::vector<int>{0, 0}));
}

TEST(NumberDocument, OlderPhonebookLayouts)
{
    Caps caps;
    const std::string text = "\r\n[DialInd_00000007]\r\nsMsnExt=0301234\r\n"
                             "\r\n[LstMsn_00000002]\r\nsMsnExt07=0309\r\n"
                             "\r\n[DialName_8]\r\nMsn=0401\r\nName=Otto\r\n";
    // All three records have index 7, but each layout finds it elsewhere. Layout 2 reads
    // DialInd_00000007 and makes up the name "A_7". Layout 3 reads key sMsnExt07 of a list section
    // and leaves the name empty. Layout 4 counts from one, so it reads DialName_8.
    CData_DialName v2(7), v3(7), v4(7), absent(8);
    EXPECT_EQ(ReadDocument(text, {&v2}, 2), (std::vector<int>{1}));
    EXPECT_EQ(v2.sName, "A_7");
    EXPECT_EQ(v2.sMsnExt, "0301234");
    EXPECT_EQ(ReadDocument(text, {&v3}, 3), (std::vector<int>{1}));
    EXPECT_EQ(v3.sMsnExt, "0309");
    EXPECT_EQ(v3.sName, "");
    EXPECT_EQ(ReadDocument(text, {&v4}, 4), (std::vector<int>{1}));
    EXPECT_EQ(v4.sName, "Otto");
    // Index 8 has no DialInd section here, so layout 2 finds nothing; layout 5 is not known to the
    // record at all.
    EXPECT_EQ(ReadDocument(text, {&absent}, 2), (std::vector<int>{0}));
    EXPECT_EQ(ReadDocument(text, {&v4}, 5), (std::vector<int>{0}));
    CData_DialName writer(7);
    EXPECT_EQ(WriteDocument({&writer}, 2), "");
}

} // namespace
