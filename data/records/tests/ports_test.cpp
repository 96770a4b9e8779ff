// Model, ports and external numbers: blocks, document keys, columns and the move
// between the large and the small port layout.

#include "data/records/ports.h"

#include <gtest/gtest.h>

#include "data/records/end_points.h"
#include "data/records/tests/record_fixture.h"

using namespace records::testing;

namespace {

// Ports and their external numbers are checked through their blocks, their document keys, their
// display columns and their move between the two port layouts. The port kind decides which fields
// a block carries, and the capabilities held by Caps decide defaults, fixed sides and block
// length, so each scope sets up its own Caps before creating records. In an id the bytes are
// class, module, port and index from high to low, and the same id names the record's document
// section. Moving a port therefore changes its id and its name together.
CData_PortS0 S0(int module, int port, int kind)
{
    CData_PortS0 p(module, port);
    p.ePortType = kind;
    return p;
}

TEST(PortBlocks, S0PortsCarryTheFieldsOfTheirKind)
{
    Caps caps;
    {
        CData_PortS0 pp = S0(0, 3, 2);
        pp.sPpMsnExt = "4711";
        pp.sMsnDialDirect = "12";
        CData_PortS0 blank(0, 3);
        // The 34 bytes are 13 for header and flags, 17 for the number with its count, and 4 for
        // the direct-dial number with its count. The 02 before the number is the extension length
        // iPpLen.
        ExpectBlock(pp, "01 00 01 00 03 02 00 00 00 00 00 00 02 04 34 37 31 31 12x00 02 31 32 00", blank, pp);
    }
    {
        // An external point-to-multipoint port sends only its kind, zero padded to 34 bytes.
        CData_PortS0 pmp = S0(0, 3, 1);
        // Starting at kind 2 makes sure the read has to change the kind to 1.
        CData_PortS0 blank = S0(0, 3, 2);
        ExpectBlock(pmp, "01 00 01 00 03 01 28x00", blank, pmp);
    }
    // Without this capability the last four bytes, the direct-dial number, are left out and the
    // block has 30 bytes.
    caps.props().m_fS0DialDirectOut = 0;
    {
        CData_PortS0 bus = S0(0, 0, 3);
        bus.fLongCabel = 1;
        bus.sMsnIntDef = "10";
        CData_PortS0 blank(0, 0);
        // A bus puts its default internal number where a point-to-point port puts sPpMsnExt, so
        // the kind must be known before that field can be read.
        ExpectBlock(bus, "01 00 01 00 00 03 00 00 00 01 00 00 00 02 31 30 14x00", blank, bus);
    }
}

TEST(PortBlocks, FieldsOutsideTheKindAreNotCarried)
{
    Caps caps;
    // An internal bus sends no point-to-point number and no extension length.
    CData_PortS0 bus = S0(0, 1, 3);
    bus.sPpMsnExt = "4711";
    bus.iPpLen = 3;
    CData_PortS0 blank(0, 1);
    // The length stays at the full 34 bytes, but neither the number nor the 3 set on the bus
    // arrives: iPpLen is 2 on the reading side.
    ASSERT_EQ(Parse(blank, Build(bus, 2)), 34);
    EXPECT_EQ(blank.sPpMsnExt, "");
    EXPECT_EQ(blank.iPpLen, 2);
}

TEST(PortBlocks, AbPortAndPlainPort)
{
    Caps caps;
    CData_PortAb ab(1, 2);
    ab.ePortAbType = 2;
    ab.fMfvDial = 0;
    ab.fPayInfo = 1;
    ab.fCallerId = 1;
    ab.sMsnIntDef = "47";
    CData_PortAb blank(1, 2);
    // Switched-off fMfvDial is sent as 02, not 00.
    ExpectBlock(ab, "01 00 01 01 02 05 02 02 01 00 01 00 00 02 34 37 14x00", blank, ab);

    // Any dialling byte but 2 means tone dialling.
    Bytes zeroDial = Hex("01 00 01 01 02 05 02 00 01 00 01 00 00 02 34 37 14x00");
    CData_PortAb read(1, 2);
    read.fMfvDial = 0;
    EXPECT_EQ(Parse(read, zeroDial), 30);
    EXPECT_EQ(read.fMfvDial, 1);

    CData_Port plain(0, 5);
    plain.ePortType = 4;
    CData_Port plainBlank(0, 5);
    ExpectBlock(plain, "01 00 01 00 05 04", plainBlank, plain);
}

TEST(PortBlocks, RequestsAndRefusals)
{
    Caps caps;
    CData_PortS0 s0(0, 3);
    // A request is just the five header bytes: block code, module and port, without the kind.
    EXPECT_EQ(ToHex(Build(s0, 3)), "01 00 01 00 03");
    EXPECT_EQ(Build(s0, 4).size(), 0u);
    ExpectRefused(s0, Build(s0, 2), 5);
    CData_PortAb ab(1, 2);
    ExpectRefused(ab, Build(ab, 2), 5);
    // A buffer too small for the block builds nothing.
    Bytes small(20, 0);
    // The block needs 34 bytes, so 20 give a result of 0, not a shortened block.
    EXPECT_EQ(s0.MoveBlock(2, small, 0), 0);
}

TEST(EndPointBlocks, TheDestinationDecidesWhatFollows)
{
    Caps caps;
    CData_EndPointExtS0 intern(0, 3, 1, 1);
    intern.eExtS0Map = 2;
    intern.sMsnExt = "123456";
    intern.sMsnInt = "21";
    CData_EndPointExtS0 blank(0, 3, 1, 1);
    // Behind the 16-character number come the destination 02, an empty team byte, and the internal
    // number with its count.
    ExpectBlock(intern, "03 00 01 00 03 01 06 31 32 33 34 35 36 10x00 02 00 02 32 31", blank, intern);

    CData_EndPointExtS0 team(0, 3, 1, 1);
    team.eExtS0Map = 1;
    team.sTeam = "07";
    team.sMsnExt = "123456";
    CData_EndPointExtS0 teamBlank(0, 3, 1, 1);
    // For a team the text "07" travels as the single byte 07 and the internal number's place is
    // zero, so both destinations give 28 bytes.
    ExpectBlock(team, "03 00 01 00 03 01 06 31 32 33 34 35 36 10x00 01 07 00 00 00", teamBlank, team);

    EXPECT_EQ(ToHex(Build(team, 3)), "03 00 01 00 03 01");
    ExpectRefused(team, Build(team, 2), 6);
}

TEST(EndPointBlocks, ThreeDigitInternalNumbersWidenTheBlock)
{
    // The internal number field is as wide as the capability says, so three digits make this block
    // 29 bytes instead of 28.
    Caps caps([](Properties &p) { p.m_iMsnIntLen = 3; });
    CData_EndPointExtS0 intern(0, 3, 0, 1);
    intern.eExtS0Map = 2;
    intern.sMsnInt = "123";
    CData_EndPointExtS0 blank(0, 3, 0, 1);
    ExpectBlock(intern, "03 00 01 00 03 00 00 16x00 02 00 03 31 32 33", blank, intern);
}

// A row gives the arguments of MapPortIndex, the answer it should return and the port number it
// should leave behind.
struct MapRow {
    int kind, module, port;
    int answer, mapped;
};

TEST(PortMap, LargeAndSmallLayouts)
{
    // Kind 1 moves a base port down by two (3 to 1, 11 to 9) and kind 2 moves it up by two (1 to
    // 3, 9 to 11). Ports without a place in the other layout answer 0 and stay as they were.
    // Module ports keep their number, and kind 0 accepts a port unchanged.
    const MapRow rows[] = {
        {1, 0, 3, 1, 1}, {1, 0, 1, 0, 1}, {1, 0, 2, 0, 2}, {1, 0, 11, 1, 9}, {2, 0, 1, 1, 3},
        {2, 0, 9, 1, 11}, {2, 0, 10, 0, 10}, {1, 2, 5, 1, 5}, {1, 0, 12, 0, 12}, {3, 0, 0, 0, 0}, {0, 0, 12, 1, 12},
    };
    for (const MapRow &row : rows) {
        // The call changes its port argument, so it works on a copy and the row stays intact for
        // the messages.
        int port = row.port;
        EXPECT_EQ(CData::MapPortIndex(row.kind, row.module, port), row.answer) << row.kind << "," << row.module << "," << row.port;
        EXPECT_EQ(port, row.mapped) << row.kind << "," << row.module << "," << row.port;
    }
}

TEST(PortTransform, PortsAndEndPointsFollowTheMap)
{
    Caps caps;
    CData_PortS0 one(0, 1), three(0, 3), onModule(1, 2);
    EXPECT_EQ(one.Transform(1), 0);
    ASSERT_EQ(three.Transform(1), 1);
    // Port 3 became port 1, which is the third byte; the name follows the id.
    EXPECT_EQ(three.GetId(), 0x07000100u);
    EXPECT_EQ(three.GetName(), "PortS0_07000100");
    ASSERT_EQ(onModule.Transform(1), 1);
    // Module 1, port 2 succeeds with its id unchanged, because only base ports are renumbered.
    EXPECT_EQ(onModule.GetId(), 0x07010200u);

    CData_PortAb ten(0, 10);
    EXPECT_EQ(ten.Transform(2), 0);
    // Music on hold left away from the music-on-hold port becomes a telephone.
    CData_PortAb moh(0, 10);
    moh.ePortAbType = 6;
    // Port 10 moves down to 8, which is not the music-on-hold port, so type 6 turns into 1.
    ASSERT_EQ(moh.Transform(1), 1);
    EXPECT_EQ(moh.PortIndex(), 8);
    EXPECT_EQ(moh.ePortAbType, 1);

    CData_EndPointExtS0 number(0, 3, 5, 1);
    ASSERT_EQ(number.Transform(1), 1);
    // Only the port byte changes; index 05 is kept.
    EXPECT_EQ(number.GetName(), "EndPointExtS0_0E000105");
    CData_EndPointExtS0 gone(0, 2, 0, 1);
    EXPECT_EQ(gone.Transform(1), 0);
    CData_Port plain(0, 3);
    // A plain port has no move of its own and answers 0, even though port 3 itself could be
    // mapped.
    EXPECT_EQ(plain.Transform(1), 0);
}

TEST(PortRules, DefaultsAndFixedSides)
{
    {
        Caps caps;
        EXPECT_EQ(CData_PortS0(0, 3).ePortType, 1);
        EXPECT_EQ(CData_PortS0(0, 1).ePortType, 3);
        CData_PortS0 module(1, 0);
        EXPECT_EQ(module.ePortType, 3);
        EXPECT_TRUE(module.IsFixedInt());
        EXPECT_FALSE(CData_PortS0(1, 3).IsFixedInt());
        CData_PortS0 ext = S0(1, 1, 2);
        // The constructor gives only the first type, and a field can be set to anything
        // afterwards. CheckType puts back what the port allows: external type 2 on module port 1
        // returns to 3.
        ext.CheckType();
        EXPECT_EQ(ext.ePortType, 3);
        EXPECT_EQ(CData_PortAb(0, 9).ePortAbType, 1);
    }
    {
        Caps caps([](Properties &p) {
            p.m_fS0Port1ExtFixed = 1;
            p.m_fS0Port0IntFixed = 1;
            p.m_fPortMohFixed = 1;
            p.m_fPortTfeFixed = 1;
            // Both door settings name port 8, so that port is the one IsTfePort reports below.
            p.m_iPortTfe1 = p.m_iPortTfe2 = 8;
        });
        CData_PortS0 one(0, 1);
        EXPECT_EQ(one.ePortType, 1);
        one.ePortType = 4;
        one.CheckType();
        // The port is fixed external, so the internal type 4 is replaced by 1; the next port is
        // fixed internal and goes from 1 to 3.
        EXPECT_EQ(one.ePortType, 1);
        CData_PortS0 zero = S0(0, 0, 1);
        zero.CheckType();
        EXPECT_EQ(zero.ePortType, 3);
        EXPECT_EQ(CData_PortAb(0, 9).ePortAbType, 0);
        EXPECT_EQ(CData_PortAb(0, 8).ePortAbType, 0);
        CData_PortAb door(0, 8);
        door.ePortAbType = 1;
        door.CheckType();
        EXPECT_EQ(door.ePortAbType, 0);
        EXPECT_TRUE(door.IsTfePort());
    }
    // The music-on-hold port keeps what it was given unless the row fixes it.
    for (const int fixed : {0, 1}) {
        Caps caps([fixed](Properties &p) { p.m_fPortMohFixed = fixed; });
        // The port number comes from the capabilities, so the check follows the configured
        // music-on-hold port.
        CData_PortAb moh(0, caps.props().m_iPortMoh);
        ASSERT_TRUE(moh.IsMohPort());
        moh.ePortAbType = 1;
        moh.CheckType();
        EXPECT_EQ(moh.ePortAbType, fixed ? 0 : 1) << "fixed " << fixed;
    }
    {
        // On this model ports 6 and 7 start with types of their own instead of the ordinary
        // telephone type 1.
        Caps caps([](Properties &p) { p.m_iDerivat = 2; });
        CData_PortAb combi(0, 6), answer(0, 7);
        EXPECT_EQ(combi.ePortAbType, 5);
        EXPECT_EQ(answer.ePortAbType, 3);
        EXPECT_EQ(combi.fCallerId, 1);
    }
}

struct ColumnRow {
    int column;
    int width;
    const char *title;
    const char *text;
};

// Compares width, title and text for the columns given. The expected texts go through Cp because
// the records hold their texts in the PC's character codes, not in the source file's.
void ExpectColumns(const CData &record, std::initializer_list<ColumnRow> rows)
{
    for (const ColumnRow &row : rows) {
        EXPECT_EQ(record.GetColumnWidth(row.column), row.width) << record.GetName() << " column " << row.column;
        EXPECT_EQ(record.GetColumnTitle(row.column), Cp(row.title)) << record.GetName() << " column " << row.column;
        EXPECT_EQ(record.GetColumnText(row.column), Cp(row.text)) << record.GetName() << " column " << row.column;
    }
}

TEST(PortColumns, TextsOfEveryKind)
{
    Caps caps;
    CData_PortS0 pp = S0(0, 3, 2);
    pp.sPpMsnExt = "4711";
    pp.sMsnDialDirect = "12";
    // Port index 3 is shown as 4, since the display counts from one. Columns from 3 on have width
    // 0 and no title, but their text can still be asked for.
    ExpectColumns(pp, {{0, 13, "Anschluß", "Basis S0-4"},
                       {1, 12, "Extern / Intern", "Extern (fest)"},
                       {2, 25, "Typ", "Anlagenanschluß"},
                       {3, 0, "", "10"},
                       {4, 0, "", "4711"},
                       {5, 0, "", "-12"},
                       {6, 0, "", "S0-Bus Intern"},
                       {7, 0, "", "Inf 7"}});
    CData_PortS0 bus = S0(0, 1, 3);
    ExpectColumns(bus, {{1, 12, "Extern / Intern", "Intern (variabel)"}, {2, 25, "Typ", "Mehrgeräteanschluß"}});

    CData_PortAb base(0, 4), module(1, 4);
    base.ePortAbType = 8;
    // The base's first four ports are S0, so analogue port 4 is shown as a/b-1. A module has no
    // such offset, and its port 4 is shown as a/b-5.
    ExpectColumns(base, {{0, 13, "Anschluß", "Basis a/b-1"}, {1, 12, "Extern / Intern", "Intern "}, {2, 25, "Typ", "TFE (4-Draht)"}, {3, 0, "", "1"}});
    ExpectColumns(module, {{0, 13, "Anschluß", "Modul-1 a/b-5"}, {2, 25, "Typ", "Telefon"}});
    module.ePortAbType = 0;
    EXPECT_EQ(module.GetColumnText(2), "Nicht in Betrieb");

    CData_EndPointExtS0 msn(0, 3, 3, 1), extension(0, 3, 0, 0);
    msn.sMsnExt = "4711";
    msn.eExtS0Map = 1;
    msn.sTeam = "07";
    ExpectColumns(msn, {{0, 17, "Extern Anschluß", "MSN-03"},
                        {1, 15, "Typ", "Mehrgeräteanschluß"},
                        {2, 15, "Rufnummer", "4711"},
                        {3, 10, "Zuordnung", "Team 07"},
                        {4, 0, "", "Inf 4"}});
    extension.sMsnExt = "12";
    extension.eExtS0Map = 2;
    extension.sMsnInt = "21";
    ExpectColumns(extension, {{0, 17, "Extern Anschluß", "Durchwahl-00"}, {2, 15, "Rufnummer", "-12 "}, {3, 10, "Zuordnung", "Intern 21"}});
    // Without an external number the assignment column is empty, although the destination fields
    // are still set.
    extension.sMsnExt.clear();
    EXPECT_EQ(extension.GetColumnText(3), "");
}

TEST(PortColumns, RowsWithTheirOwnTexts)
{
    Caps caps([](Properties &p) { p.m_iDerivat = 2; });
    // On this model ports 11 and 9 have fixed names in the first column in place of a base or
    // module number.
    CData_PortAb door(0, 11), moh(0, 9), phone(0, 5);
    moh.ePortAbType = 6;
    EXPECT_EQ(door.GetColumnText(0), "TFE");
    EXPECT_EQ(moh.GetColumnText(0), "MoH Eingang");
    EXPECT_EQ(moh.GetColumnText(1), "Aktiv");
    EXPECT_EQ(phone.GetColumnWidth(2), 0);
    EXPECT_EQ(phone.GetColumnTitle(1), "Typ");
}

TEST(PortDocument, KeysInFileOrderAndBackAgain)
{
    Caps caps;
    CData_PortAb ab(0, 4);
    ab.sMsnIntDef = "40";
    // The exact text is compared, so a changed key order, line ending or value name fails here
    // even if reading would still work.
    EXPECT_EQ(WriteDocument({&ab}), "\r\n[PortAb_08000400]\r\nePortType=INT_AB\r\nsMsnIntDef=40\r\nePortAbType=PHONE\r\n"
                                    "fMfvDial=On\r\nfPayInfo=Off\r\nfCallerId=Off\r\nfLongFlash=Off\r\n");

    CData_Modul modul;
    modul.ePabxType = 9;
    modul.eModulType[1] = 5;
    CData_PortS0 s0 = S0(0, 3, 2);
    s0.iPpLen = 3;
    s0.sPpMsnExt = "4711";
    s0.sMsnDialDirect = "12";
    CData_EndPointExtS0 number(0, 3, 2, 0);
    number.eExtS0Map = 1;
    number.sTeam = "05";
    number.sMsnExt = "33";
    const std::string text = WriteDocument({&modul, &s0, &ab, &number});

    CData_Modul modulRead;
    CData_PortS0 s0Read(0, 3);
    CData_PortAb abRead(0, 4);
    // This record is created as an MSN while the stored one is an extension, so equality shows
    // that the read takes over that kind from the document.
    CData_EndPointExtS0 numberRead(0, 3, 2, 1);
    EXPECT_EQ(ReadDocument(text, {&modulRead, &s0Read, &abRead, &numberRead}), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_TRUE(modulRead == modul);
    EXPECT_TRUE(s0Read == s0);
    EXPECT_TRUE(abRead == ab);
    EXPECT_TRUE(numberRead == number);
}

TEST(PortDocument, AMissingSectionKeepsTheRecordAndAMissingKeyFallsBack)
{
    Caps caps;
    CData_PortAb kept(0, 5);
    kept.ePortAbType = 2;
    CData_PortAb before = kept;
    // The document has a section for port 4 only, so port 5 finds nothing and keeps its type.
    EXPECT_EQ(ReadDocument("\r\n[PortAb_08000400]\r\nePortType=INT_AB\r\n", {&kept}), (std::vector<int>{0}));
    EXPECT_TRUE(kept == before);

    CData_PortAb partial(0, 4);
    EXPECT_EQ(ReadDocument("\r\n[PortAb_08000400]\r\nePortType=INT_AB\r\n", {&partial}), (std::vector<int>{1}));
    // A missing key does not keep the constructor's value: tone dialling starts as 1 and the type
    // as telephone, but both read as 0 once the section is found.
    EXPECT_EQ(partial.fMfvDial, 0);
    EXPECT_EQ(partial.ePortAbType, 0);

    CData_EndPoint bare(0, 1, 2);
    // The plain end point answers 1 even for an empty document, unlike the records that need their
    // section.
    EXPECT_EQ(ReadDocument("", {&bare}), (std::vector<int>{1}));
}

} // namespace
