// The consistency passes: scenario tables of capability row, model, modules and port
// kinds against the records and numbers that result.

#include <gtest/gtest.h>

#include "data/all/cdata_all.h"
#include "data/all/tests/all_fixture.h"
#include "data/records/end_point_int.h"
#include "data/records/end_points.h"
#include "data/records/global.h"
#include "data/records/number_records.h"
#include "data/records/ports.h"
#include "data/records/signal_contacts.h"
#include "data/records/timer_variant.h"
#include "data/records/tln_lst.h"
#include "data/tests/trace_capture.h"

using namespace all::testing;

namespace {

CData_EndPointInt &Tln(CData_All &all, int place, int port, int index = 0)
{
    auto *tln = Get<CData_EndPointInt>(all, ObjectId::Make(ObjType::EndPointInt, place, port, index));
    EXPECT_NE(tln, nullptr) << place << "/" << port << "/" << index;
    // Stands in for a missing record, so that the failed expectation above is reported and the
    // test goes on without following a null pointer. It is one object shared by all calls: what a
    // test writes into it is still there at the next miss.
    static CData_EndPointInt none(0, 0, 0, "");
    return tln ? *tln : none;
}

// The result of the lookup is followed unchecked, so the port must exist on the base board (place
// 0) as an a/b port; S0 and Team below ask the same of their callers.
CData_PortAb &Ab(CData_All &all, int port)
{
    return *Get<CData_PortAb>(all, ObjectId::Make(ObjType::PortAb, 0, port, 0));
}

CData_PortS0 &S0(CData_All &all, int port)
{
    return *Get<CData_PortS0>(all, ObjectId::Make(ObjType::PortS0, 0, port, 0));
}

CData_TlnLst &Team(CData_All &all, int b, int v = 0)
{
    return *Get<CData_TlnLst>(all, ObjectId::Make(CData_TlnLst::kKindTeam, 0, b, v));
}

// The ids of a list, in order.
std::vector<std::uint32_t> Ids(CData_LstData &list)
{
    // GetFirst and GetNext move a position kept in the list itself, so the list cannot be const
    // and must not be in the middle of another walk.
    std::vector<std::uint32_t> ids;
    for (CData *d = list.GetFirst(); d; d = list.GetNext())
        ids.push_back(d->GetId());
    return ids;
}

} // namespace

TEST(PortToEndPoint, CollidingNumbersAndTheTrunkDecade)
{
    struct Case {
        const char *dialPre;
        int msnInt9;
        const char *second; // the a/b subscriber's number, besides the S0 one "23"
        const char *s0Keeps, *abKeeps;
    };
    // Trunk code 2 takes the numbers 20 to 29, which empties both 23s. Trunk code 0 takes 0 to 9,
    // and there "9" survives with m_fMsnInt9 set and is emptied without it.
    const Case cases[] = {
        {"0", 0, "23", "", "23"},  // handled last in the port walk: the a/b port
        {"2", 0, "23", "", ""},    // both in the trunk decade
        {"0", 1, "9", "23", "9"},  // "9" exists beside trunk code 0
        {"0", 0, "9", "23", ""},
        {"*", 0, "23", "", "23"},  // no digit: no decade
        {"0", 0, "1023", "23", "1023"}, // beyond the tables: never a collision
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.dialPre) + " " + c.second);
        Context context;
        context.tweak([&](Properties &p) { p.m_fMsnInt9 = c.msnInt9; });
        CData_All all;
        all.Global().sDialPre = c.dialPre;
        // This is also the number the subscriber has by default, (1 + 1) * 10 + 3 = 23; it is
        // written out so that the case does not depend on the numbering.
        Tln(all, 0, 1, 3).sMsnInt = "23";
        Tln(all, 0, 4).sMsnInt = c.second;
        all.Update_PortToEndPoint();
        EXPECT_EQ(Tln(all, 0, 1, 3).sMsnInt, c.s0Keeps);
        EXPECT_EQ(Tln(all, 0, 4).sMsnInt, c.abKeeps);
    }
}

