// The whole configuration as a container: what a fresh one holds per row and model,
// finding objects, making them, copying and comparing, and the model transforms.

#include <algorithm>

#include <gtest/gtest.h>

#include "data/all/cdata_all.h"
#include "data/all/tests/all_fixture.h"
#include "data/records/aws.h"
#include "data/records/directories.h"
#include "data/records/lcr.h"
#include "data/records/end_point_int.h"
#include "data/records/end_points.h"
#include "data/records/global.h"
#include "data/records/number_records.h"
#include "data/records/ports.h"
#include "data/records/signal_contacts.h"
#include "data/tests/trace_capture.h"

using namespace all::testing;

namespace {

// The list itself holds the position that GetFirst and GetNext move, so a second walk over the
// subscribers must not start inside this one. The cast is unchecked and relies on the list holding
// subscribers only. Numbers come out in list order, with an empty string for a subscriber that has
// none.
std::vector<std::string> Numbers(CData_All &all)
{
    std::vector<std::string> numbers;
    for (CData *d = all.EndPointsInt().GetFirst(); d; d = all.EndPointsInt().GetNext())
        numbers.push_back(static_cast<CData_EndPointInt *>(d)->sMsnInt);
    return numbers;
}

// Both ends are included: Range(10, 39) gives thirty strings, "10" to "39". If from is greater
// than to, the result is empty.
std::vector<std::string> Range(int from, int to)
{
    std::vector<std::string> numbers;
    for (int n = from; n <= to; ++n)
        numbers.push_back(std::to_string(n));
    return numbers;
}

// One model with the counts expected of a fresh configuration. The counts are unsigned so that
// they compare with GetCount() without a signedness warning.
struct FreshRow {
    const char *row;
    int pabxType;
    unsigned ports, endPoints, subscribers, teams, signals, directCalls;
};

// The parameterised tests register under the prefix RowsAndModels/, so the plain TESTs further
// down can use the same suite name although they have a different fixture class.
class FreshConfiguration : public ::testing::TestWithParam<FreshRow> {};

} // namespace

TEST_P(FreshConfiguration, HoldsEverySlotOfTheModel)
{
    const FreshRow &row = GetParam();
    // Row and model must be set before the configuration is made, because the constructor sizes
    // its lists from them.
    Context context({.row = row.row, .pabxType = row.pabxType});
    // The capture has to start before the constructor runs, or its messages would be missed.
    TraceCapture trace;
    CData_All all;
    // A full list would only be traced and its count cut, so the trace is searched as well as the
    // counts compared.
    for (const std::string &line : trace.texts("CData_All"))
        EXPECT_EQ(line.find("List full"), std::string::npos) << line;
    EXPECT_EQ(all.Ports().GetCount(), row.ports);
    EXPECT_EQ(all.EndPoints().GetCount(), row.endPoints);
    EXPECT_EQ(all.EndPointsInt().GetCount(), row.subscribers);
    EXPECT_EQ(all.Teams().GetCount(), row.teams);
    EXPECT_EQ(all.Signals().GetCount(), row.signals);
    EXPECT_EQ(all.DirectCalls().GetCount(), row.directCalls);
    // From here on the expected counts are the same for every row in the table; the six above vary
    // with row and model.
    EXPECT_EQ(all.TimerVariants().GetCount(), 14u);
    EXPECT_EQ(all.DialFilterDeny().GetCount(), 10u);
    EXPECT_EQ(all.DialFilterExcept().GetCount(), 30u);
    EXPECT_EQ(all.DialFilterEmergency().GetCount(), 3u);
    EXPECT_EQ(all.DialInd().GetCount(), 100u);
    EXPECT_EQ(all.LcrCarriers().GetCount(), 10u);
    EXPECT_EQ(all.LcrExcept().GetCount(), 50u);
    // The phonebook and the display texts start empty and grow by entries, unlike the speed dial,
    // which has its 100 slots from the start.
    EXPECT_EQ(all.GetDialNameCount(), 0u);
    EXPECT_EQ(all.GetDisplayCount(), 0u);
}

