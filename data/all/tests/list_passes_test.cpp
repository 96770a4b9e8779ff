// The door-intercom, team, calendar and fixed-list passes and the questions the
// editors ask about door intercoms, music on hold and signal links.

#include <gtest/gtest.h>

#include "data/all/cdata_all.h"
#include "data/all/tests/all_fixture.h"
#include "data/records/directories.h"
#include "data/records/end_points.h"
#include "data/records/number_records.h"
#include "data/records/ports.h"
#include "data/records/signal_contacts.h"
#include "data/records/timer_variant.h"
#include "data/records/tln_lst.h"

using namespace all::testing;

namespace {

// The result is dereferenced without a check, so the port must be an a/b port of the base unit, 4
// to 11 in the default model.
CData_PortAb &Ab(CData_All &all, int port)
{
    return *Get<CData_PortAb>(all, ObjectId::Make(ObjType::PortAb, 0, port, 0));
}

// The contacts 1..8 that exist, as digits.
std::string Contacts(CData_All &all)
{
    // The digits come out in rising order, so "125678" means contacts 1, 2 and 5 to 8, and the
    // length of the text is their number.
    std::string present;
    for (int k = 1; k <= 8; ++k)
        if (all.IsSignalOutPresent(k))
            present += static_cast<char>('0' + k);
    return present;
}

// The signal list mixes bell lists, inputs and contacts, so its total count says little; the type
// is read from each record's id.
unsigned CountOf(CData_LstData &list, int type)
{
    unsigned n = 0;
    for (CData *d = list.GetFirst(); d; d = list.GetNext())
        n += ObjectId::TypeOf(d->GetId()) == type;
    return n;
}

} // namespace

TEST(SignalList, ContactsAndBellListsFollowTheDoorIntercoms)
{
    struct Case {
        int tfeCount;
        int door1, door2; // terminal kinds of ports 11 and 10
        const char *contacts;
        unsigned bellLists, inputs;
    };
    // In these rows a door of kind 9 has four contacts and a door of kind 7 has tfeCount of them.
    // With {2, 9, 7} the first door takes 1 to 4 and the second 5 and 6. With {1, 7, 7} each has
    // one, giving 1 and 2. A second door of kind 9 starts at 5 even when the first uses only 1 and
    // 2, as in {2, 8, 9}.
    const Case cases[] = {
        {2, 9, 1, "1234", 8, 1},     // a door line, no second door
        {1, 9, 1, "1234", 8, 1},
        {2, 8, 9, "125678", 14, 2},  // a 4-wire door and a door line
        {1, 7, 7, "12", 12, 2},
        {2, 7, 7, "1234", 12, 2},
        {1, 9, 7, "12345", 14, 2},
        {2, 9, 7, "123456", 14, 2},
        {2, 1, 1, "", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contacts);
        Context context;
        context.tweak([&](Properties &p) { p.m_iTfeCount = c.tfeCount; });
        CData_All all;
        Ab(all, 11).ePortAbType = c.door1;
        Ab(all, 10).ePortAbType = c.door2;
        // Asked before the pass runs: whether a contact is present follows from the port kinds,
        // while the records appear in the list only with the update.
        EXPECT_EQ(Contacts(all), c.contacts);
        all.Update_EndPointToTfeSignal();
        EXPECT_EQ(CountOf(all.Signals(), ObjType::TlnLstSignal), c.bellLists);
        EXPECT_EQ(CountOf(all.Signals(), ObjType::SignalIn), c.inputs);
        EXPECT_EQ(CountOf(all.Signals(), ObjType::SignalOut), std::string(c.contacts).size());
    }
}

TEST(SignalList, DoorQueries)
{
    Context context;
    CData_All all;
    EXPECT_EQ(all.GetTfeType(0), 0);
    Ab(all, 11).ePortAbType = 9;
    Ab(all, 10).ePortAbType = 8;
    // GetTfeType counts doors from 0, IsTfeActive from 1. Door 0 is port 11 and door 1 is port 10.
    // The terminal kinds 9 and 8 are reported as types 4 and 3, and 0 means no door.
    EXPECT_EQ(all.GetTfeType(0), 4);
    EXPECT_EQ(all.GetTfeType(1), 3);
    EXPECT_EQ(all.GetTfeType(2), 0);
    EXPECT_EQ(all.IsTfeActive(1), 1);
    EXPECT_EQ(all.IsTfeActive(2), 1);
    // The properties are read at each question, so a tweak takes effect without a pass. With fixed
    // door ports, port 10 no longer counts as a door although its kind is unchanged.
    context.tweak([](Properties &p) { p.m_fPortTfeFixed = 1; });
    EXPECT_EQ(all.GetTfeType(1), 0);
    context.tweak([](Properties &p) { p.m_fTfe = 0; });
    EXPECT_EQ(all.IsTfeActive(1), 0);
    Ab(all, 4).ePortAbType = 10;
    Ab(all, 6).ePortAbType = 10;
    EXPECT_EQ(all.GetAnnounceCount(), 2);
    EXPECT_EQ(all.IsMohActive(), 0);
    EXPECT_EQ(all.IsDialNameEmpty(), 1);
    // A single entry ends the empty state; a thousand fill the phonebook.
    for (int i = 0; i < 1000; ++i)
        all.DialName().Add(std::make_unique<CData_DialName>(i));
    EXPECT_EQ(all.IsDialNameEmpty(), 0);
    EXPECT_EQ(all.IsDialNameFull(), 1);
}