TEST(PortToEndPoint, EndPointsFollowTheAccessKind)
{
    Context context;
    CData_All all;
    CData_PortS0 &port = S0(all, 3);
    port.ePortType = 2;
    // Kind 2 with a length of 0 leaves a single end point. With length 2 the same kind has the end
    // points 0 to 9, which the MsnExt test below relies on.
    port.iPpLen = 0;
    all.Update_PortToEndPoint();
    // An id reads as type, place, port and index, one byte each: 0E, 00, 03, 00 is the external
    // end point 0 of port 3 on the base board.
    EXPECT_EQ(Ids(all.EndPoints()), (std::vector<std::uint32_t>{0x0E000300}));
    auto *ep = Get<CData_EndPointExtS0>(all, 0x0E000300);
    EXPECT_EQ(ep->fPmp, 0);
    // A mark on the old record: it must be gone after the change of kind, which shows that the end
    // point was not carried over.
    ep->sMsnExt = "12";
    S0(all, 3).ePortType = 1;
    S0(all, 3).iPpLen = 2;
    all.Update_PortToEndPoint();
    EXPECT_EQ(all.EndPoints().GetCount(), 10u);
    // Looked up again because the pass has replaced the end points; the pointer from before the
    // second pass must not be used any more.
    ep = Get<CData_EndPointExtS0>(all, 0x0E000300);
    EXPECT_EQ(ep->fPmp, 1);
    EXPECT_EQ(ep->sMsnExt, ""); // made anew
}

TEST(PortToEndPoint, SubscribersFollowThePortKinds)
{
    Context context;
    CData_All all;
    // A field changed from its default, to tell a subscriber that was taken over from one that was
    // newly made with the same id.
    Tln(all, 0, 0, 4).fKeyPad = 1;
    Ab(all, 5).ePortAbType = 0;    // out of operation: no subscriber
    Ab(all, 6).ePortAbType = 11;   // voice mail
    Ab(all, 9).ePortAbType = 6;    // music on hold at its port: no subscriber
    Ab(all, 7).ePortAbType = 2;    // a fax: no knocking
    S0(all, 2).ePortType = 0;      // bus switched off
    S0(all, 3).ePortType = 3;      // the external port turns internal
    all.Update_PortToEndPoint();
    EXPECT_EQ(Tln(all, 0, 0, 4).fKeyPad, 1); // taken over
    EXPECT_EQ(Get<CData_EndPointInt>(all, 0x0F000500), nullptr);
    EXPECT_EQ(Get<CData_EndPointInt>(all, 0x0F000900), nullptr);
    EXPECT_EQ(Get<CData_EndPointInt>(all, 0x0F000200), nullptr);
    EXPECT_EQ(Tln(all, 0, 6).fRemoteAccess, 1); // taken over as it was
    EXPECT_EQ(Tln(all, 0, 7).fNoKnock, 1);
    EXPECT_EQ(Tln(all, 0, 4).fNoKnock, 0);
    EXPECT_EQ(Tln(all, 0, 3, 9).sMsnInt, "49"); // (3 + 1) * 10 + 9
    // Port 3 was the one external port. As an internal one it has subscribers in place of external
    // end points, so that list runs empty.
    EXPECT_EQ(all.EndPoints().GetCount(), 0u);
    // Three internal buses (0, 1 and 3) with ten subscribers each give 30; of the eight a/b ports
    // 4 to 11, ports 5 and 9 have none, which leaves 6.
    EXPECT_EQ(all.EndPointsInt().GetCount(), 30u + 6u);
    // Port 5 lost its subscriber in the first pass, so this one is made from nothing, unlike the
    // one of port 6, which kept its remote access.
    Ab(all, 5).ePortAbType = 11; // a new subscriber on a voice mail gets its settings
    all.Update_PortToEndPoint();
    EXPECT_EQ(Tln(all, 0, 5).fRemoteAccess, 0);
    // Its default 41 belongs to the bus of port 3 since the first pass.
    EXPECT_EQ(Tln(all, 0, 3, 1).sMsnInt, "41");
    EXPECT_EQ(Tln(all, 0, 5).sMsnInt, "");
}

TEST(PortToEndPoint, DefaultNumbersPerRow)
{
    // Row 2: base S0 (p + 2) * 10 + i, base a/b p - mc + 10, none on modules.
    Context context({.row = "KASTREL"});
    CData_All all;
    // (0 + 2) * 10 + 3 = 23 for index 3 of bus 0.
    EXPECT_EQ(Tln(all, 0, 0, 3).sMsnInt, "23");
    // Port 2 is the first a/b port of this row, so mc is 2 and the number is 2 - 2 + 10 = 10.
    EXPECT_EQ(Tln(all, 0, 2).sMsnInt, "10");
    // The formula would give 8 - 2 + 10 = 16; the row's one-digit number takes its place.
    EXPECT_EQ(Tln(all, 0, 8).sMsnInt, "9"); // the door intercom with the one-digit number
    all.Modul().eModulType[0] = 4; // 4 a/b on place 1
    // This pass must come first: it makes the module's ports, and the next one makes subscribers
    // for the ports it finds.
    all.Update_ModulToPort();
    all.Update_PortToEndPoint();
    EXPECT_EQ(Tln(all, 1, 0).sMsnInt, "");
}

