// The unattended description-file import.

#include <gtest/gtest.h>

#include "data/all/cdata_all.h"
#include "data/all/tests/all_fixture.h"
#include "data/records/end_point_int.h"
#include "data/records/end_points.h"
#include "data/records/ports.h"
#include "data/records/tln_lst.h"

using namespace all::testing;

namespace {

// A small description with one external number and one analog device, a fax that uses number 1.
// There is no entry for a second analog device. The argument sets the kind of line, PTMP or PTP.
std::string Description(const char *centralOffice)
{
    return std::string("[Tk-Anlage]\r\nCentralOffice = ") + centralOffice +
           "\r\nMSN1=123\r\nanalog1=1\r\nAnalogType1=Fax\r\nAnalogMSN1_1=1\r\n";
}

} // namespace

// MSN1 lands in the first end point of port 3. The fax takes the first a/b port, port 4, and its
// subscriber then dials out through that port and that end point.
TEST(DescriptionImport, PointToMultipointKeepsTheImportedNumbers)
{
    Context context;
    // MoveFileDau takes no file name; it reads the document set here.
    UseDocument("Tkkonfig.ini");
    WriteText("Tkkonfig.ini", Description("PTMP"));
    CData_All all;
    ASSERT_TRUE(all.MoveFileDau());
    EXPECT_EQ(Get<CData_PortS0>(all, 0x07000300)->ePortType, 1);
    EXPECT_EQ(Get<CData_EndPointExtS0>(all, 0x0E000300)->sMsnExt, "123");
    EXPECT_EQ(Get<CData_EndPointExtS0>(all, 0x0E000301)->sMsnExt, "");
    EXPECT_EQ(Get<CData_PortAb>(all, 0x08000400)->ePortAbType, 2);
    EXPECT_EQ(Get<CData_PortAb>(all, 0x08000500)->ePortAbType, 0); // "ANALOG2" missing
    // A port left without a device loses its subscriber too, so this lookup must give null.
    EXPECT_EQ(Get<CData_EndPointInt>(all, 0x0F000500), nullptr);
    auto *fax = Get<CData_EndPointInt>(all, 0x0F000400);
    EXPECT_EQ(fax->uiOutPortIdSel, 0x07000300u);
    EXPECT_EQ(fax->uiOutPortId[0], 0x0E000300u);
    // The first three end points go to the teams 00..02, team 00 gets the fax's number.
    for (int i = 0; i < 3; ++i) {
        auto *ep = Get<CData_EndPointExtS0>(all, ObjectId::Make(ObjType::EndPointExtS0, 0, 3, i));
        EXPECT_EQ(ep->eExtS0Map, 1);
        EXPECT_EQ(ep->sTeam, "0" + std::to_string(i));
    }
    // "40" is the default internal number of port 4, where the fax sits.
    auto *team = Get<CData_TlnLst>(all, 0x12000000);
    EXPECT_EQ(team->sMsnInt, (std::array<std::string, 8>{"40", "", "", "", "", "", "", ""}));
}

// Changing the line to point-to-point replaces the end points, and the imported number goes with
// the old ones. The port itself remains, so the fax keeps it as its selected port, while its
// reference to an end point becomes 0xFFFFFFFF, meaning none.
TEST(DescriptionImport, PointToPointLosesTheNumbersToTheNewEndPoints)
{
    Context context;
    UseDocument("Tkkonfig.ini");
    WriteText("Tkkonfig.ini", Description("PTP"));
    CData_All all;
    ASSERT_TRUE(all.MoveFileDau());
    EXPECT_EQ(Get<CData_PortS0>(all, 0x07000300)->ePortType, 2);
    EXPECT_EQ(Get<CData_EndPointExtS0>(all, 0x0E000300)->sMsnExt, "");
    auto *fax = Get<CData_EndPointInt>(all, 0x0F000400);
    EXPECT_EQ(fax->uiOutPortIdSel, 0x07000300u);
    EXPECT_EQ(fax->uiOutPortId[0], 0xFFFFFFFFu);
}

TEST(DescriptionImport, WithoutADescriptionNothingChanges)
{
    Context context;
    CData_All all;
    // This is the end point that MSN1 would overwrite, so an import that went ahead would show in
    // the comparison.
    Get<CData_EndPointExtS0>(all, 0x0E000300)->sMsnExt = "5551234";
    const CData_All before(all);
    UseDocument("Tkkonfig.ini");
    EXPECT_FALSE(all.MoveFileDau()); // no file
    // The key is valid but stands in a foreign section, so it must not be picked up.
    WriteText("Tkkonfig.ini", "[Other]\r\nMSN1=123\r\n");
    EXPECT_FALSE(all.MoveFileDau()); // no section
    EXPECT_TRUE(all == before);
}