// The fields are row, model, ports, external end points, subscribers, teams, signals and direct
// calls. DRAVO and ZELKO with model 6 differ only in the signals, 0 against 9. The last argument
// builds test names such as DRAVO_6. Names must be unique and may hold only letters, digits and
// underscores, so a second line with the same row and model would need another name.
INSTANTIATE_TEST_SUITE_P(
    RowsAndModels, FreshConfiguration,
    ::testing::Values(FreshRow{"DRAVO", 6, 12, 10, 38, 88, 0, 20},
                      FreshRow{"ZELKO", 6, 12, 10, 38, 88, 9, 20},
                      FreshRow{"DRAVO", 8, 10, 10, 18, 88, 0, 20},
                      FreshRow{"DRAVO", 10, 10, 10, 16, 48, 0, 16},
                      FreshRow{"DRAVO", 11, 6, 10, 14, 22, 0, 6},
                      FreshRow{"DRAVO", 12, 5, 10, 4, 22, 0, 6},
                      FreshRow{"KASTREL", 9, 10, 10, 17, 42, 13, 16}),
    [](const auto &info) { return std::string(info.param.row) + "_" + std::to_string(info.param.pabxType); });

TEST(FreshConfiguration, ARebuildBeyondTheCapacityIsTraced)
{
    Context context;
    // The count is raised before the configuration exists, so the overflow already happens while
    // the constructor fills the team list.
    context.tweak([](Properties &p) { p.m_iTeamExtCount = 50; });
    TraceCapture trace;
    CData_All all;
    // The list stops at its capacity and keeps what fitted; the surplus is reported by the trace
    // line below and not by a failure.
    EXPECT_EQ(all.Teams().GetCount(), CData_All::kTeams);
    const auto lines = trace.texts("CData_All");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Rebuild() List full!"), lines.end());
}

// The 38 subscribers are three internal buses with ten numbers each, 10 to 39, followed by eight
// a/b ports with one number each, 40 to 47. The ports hold the first number of their block as
// default: "10", "20", "30", then one per a/b port. The fourth entry is empty because port 3 is
// external.
TEST(FreshConfiguration, NumbersTheSubscribersOfTheLargeModel)
{
    Context context;
    TraceCapture trace;
    CData_All all;
    std::vector<std::string> expected = Range(10, 39);
    for (const auto &n : Range(40, 47))
        expected.push_back(n);
    EXPECT_EQ(Numbers(all), expected);
    std::vector<std::string> defaults;
    for (CData *d = all.Ports().GetFirst(); d; d = all.Ports().GetNext())
        defaults.push_back(static_cast<CData_Port *>(d)->sMsnIntDef);
    EXPECT_EQ(defaults, (std::vector<std::string>{"10", "20", "30", "", "40", "41", "42", "43", "44", "45", "46", "47"}));
    // The last byte of the id is the index, so 09 is the tenth and last external end point of port
    // 3.
    ASSERT_NE(Get<CData_EndPointExtS0>(all, 0x0E000309), nullptr);
    EXPECT_EQ(trace.texts("CData_All").front(), "Constructor()");
}

TEST(FreshConfiguration, ModuleSubscribersNumberedByPlaceAndPort)
{
    Context context;
    CData_All all;
    all.Modul().eModulType[0] = 1; // 4 S0 on place 1
    // Validate() makes the ports and subscribers that belong to the module type just set. Without
    // it the ids below find nothing, and the loop uses the result of Get without a null check.
    all.Validate();
    // Place 1, port 2 (an internal bus): 70..74 and five without a number.
    std::vector<std::string> numbers;
    for (int i = 0; i < 10; ++i)
        numbers.push_back(Get<CData_EndPointInt>(all, ObjectId::Make(ObjType::EndPointInt, 1, 2, i))->sMsnInt);
    EXPECT_EQ(numbers, (std::vector<std::string>{"70", "71", "72", "73", "74", "", "", "", "", ""}));
}

// The top byte of an id selects the type, and its highest bit asks for the list and not a record:
// 0x1C is the speed dial type, so 0x9C000000 gives the whole speed dial list. An id that matches
// nothing gives null.
TEST(GetData, FindsRecordsAndLists)
{
    Context context;
    CData_All all;
    EXPECT_EQ(all.GetData(0x9C000000), &all.DialInd());
    EXPECT_EQ(all.GetData(0x03000000), &all.Global());
    // Two type codes, 0x03 and 0x72, lead to the same global record.
    EXPECT_EQ(all.GetData(0x72000000), &all.Global());
    // NewData can make an object of type 0x1D, but the lookup does not find one by that id.
    EXPECT_EQ(all.GetData(0x1D000000), nullptr);
    EXPECT_EQ(all.GetData(0x83000000), nullptr); // a single record has no list
    EXPECT_EQ(all.GetData(0x00000000), nullptr);
    EXPECT_EQ(all.GetData(0x74000000), nullptr);
    EXPECT_EQ(all.GetData(0x0F000305), nullptr); // port 3 is external: no subscriber
    ASSERT_NE(all.GetData(0x0F000000), nullptr);
    EXPECT_EQ(all.GetData(0x0F000000)->GetId(), 0x0F000000u);
    EXPECT_EQ(all.GetData(0x8F000000), &all.EndPointsInt());
    EXPECT_EQ(all.GetData(0x94000000), &all.Signals());
}