TEST(MsnExt, PointToPointCutAndNumbering)
{
    Context context;
    CData_All all;
    S0(all, 3).ePortType = 2;
    all.Update_PortToEndPoint();
    for (int i = 0; i < 10; ++i)
        Get<CData_EndPointExtS0>(all, ObjectId::Make(ObjType::EndPointExtS0, 0, 3, i))->sMsnExt = "123";
    // Each "123" is longer than the port's iPpLen of 2 and is cut from the right to "12".
    all.Update_MsnExtPp(); // iPpLen 2
    EXPECT_EQ(Get<CData_EndPointExtS0>(all, 0x0E000305)->sMsnExt, "12");
    // The second argument is how many end points get a number: the first three become "0", "1" and
    // "2", and the other seven lose the "12" that the cut left them.
    EXPECT_EQ(all.Update_MsnExt(&S0(all, 3), 3), 1);
    std::vector<std::string> numbers;
    for (int i = 0; i < 10; ++i)
        numbers.push_back(Get<CData_EndPointExtS0>(all, ObjectId::Make(ObjType::EndPointExtS0, 0, 3, i))->sMsnExt);
    EXPECT_EQ(numbers, (std::vector<std::string>{"0", "1", "2", "", "", "", "", "", "", ""}));
    // Without a port there is nothing to number, and the result is 0.
    EXPECT_EQ(all.Update_MsnExt(nullptr, 3), 0);
}