TEST(SignalList, LinksBetweenInputsAndContacts)
{
    Context context;
    CData_All all;
    Ab(all, 11).ePortAbType = 9;
    Ab(all, 10).ePortAbType = 9;
    all.Update_EndPointToTfeSignal();
    ASSERT_EQ(Contacts(all), "12345678");
    // The arguments are input, then contact. A contact has at most one input: linking input 2 to
    // contact 5 clears the link of input 1. Input 0 removes the link of the contact.
    all.Signal_LinkSet(1, 5);
    EXPECT_EQ(all.Signal_LinkGetIn(5), 1);
    all.Signal_LinkSet(2, 5);
    EXPECT_EQ(Get<CData_SignalIn>(all, 0x13000001)->iSignalOut, 0);
    EXPECT_EQ(Get<CData_SignalIn>(all, 0x13000002)->iSignalOut, 5);
    EXPECT_EQ(all.Signal_LinkGetIn(5), 2);
    all.Signal_LinkSet(0, 5);
    EXPECT_EQ(all.Signal_LinkGetIn(5), 0);

    // Contact 6 goes with the second door line: the link to it goes too.
    all.Signal_LinkSet(1, 6);
    auto *in = Get<CData_SignalIn>(all, 0x13000001);
    in->sMsnInt = {"10", "11", "10", "", "", "", "", ""};
    // Port 10 stops being a door line, so input 2 and contacts 5 to 8 go in the pass. Input 1
    // stays, with its link set to 0.
    Ab(all, 10).ePortAbType = 1;
    all.Update_EndPointToTfeSignal();
    in = Get<CData_SignalIn>(all, 0x13000001);
    EXPECT_EQ(in->iSignalOut, 0);
    // "10" stood at positions 0 and 2; the second one is emptied and the others keep their places.
    EXPECT_EQ(in->sMsnInt[2], ""); // repeats cleared
    EXPECT_EQ(Get<CData_SignalIn>(all, 0x13000002), nullptr);
    EXPECT_EQ(Get<CData_SignalOut>(all, 0x14000006), nullptr);
}

// With the count at 10 the valid external teams are 00 to 09. Team 15 does not exist, so its end
// point falls back to team 00 and mapping 0, while 09, the last valid one, is left alone.
TEST(Teams, EndPointsOfTeamsThatGoReturnToTheCallDistribution)
{
    Context context;
    context.tweak([](Properties &p) { p.m_iTeamExtCount = 10; });
    CData_All all;
    EXPECT_EQ(all.Teams().GetCount(), 8u + 20u);
    auto *ep = Get<CData_EndPointExtS0>(all, 0x0E000300);
    ep->sTeam = "15";
    ep->eExtS0Map = 1;
    auto *kept = Get<CData_EndPointExtS0>(all, 0x0E000301);
    kept->sTeam = "09";
    kept->eExtS0Map = 1;
    all.Update_AvaTeam();
    EXPECT_EQ(ep->sTeam, "00");
    EXPECT_EQ(ep->eExtS0Map, 0);
    EXPECT_EQ(kept->sTeam, "09");
    EXPECT_EQ(kept->eExtS0Map, 1);
}

// With two switch points left, the first two are renumbered 0 and 1, the others get 255 for unused
// and their hours are cleared; the hour 6 of the first survives. With none left, everything is
// cleared.
TEST(Calendar, SwitchPointsCutToWhatTheFirmwareHas)
{
    struct Case {
        int count;
        std::array<int, 4> variants;
    };
    const Case cases[] = {{4, {0, 1, 255, 255}}, {2, {0, 1, 255, 255}}, {0, {255, 255, 255, 255}}};
    for (const Case &c : cases) {
        Context context;
        CData_All all;
        auto *day = Get<CData_TimerVariant>(all, 0x15000106);
        day->iVariant = {1, 0, 0, 1};
        day->iHour = {6, 18, 20, 22};
        context.tweak([&](Properties &p) { p.m_iTimerVariantCount = c.count; });
        all.Update_TimerVariant();
        day = Get<CData_TimerVariant>(all, 0x15000106);
        SCOPED_TRACE(c.count);
        // With all four available the pass must not touch the entry, so the variants column of
        // this row is not used.
        if (c.count == 4) {
            EXPECT_EQ(day->iVariant, (std::array<int, 4>{1, 0, 0, 1}));
            continue;
        }
        EXPECT_EQ(day->iVariant, c.variants);
        EXPECT_EQ(day->iHour[2], 0);
        EXPECT_EQ(day->iHour[3], 0);
        EXPECT_EQ(day->iHour[0], c.count == 2 ? 6 : 0);
    }
}

// Shrinking a list keeps the records that still fit: entry 1 lies below the new count of 6 and
// keeps its number. A count of 0 leaves an empty list.
TEST(FixedLists, FollowTheirCounts)
{
    Context context;
    CData_All all;
    Get<CData_DirectCall>(all, 0x1B000001)->sMsnExt = "0301";
    context.tweak([](Properties &p) {
        p.m_iDirectCallCount = 6;
        p.m_iEmergencyCount = 0;
    });
    all.Update_DirectCall();
    all.Update_Emergency();
    EXPECT_EQ(all.DirectCalls().GetCount(), 6u);
    EXPECT_EQ(Get<CData_DirectCall>(all, 0x1B000001)->sMsnExt, "0301");
    EXPECT_EQ(all.DialFilterEmergency().GetCount(), 0u);
}