// Only the type byte of the id decides what is made. The rest is dropped: 0x0F123456 yields a
// subscriber with the id 0x0FFFFFFF, which marks it as not yet placed in a list. Types that cannot
// be made give null, so callers have to check.
TEST(NewData, MakesAnEmptyObjectPerType)
{
    Context context;
    struct Case {
        std::uint32_t id;
        const char *className; // null: none made
    };
    const Case cases[] = {
        {0x0F123456, "CData_EndPointInt"}, {0x09000000, "CData_PortS0"}, {0x08000000, "CData_PortAb"},
        {0x05000000, "CData_Global"},      {0x1D000000, "CData_Aws"},    {0x23000000, "CData_DialName"},
        {0x12000000, "CData_TlnLst"},      {0x0D000000, nullptr},        {0x16000000, nullptr},
        {0x21000000, nullptr},             {0x26000000, nullptr},        {0x00000000, nullptr},
    };
    // Rows without a class name end at the continue, which keeps the null result and the null name
    // away from the string comparison.
    for (const Case &c : cases) {
        auto made = CData_All::NewData(c.id);
        if (!c.className) {
            EXPECT_EQ(made, nullptr) << std::hex << c.id;
            continue;
        }
        ASSERT_NE(made, nullptr) << std::hex << c.id;
        EXPECT_STREQ(made->GetClassName(), c.className);
    }
    auto tln = CData_All::NewData(0x0F123456);
    EXPECT_EQ(tln->GetId(), 0x0FFFFFFFu);
    EXPECT_EQ(tln->GetName(), "EndPointInt_0FFFFFFF");
}

TEST(Copy, IsDeepAndEqual)
{
    Context context;
    CData_All all;
    // The number is changed before copying, so the copy must carry edited data and cannot pass as
    // equal merely by being fresh.
    Get<CData_EndPointInt>(all, 0x0F000000)->sMsnInt = "77";
    auto copy = all.NewDeepCopy();
    ASSERT_TRUE(*copy == all);
    // NewDeepCopy returns the base type; the cast gives access to the records of the copy.
    auto &other = static_cast<CData_All &>(*copy);
    Get<CData_EndPointInt>(other, 0x0F000000)->sMsnInt = "78";
    // The copy now holds "78" while the source still has "77". Shared records would show the new
    // number in both.
    EXPECT_EQ(Get<CData_EndPointInt>(all, 0x0F000000)->sMsnInt, "77");
    EXPECT_FALSE(other == all);
    other = all;
    EXPECT_TRUE(other == all);
    other = other; // assigning to itself changes nothing
    EXPECT_TRUE(other == all);
    EXPECT_EQ(other.GetId(), 0x01000000u);
    EXPECT_EQ(other.GetName(), "All_01000000");
}