TEST(PortToModul, ModelAndModulesFromThePortsRead)
{
    struct Case {
        std::vector<int> offS0;  // base-board S0 ports switched off (kind 0)
        std::vector<int> offAb;  // base-board a/b ports switched off
        int reported;
        int type;
    };
    // The pattern of switched-off ports picks the model. S0 ports 2 and 3 off mean 10, or 11 when
    // a/b ports 8 to 11 are off too. A pattern that fits no model, such as S0 ports 0 and 1 off,
    // ends at 6.
    const Case cases[] = {
        {{}, {}, 6, 6},
        {{1, 2}, {}, 6, 8},
        {{2, 3}, {}, 6, 10},
        {{2, 3}, {}, 9, 9},
        {{0, 1}, {}, 6, 6},
        {{1}, {}, 6, 7},
        {{2, 3}, {8, 9, 10, 11}, 6, 11},
        {{0, 2, 3}, {8, 9, 10, 11}, 6, 12},
        {{1, 2, 3}, {8, 9, 10, 11}, 6, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        Context context;
        CData_All all;
        for (int p : c.offS0)
            S0(all, p).ePortType = 0;
        for (int p : c.offAb)
            Ab(all, p).ePortType = 0;
        // The ports alone cannot tell 9 from 10: with S0 ports 2 and 3 off, the reported type 9
        // decides for 9, while a reported 6 leaves 10.
        all.Global().m_iPabxTypeReported = c.reported;
        all.Update_PortToModul();
        EXPECT_EQ(all.Modul().ePabxType, c.type);
    }
    Context context;
    CData_All all;
    all.Modul().eModulType[0] = 2; // 2 S0
    all.Modul().eModulType[1] = 5; // 8 a/b
    all.Update_ModulToPort();
    // The modules are forgotten while their ports stay, so the types expected below can come from
    // nothing but the ports on places 1 and 2.
    all.Modul().eModulType[0] = all.Modul().eModulType[1] = 0;
    all.Update_PortToModul();
    EXPECT_EQ(all.Modul().eModulType[0], 2);
    EXPECT_EQ(all.Modul().eModulType[1], 5);
}

TEST(Validate, ModelCheckedAgainstTheEdition)
{
    {
        // Type 9 is never wrong.
        Context context;
        // Even a cleared flag must not matter: AllowedFlag has no entry for type 9, so Validate
        // skips the replacement.
        context.tweak([](Properties &p) { p.m_fPabxType9 = 0; });
        CData_All all;
        all.Modul().ePabxType = 9;
        all.Validate();
        EXPECT_EQ(all.Modul().ePabxType, 9);
    }
    {
        Context context({.pabxType = 8});
        context.tweak([](Properties &p) {
            p.m_fPabxType6 = p.m_fPabxType7 = p.m_fPabxType8 = p.m_fPabxType10 = p.m_fPabxType12 = 0;
        });
        CData_All all;
        all.Validate();
        // Of all the flags that Validate looks at, the one of type 11 is left. AllowedModel tries
        // 6 first, then 7, 8 and 10 in turn, and stops at 11.
        EXPECT_EQ(all.Modul().ePabxType, 11);
        // The properties must follow the replaced model, because the passes that run afterwards
        // take the port layout from them.
        EXPECT_EQ(context.props().m_iPabxType, 11);
        EXPECT_EQ(context.props().m_iModulCount, 2);
        EXPECT_EQ(all.Ports().GetCount(), 6u);
    }
    {
        // DRAVO offers no type 7: it becomes 6.
        Context context({.pabxType = 7});
        CData_All all;
        all.Validate();
        EXPECT_EQ(all.Modul().ePabxType, 6);
    }
}

TEST(Validate, ModelChangeDropsThePortsTheNewModelLacks)
{
    Context context({.pabxType = 10});
    CData_All all;
    // Checked beforehand, since the expectation that this subscriber is gone would prove nothing
    // if it had not existed.
    ASSERT_NE(Get<CData_EndPointInt>(all, 0x0F000700), nullptr);
    all.Modul().ePabxType = 11;
    // Validate derives the properties itself just when it replaces a forbidden model. Type 11 is
    // accepted here, so whoever sets the model has to do this before the passes run.
    context.context().DerivatToProperties(11);
    all.Validate();
    // Type 11 has two S0 ports (07) at 0 and 1 and four a/b ports (08) at 2 to 5; port 7 lies
    // beyond them and takes its subscriber along.
    EXPECT_EQ(Ids(all.Ports()), (std::vector<std::uint32_t>{0x07000000, 0x07000100, 0x08000200, 0x08000300,
                                                             0x08000400, 0x08000500}));
    EXPECT_EQ(Get<CData_EndPointInt>(all, 0x0F000700), nullptr);
    EXPECT_NE(Get<CData_EndPointInt>(all, 0x0F000500), nullptr);
}

TEST(Validate, APortKindItsPortCannotHaveBecomesATelephone)
{
    Context context;
    CData_All all;
    const Properties &p = context.props();
    // If both were the same port, music on hold would be a permitted kind there and the test would
    // expect the wrong thing.
    ASSERT_NE(p.m_iPortMoh, p.m_iPortTfe1);
    Ab(all, p.m_iPortTfe1).ePortAbType = 6; // music on hold away from its port
    // CheckFixedPortTypes, the last step of Validate, calls CheckType on this port.
    all.Validate();
    EXPECT_EQ(Ab(all, p.m_iPortTfe1).ePortAbType, 1);
}

TEST(Validate, TrunkCodeFixedWithoutTheChoice)
{
    Context context({.row = "KASTREL"});
    CData_All all;
    all.Global().sDialPre = "5";
    // The row has no m_fDialPre, so Validate sets the code to "0" before its passes; the check of
    // the trunk decade in Update_PortToEndPoint then already works with the final code.
    all.Validate();
    EXPECT_EQ(all.Global().sDialPre, "0");
}

TEST(MsnInt, ReferencesToNumbersNoSubscriberHoldsAreEmptied)
{
    Context context;
    CData_All all;
    // Port 11 has the default number 40 + (11 - 4) = 47. Its subscriber record is still there, yet
    // the 47 in the team below must go.
    Ab(all, 11).ePortAbType = 7; // door intercom 1: its subscriber is no call target
    // The subscriber with index 0 on bus 0 comes earlier and keeps its 10; this later one is
    // emptied.
    Tln(all, 0, 1, 5).sMsnInt = "10"; // a second 10
    all.Global().sSvcMsnInt = "20";    // collides with a subscriber
    CData_TlnLst &team = Team(all, 3, 1);
    // 10 and 21 belong to subscribers and stay in their places, 99 belongs to nobody, and 47 is
    // the door intercom's. The gaps are not closed up.
    team.sMsnInt = {"10", "99", "47", "21", "", "", "", ""};
    team.sMsnPay = "98";
    team.sMsnTeam = "21";
    auto *ep = Get<CData_EndPointExtS0>(all, 0x0E000301);
    ep->sMsnInt = "97";
    ep->eExtS0Map = 2;
    auto *call = Get<CData_DirectCall>(all, 0x1B000000);
    call->sMsnInt = "96";
    call->fActiv = 1;
    all.Update_MsnInt();
    EXPECT_EQ(Tln(all, 0, 0, 0).sMsnInt, "10");
    EXPECT_EQ(Tln(all, 0, 1, 5).sMsnInt, "");
    EXPECT_EQ(all.Global().sSvcMsnInt, "");
    // The references taken before the pass are still good: Update_MsnInt edits these records in
    // place and does not rebuild them.
    EXPECT_EQ(team.sMsnInt, (std::array<std::string, 8>{"10", "", "", "21", "", "", "", ""}));
    EXPECT_EQ(team.sMsnPay, "");
    EXPECT_EQ(team.sMsnTeam, ""); // a team number may not be a subscriber's
    EXPECT_EQ(ep->sMsnInt, "");
    EXPECT_EQ(call->sMsnInt, "");
    // A direct call without a destination is switched off as well, so that no active call is left
    // with an empty number.
    EXPECT_EQ(call->fActiv, 0);
}

TEST(MsnInt, ServiceNumberStaysWhereEndPointsUseIt)
{
    Context context;
    CData_All all;
    auto *ep = Get<CData_EndPointExtS0>(all, 0x0E000301);
    // No subscriber holds 59; it is the default service number, which the pass has to count as a
    // valid target.
    ep->sMsnInt = "59";
    ep->eExtS0Map = 2;
    all.Update_MsnInt();
    EXPECT_EQ(all.Global().sSvcMsnInt, "59");
    EXPECT_EQ(ep->sMsnInt, "59");
}

TEST(MsnInt, RenameReachesEveryReference)
{
    Context context;
    CData_All all;
    auto *ep = Get<CData_EndPointExtS0>(all, 0x0E000301);
    // 40 is the default number of a/b port 4, the subscriber that is renamed in this test.
    ep->sMsnInt = "40";
    ep->eExtS0Map = 2;
    Team(all, 0).sMsnInt[4] = "40";
    Team(all, 0).sMsnPay = "40";
    auto *call = Get<CData_DirectCall>(all, 0x1B000003);
    call->sMsnInt = "40";
    call->fActiv = 1;
    auto in = std::make_unique<CData_SignalIn>(1);
    in->sMsnIntBox = "40";
    // The list takes over the record, so it is found again below by its id, type 13 with index 1.
    all.Signals().Add(std::move(in));
    all.Update_MsnInt("40", "88");
    EXPECT_EQ(Ab(all, 4).sMsnIntDef, "88");
    EXPECT_EQ(ep->sMsnInt, "88");
    EXPECT_EQ(Team(all, 0).sMsnInt[4], "88");
    EXPECT_EQ(Team(all, 0).sMsnPay, "88");
    EXPECT_EQ(call->sMsnInt, "88");
    EXPECT_EQ(Get<CData_SignalIn>(all, 0x13000001)->sMsnIntBox, "88");
    EXPECT_EQ(Tln(all, 0, 4).sMsnInt, "40"); // the subscriber's own number is the caller's
    // Renaming to an empty number takes the target away, so the end point's mapping and the direct
    // call are reset together with it.
    all.Update_MsnInt("88", "");
    EXPECT_EQ(ep->eExtS0Map, 0);
    EXPECT_EQ(call->fActiv, 0);
    // An empty old number must not match: otherwise each unused place of a team would be filled
    // with "77".
    all.Update_MsnInt("", "77"); // nothing to rename
    EXPECT_EQ(Team(all, 0).sMsnInt[5], "");
}

TEST(MsnIntDef, PortsShowTheirSubscribersNumber)
{
    Context context;
    CData_All all;
    // Bus 0 loses its first number, 10, so its port is expected to show the next one, 11.
    Tln(all, 0, 0, 0).sMsnInt = "";
    Tln(all, 0, 1, 0).sMsnInt = "";
    // The first number of bus 1 is gone too, but 25 is still held there, so the choice stays and
    // does not fall back to 21.
    S0(all, 1).sMsnIntDef = "25"; // still one of the bus's numbers
    Tln(all, 0, 4).sMsnInt = "64";
    // Port 3 is external and has no subscribers, so no number can be shown for it.
    S0(all, 3).sMsnIntDef = "33";
    all.Update_MsnIntDef();
    EXPECT_EQ(S0(all, 0).sMsnIntDef, "11");
    EXPECT_EQ(S0(all, 1).sMsnIntDef, "25");
    EXPECT_EQ(Ab(all, 4).sMsnIntDef, "64");
    EXPECT_EQ(S0(all, 3).sMsnIntDef, "");
}

TEST(OutPortId, IdsOfMissingPortsAndEmptyNumbersAreUnset)
{
    Context context;
    CData_All all;
    // The one external end point in this test that gets a number, and thus the one whose id may
    // stay in the lists below.
    Get<CData_EndPointExtS0>(all, 0x0E000302)->sMsnExt = "4711";
    CData_EndPointInt &a = Tln(all, 0, 4);
    a.uiOutPortIdSel = 0x07000300;
    // 302 has a number and may stand twice. 303 and 309 have none, and 0x0E000102 lies on port 1,
    // which is internal and has no external end points. Unset places keep 0xFFFFFFFF, and nothing
    // moves up.
    a.uiOutPortId = {0x0E000302, 0x0E000303, 0xFFFFFFFF, 0x0E000309, 0x0E000302, 0x0E000102};
    CData_EndPointInt &b = Tln(all, 0, 5);
    b.uiOutPortIdSel = 0x07000000; // an internal port
    all.Update_OutPortId();
    EXPECT_EQ(a.uiOutPortIdSel, 0x07000300u);
    EXPECT_EQ(a.uiOutPortId, (std::array<std::uint32_t, 6>{0x0E000302, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                                           0x0E000302, 0xFFFFFFFF}));
    EXPECT_EQ(b.uiOutPortIdSel, 0xFFFFFFFFu);
}

TEST(MohExt, FollowsTheMusicOnHoldPort)
{
    Context context;
    CData_All all;
    // Selection 3 needs a port that plays the music; with none set up the pass puts it back to 1,
    // and to 3 again once port 9 has kind 6.
    all.Global().eMohSel = 3;
    all.Update_MohExt();
    EXPECT_EQ(all.Global().eMohSel, 1);
    Ab(all, 9).ePortAbType = 6;
    EXPECT_EQ(all.IsMohActive(), 1);
    all.Update_MohExt();
    EXPECT_EQ(all.Global().eMohSel, 3);
    // The subscriber of the music port loses its number, then its record.
    all.Validate();
    EXPECT_EQ(Get<CData_EndPointInt>(all, 0x0F000900), nullptr);
}

TEST(ClrMsnInt, KeepsTheOneDigitNine)
{
    Context context({.row = "KASTREL"});
    CData_All all;
    all.ClrMsnInt();
    EXPECT_EQ(Tln(all, 0, 8).sMsnInt, "9");
    EXPECT_EQ(Tln(all, 0, 0, 0).sMsnInt, "");
}

TEST(Passes, TraceTheirNames)
{
    Context context;
    CData_All all;
    // Started after the document is built, so that the lines come from Validate alone.
    TraceCapture trace;
    all.Validate();
    // The order is part of the expectation. Update_Emergency and CheckFixedPortTypes run as well
    // but are expected to leave no line under this tag.
    EXPECT_EQ(trace.texts("CData_All"),
              (std::vector<std::string>{"Validate()", "Update_ModulToPort()", "Update_PortToEndPoint()",
                                        "Update_MsnExtPp()", "Update_EndPointToTfeSignal()", "Update_AvaTeam()",
                                        "Update_TimerVariant()", "Update_DirectCall()", "Update_MsnInt()",
                                        "Update_MsnIntDef()", "Update_OutPortId()", "Update_MohExt()"}));
}

TEST(Passes, ValidateKeepsAFreshConfiguration)
{
    for (const char *row : {"DRAVO", "ZELKO", "BRANDIX", "KASTREL"}) {
        SCOPED_TRACE(row);
        Context context({.row = row});
        CData_All fresh;
        // The copy is validated and the original left alone, so a default that some pass would
        // correct shows up as a difference.
        CData_All validated(fresh);
        validated.Validate();
        EXPECT_TRUE(validated == fresh);
    }
}