// What counts as a difference depends on the edition: a configuration compares its ports, a speed
// dial document its speed dial, and so on. A change outside the edition's own part leaves two
// configurations equal.
TEST(Equality, ComparesTheEditionsParts)
{
    struct Case {
        Edition edition;
        bool speedDialCounts, phonebookCounts, portsCount, carriersCount;
    };
    const Case cases[] = {
        {Edition::Cfg, false, false, true, false},
        {Edition::DialInd, true, false, false, false},
        {Edition::DialName, false, true, false, false},
        {Edition::Lcr, false, false, false, true},
    };
    for (const Case &c : cases) {
        // The edition must stay set for the whole pass of the loop, because it matters when the
        // configurations are compared and not only when they are made.
        Context context({.edition = c.edition});
        CData_All a;
        // Applies one change to a new copy and tells whether the comparison noticed it. The
        // original stays untouched, so each check starts from an equal pair and no change can mask
        // another.
        auto changed = [&](auto change) {
            CData_All b(a);
            change(b);
            return !(a == b);
        };
        SCOPED_TRACE(static_cast<int>(c.edition));
        EXPECT_EQ(changed([](CData_All &b) { Get<CData_DialInd>(b, 0x1C000005)->sMsnExt = "123"; }), c.speedDialCounts);
        EXPECT_EQ(changed([](CData_All &b) {
                      // The phonebook has no slots to edit in a fresh configuration, so the change
                      // here is an added entry.
                      auto entry = std::make_unique<CData_DialName>(0);
                      entry->sMsnExt = "1";
                      b.DialName().Add(std::move(entry));
                  }),
                  c.phonebookCounts);
        EXPECT_EQ(changed([](CData_All &b) { Get<CData_PortAb>(b, 0x08000400)->fCallerId = 1; }), c.portsCount);
        EXPECT_EQ(changed([](CData_All &b) { Get<CData_LcrCarrier>(b, 0x1F000002)->sMsn = "010"; }), c.carriersCount);
        // The call forwarding and the display texts never count.
        EXPECT_FALSE(changed([](CData_All &b) {
            b.Aws().sMsnExt = "5";
            b.Displays().Add(std::make_unique<CData_Display>(0));
        }));
    }
}

// TransformPabxType maps a pair of old and new model to a transform kind and traces it. From 9 to
// 10 and from 6 to 8 no ports move. Between 6 and 10 the layout changes, in either direction, and
// the model stored in the module record follows.
TEST(Transform, TypeChangeKinds)
{
    Context context;
    CData_All all;
    TraceCapture trace;
    all.TransformPabxType(9, 10);
    all.TransformPabxType(6, 8);
    EXPECT_EQ(trace.texts("CData_All"), (std::vector<std::string>{"Transform(TRANSFORM_NON)", "Transform(TRANSFORM_NON)"}));
    // Clearing makes front() the first message of the next call and not one left over from before.
    trace.clear();
    all.TransformPabxType(6, 10);
    EXPECT_EQ(trace.texts("CData_All").front(), "Transform(TRANSFORM_PORT_K97N_TO_K53V)");
    EXPECT_EQ(all.Modul().ePabxType, 10);
    trace.clear();
    all.TransformPabxType(10, 6);
    EXPECT_EQ(trace.texts("CData_All").front(), "Transform(TRANSFORM_PORT_K53V_TO_K97N)");
    EXPECT_EQ(all.Modul().ePabxType, 6);
    trace.clear();
    // An unknown kind is refused with a single message and no transform is traced.
    all.Transform(7);
    EXPECT_EQ(trace.texts("CData_All"), (std::vector<std::string>{"Transform() invalid transformation!"}));
}

TEST(Transform, MovesPortsAndReferencesToTheSmallLayout)
{
    Context context;
    CData_All all;
    // Base S0 port 3 becomes port 1; a/b port 4 becomes port 2; ports 1 and 2 go.
    Get<CData_EndPointExtS0>(all, 0x0E000304)->sMsnExt = "4711";
    // Ports are referred to by id and not by pointer, so every stored id has to be rewritten when
    // a port moves. Three such references are set up here: the selected port, the first outgoing
    // end point and the end point of a signal contact.
    auto *tln = Get<CData_EndPointInt>(all, 0x0F000400);
    tln->uiOutPortIdSel = 0x07000300;
    tln->uiOutPortId[0] = 0x0E000304;
    auto contact = std::make_unique<CData_SignalOut>(1);
    contact->uiIdEndPointExtS0 = 0x0E000304;
    // The contact is added by hand, as the fresh signal list of this row is empty.
    all.Signals().Add(std::move(contact));
    all.Transform(1);
    // Only the port byte changes: 0x0E000304 becomes 0x0E000104, and index 04 stays.
    EXPECT_EQ(Get<CData_EndPointExtS0>(all, 0x0E000104)->sMsnExt, "4711");
    // Port 2 used to be an S0 port and is now the moved a/b port. The type is part of the id, so
    // 0x08000200 is found and 0x07000200 is not.
    EXPECT_NE(Get<CData_PortAb>(all, 0x08000200), nullptr);
    EXPECT_EQ(Get<CData_PortS0>(all, 0x07000200), nullptr);
    // The subscriber is looked up under its new id, 0x0F000400 having become 0x0F000200 with its
    // port.
    auto *moved = Get<CData_EndPointInt>(all, 0x0F000200);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->uiOutPortIdSel, 0x07000100u);
    EXPECT_EQ(moved->uiOutPortId[0], 0x0E000104u);
    EXPECT_EQ(Get<CData_SignalOut>(all, 0x14000001)->uiIdEndPointExtS0, 0x0E000104u);
}

// A module that the small model does not offer steps down within its kind until one fits, and
// place 1 is served before place 2. Two modules of type 5 both step to 4; only one of those is
// allowed, so place 1 keeps it and place 2 ends at 0, no module.
TEST(Transform, ModulesStepDownToWhatTheSmallModelAllows)
{
    Context context;
    CData_All all;
    all.Modul().eModulType[0] = 5;
    all.Modul().eModulType[1] = 5;
    all.Transform(1); // type 10: no 8 a/b, one 4 a/b
    EXPECT_EQ(all.Modul().eModulType[0], 4);
    EXPECT_EQ(all.Modul().eModulType[1], 0);
    all.Modul().eModulType[0] = 1;
    all.Modul().eModulType[1] = 3;
    all.Transform(1); // 4 S0 and 2 S0 are not offered: down to 1 S0, and only one of it
    EXPECT_EQ(all.Modul().eModulType[0], 3);
    EXPECT_EQ(all.Modul().eModulType[1], 0);
}

// The phonebook sorts by name, then number; the speed dial by notice, then number; an empty
// text last. Either way the entries are numbered again in their new order.
TEST(Sort, OrdersTheDirectoriesByTheirTwoColumnsAndNumbersTheEntriesAgain)
{
    Context context({.edition = Edition::DialName});
    CData_All all;
    // Beta is entered with 9 before 2, so only the second column can put them right. The entry
    // without a name would come first in a plain string comparison but has to end up last.
    const std::pair<const char *, const char *> names[] = {{"Zeta", "1"}, {"Beta", "9"}, {"Beta", "2"}, {"", "5"}};
    for (int i = 0; i < 4; ++i) {
        auto entry = std::make_unique<CData_DialName>(i);
        entry->sName = names[i].first;
        entry->sMsnExt = names[i].second;
        all.DialName().Add(std::move(entry));
    }
    all.Sort_DialName();
    std::vector<std::string> phonebook;
    for (CData *d = all.DialName().GetFirst(); d; d = all.DialName().GetNext()) {
        auto *entry = static_cast<CData_DialName *>(d);
        // GetName() contains the id, so the text shows the new numbering together with the new
        // order.
        phonebook.push_back(std::string(entry->GetName()) + " " + entry->sName + "=" + entry->sMsnExt);
    }
    EXPECT_EQ(phonebook, (std::vector<std::string>{"DialName_23000000 Beta=2", "DialName_23000001 Beta=9",
                                                   "DialName_23000002 Zeta=1", "DialName_23000003 =5"}));

    Get<CData_DialInd>(all, 0x1C000000)->sNotice = "Praxis";
    Get<CData_DialInd>(all, 0x1C000000)->sMsnExt = "7";
    Get<CData_DialInd>(all, 0x1C000005)->sNotice = "Praxis";
    Get<CData_DialInd>(all, 0x1C000005)->sMsnExt = "3";
    Get<CData_DialInd>(all, 0x1C000009)->sNotice = "Arzt";
    all.Sort_DialInd();
    // Sorting must keep all slots: the three filled ones move to the front and the empty ones
    // follow.
    ASSERT_EQ(all.DialInd().GetCount(), CData_All::kDialInd);
    std::vector<std::string> speedDial;
    // Looking the entries up by id shows that the records can be found under their new numbers.
    // Slots 0, 5 and 9 were filled, and they now sit at 0 to 2, with the first empty slot at 3.
    for (std::uint32_t id = 0x1C000000; id < 0x1C000004; ++id) {
        auto *entry = Get<CData_DialInd>(all, id);
        speedDial.push_back(std::string(entry->GetName()) + " " + entry->sNotice + "=" + entry->sMsnExt);
    }
    EXPECT_EQ(speedDial, (std::vector<std::string>{"DialInd_1C000000 Arzt=", "DialInd_1C000001 Praxis=3",
                                                   "DialInd_1C000002 Praxis=7", "DialInd_1C000003 ="}));
}
