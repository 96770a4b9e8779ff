/*
 * Checks how an edition's strings, firmware version, model row and PABX type decide the capability
 * table in Properties. DerivatLoad fills the edition settings from strings and machine values, and
 * DerivatToProperties then derives the table from them, so the two run in that order. The main
 * test builds the expected table a second time from the data below and compares it with the real
 * one for every combination. The others check chosen values by hand, the sources that the settings
 * are read from, and how the current context steers the conversions of CData_Types.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/cdata_types.h"
#include "data/edition_context.h"
#include "data/edition_strings.h"
#include "data/properties.h"
#include "platform/registry.h"
#include "trace_capture.h"

namespace {

using Member = int Properties::*;
using Overrides = std::vector<std::pair<Member, int>>;

// The capability table written down as data, step by step, as the derivation is
// described; the test layers it for every combination and compares every member.
struct Cut {
    // Exclusive bound: a cut of 410 applies to 409 but not to 410.
    int below;
    Overrides set;
};
// The order from new to old firmware matters, because every cut above the version applies and a
// later one overwrites an earlier one. For version 199, m_iTimerVariantCount first becomes 2 by
// the 410 cut and then 0 by the 200 cut.
const std::vector<Cut> kCuts = {
    {420, {{&Properties::m_fAbVms, 0}}},
    {410, {{&Properties::m_iTimerVariantCount, 2}, {&Properties::m_iTfeCount, 1}, {&Properties::m_iModul8AB, 0},
           {&Properties::m_fRmaAllways, 0}, {&Properties::m_fRmaMsnExt23, 0}, {&Properties::m_fTlnLcr, 0},
           {&Properties::m_fTlnMsnShow, 0}, {&Properties::m_fSignalInOut, 0}, {&Properties::m_fTimerAws, 0},
           {&Properties::m_fTimerCall, 0}, {&Properties::m_fCharSet128, 0}, {&Properties::m_fMsnLocal, 0}}},
    {400, {{&Properties::m_iBlockVariant, 0}, {&Properties::m_iMsnIntLen, 2}, {&Properties::m_iDirectCallCount, 0},
           {&Properties::m_iEmergencyCount, 0}, {&Properties::m_fTfeDoorline, 0}, {&Properties::m_fAbAnnounce, 0},
           {&Properties::m_fPayRecordOut, 0}, {&Properties::m_fSignalOutTfe, 0}, {&Properties::m_fTlnGsmBox, 0},
           {&Properties::m_fTlnAws, 0}, {&Properties::m_fTlnHold, 0}, {&Properties::m_fTlnExtSig, 0},
           {&Properties::m_fPinOwnBlock, 0}}},
    {320, {{&Properties::m_fLcrCarrierMsn, 0}}},
    {310, {{&Properties::m_fTeamTimerCall, 0}, {&Properties::m_fTfe, 0}}},
    {300, {{&Properties::m_fS0DialDirectOut, 0}, {&Properties::m_fTlnSendDialPre, 0}, {&Properties::m_fTlnIntercom, 0},
           {&Properties::m_fTlnAnnounce, 0}, {&Properties::m_fTlnPayLimit, 0}, {&Properties::m_fTeamCallFct, 0},
           {&Properties::m_fTeamMsnTeam, 0}, {&Properties::m_fTeamLO, 0}}},
    {200, {{&Properties::m_iTimerVariantCount, 0}, {&Properties::m_fLcrGlobal, 0}, {&Properties::m_fRemoteAccess, 0},
           {&Properties::m_fFollowMe, 0}, {&Properties::m_fSvcMsnInt, 0}, {&Properties::m_fTfe4Wire, 0},
           {&Properties::m_fPayFact, 0}, {&Properties::m_fPayStr, 0}, {&Properties::m_fPayRecordMsnHide, 0},
           {&Properties::m_fPayRecordType, 0}, {&Properties::m_fTlnType, 0}}},
};

// Sets all seven type flags at once, in the order of their numbers, so that a row leaves none at
// its default. BRANDIX, for example, has only 6 and 10 set.
Overrides Types(int t6, int t7, int t8, int t9, int t10, int t11, int t12)
{
    return {{&Properties::m_fPabxType6, t6},   {&Properties::m_fPabxType7, t7},   {&Properties::m_fPabxType8, t8},
            {&Properties::m_fPabxType9, t9},   {&Properties::m_fPabxType10, t10}, {&Properties::m_fPabxType11, t11},
            {&Properties::m_fPabxType12, t12}};
}

// The entries of b go behind those of a; since the list is applied from front to back, b wins
// where both name the same member.
Overrides Join(Overrides a, const Overrides &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Keys are compared with case, so a row spelled "zelko" finds nothing and adds no overrides. A row
// is applied after the firmware cuts and can undo them: KASTREL has m_iMsnIntLen 3 even below 400,
// where the cut sets 2.
const std::map<std::string, Overrides> kRows = {
    {"DRAVO", Join(Types(1, 0, 1, 1, 1, 1, 1), {{&Properties::m_fTfeDoorline, 0}})},
    {"ZELKO", Join(Types(1, 1, 1, 0, 0, 0, 0),
                   {{&Properties::m_iDerivat, 1}, {&Properties::m_fModulSlots, 0}, {&Properties::m_fTfeDef123D12, 1}})},
    {"BRANDIX", Types(1, 0, 0, 0, 1, 0, 0)},
    {"KASTREL", Join(Types(0, 0, 0, 1, 1, 0, 0),
                     {{&Properties::m_iDerivat, 2}, {&Properties::m_iBlockVariant, 2}, {&Properties::m_iMsnIntLen, 3},
                      {&Properties::m_fListCompact, 0}, {&Properties::m_iTeamCount, 1},
                      {&Properties::m_fTfeDefDoorline, 1}, {&Properties::m_fMsnInt9, 1},
                      {&Properties::m_fPabxVersion, 0}, {&Properties::m_fAbPayInfo, 0}, {&Properties::m_fDialPre, 0},
                      {&Properties::m_fIntS0Pay, 0}})},
};

// Shared by types 9 and 10. The direct call count is missing here because the two types set it
// differently.
const Overrides kTwoSlots = {
    {&Properties::m_iModulCount, 2},      {&Properties::m_iPortTfe1, 8},        {&Properties::m_iPortTfe2, 8},
    {&Properties::m_iPortMoh, 9},         {&Properties::m_iTeamExtCount, 20},   {&Properties::m_fS0Port0IntFixed, 1},
    {&Properties::m_fS0Port1ExtFixed, 1}, {&Properties::m_fPortMohFixed, 1},    {&Properties::m_fPortTfeFixed, 1},
    {&Properties::m_fPayFreq, 0}};
// Used for types 11 and 12. All module counts are 0, and the six direct calls hold for every
// firmware, also below 400 where the cut had set 0.
const Overrides kSmall = {
    {&Properties::m_iModulCount, 2},      {&Properties::m_iPortTfe1, 8},    {&Properties::m_iPortTfe2, 8},
    {&Properties::m_iPortMoh, 9},         {&Properties::m_iTeamExtCount, 10}, {&Properties::m_iTeamCount, 1},
    {&Properties::m_iDirectCallCount, 6}, {&Properties::m_fS0Port0IntFixed, 1}, {&Properties::m_fS0Port1ExtFixed, 1},
    {&Properties::m_iModul1S0, 0},        {&Properties::m_iModul2S0, 0},    {&Properties::m_iModul4S0, 0},
    {&Properties::m_iModul4AB, 0},        {&Properties::m_iModul8AB, 0}};

// The last layer of the expected table. Types 6, 7 and 8 add nothing to it.
Overrides TypeOverrides(int type, int version, const std::string &row)
{
    switch (type) {
    case 9:
        // Type 9 has 16 direct calls whatever the firmware, which overrides the 0 of the 400 cut.
        return Join(kTwoSlots, {{&Properties::m_iDirectCallCount, 16}});
    case 10: {
        Overrides o = {{&Properties::m_iModul1S0, 1}, {&Properties::m_iModul2S0, 0}, {&Properties::m_iModul4S0, 0},
                       {&Properties::m_iModul4AB, 1}, {&Properties::m_iModul8AB, 0}};
        o = Join(o, kTwoSlots);
        // Unlike type 9, type 10 depends on the firmware: 399 gives 0 and 400 gives 16.
        o.push_back({&Properties::m_iDirectCallCount, version >= 400 ? 16 : 0});
        // Appended last, so that the KASTREL numbers replace the 1 and 0 set at the top of this
        // case.
        if (row == "KASTREL")
            o = Join(o, {{&Properties::m_iModul1S0, 2}, {&Properties::m_iModul2S0, 1}});
        return o;
    }
    case 11:
    case 12:
        return kSmall;
    default:
        return {};
    }
}

struct Case {
    int version;
    std::string row;
    Edition edition;
    bool alsoDialName; // the phonebook edition switched on as well
    int enterprise;
    // 0 leaves the choice to the row, which means 9 for KASTREL and 6 for the others.
    int type;
};

// Layers the table in a fixed order: defaults, firmware cuts, edition, enterprise switch, row,
// type. A later layer wins. For KASTREL with firmware 399 and type 0, m_iDirectCallCount becomes 0
// by the 400 cut and ends at 16 through type 9.
Properties Expected(const Case &c)
{
    Properties p;
    p.m_iPabxType = c.type != 0 ? c.type : (c.row == "KASTREL" ? 9 : 6);
    for (const Cut &cut : kCuts)
        if (c.version < cut.below)
            for (auto [m, v] : cut.set)
                p.*m = v;
    if (c.edition == Edition::Aws)
        p.m_iTimeoutReply = 12500;
    // Has to follow the Aws step: with both editions switched on, the phonebook timeout of 10000
    // replaces 12500.
    if (c.edition == Edition::DialName || c.alsoDialName)
        p.m_iTimeoutReply = 10000;
    if (c.enterprise)
        p.m_fPinCheck = p.m_fPinExt = 0;
    if (auto row = kRows.find(c.row); row != kRows.end())
        for (auto [m, v] : row->second)
            p.*m = v;
    // Uses the resolved type from the table, not c.type, which may still be 0 and would select no
    // overrides.
    for (auto [m, v] : TypeOverrides(p.m_iPabxType, c.version, c.row))
        p.*m = v;
    return p;
}

// Builds the strings for one case and loads them into a new context, but leaves the capability
// table to the caller, who still has to call DerivatToProperties.
EditionContext Loaded(const Case &c)
{
    auto strings = EditionStrings(c.edition, c.row);
    // The two digits after the point are written separately to keep a leading zero: 409 becomes
    // "V4.09" and 1000 becomes "V10.00".
    strings[131] = "V" + std::to_string(c.version / 100) + "." + std::to_string(c.version % 100 / 10) +
                   std::to_string(c.version % 10);
    if (c.alsoDialName)
        strings[164] = "1";
    EditionContext context;
    EXPECT_EQ(context.DerivatLoad(EditionSourcesFor(strings, {{"Enterprise", std::to_string(c.enterprise)}})), 1);
    EXPECT_EQ(context.edition.m_iVersion, c.version);
    return context;
}

// The members as "name=value" for a readable difference.
std::string Differences(const Properties &a, const Properties &b)
{
    // Reads the structure as a plain array of int. This holds only while every member of
    // Properties is an int; a member of another type would shift or garble the numbers. The
    // reported index counts from 0 in the order of declaration.
    const auto *pa = reinterpret_cast<const int *>(&a);
    const auto *pb = reinterpret_cast<const int *>(&b);
    std::string out;
    for (std::size_t i = 0; i < sizeof(Properties) / sizeof(int); ++i)
        if (pa[i] != pb[i])
            out += " member#" + std::to_string(i) + ": " + std::to_string(pa[i]) + " vs " + std::to_string(pb[i]);
    return out;
}

} // namespace

// The versions take each firmware step from both sides, such as 399 and 400, plus 100 and 1000 as
// the ends. The row "zelko" stands for an unknown name. Types are tried even where the row has
// their flag at 0, and the derivation still has to return 1.
TEST(Properties, EveryModelEditionRowAndFirmwareStep)
{
    const int versions[] = {100, 199, 200, 299, 300, 309, 310, 319, 320, 399, 400, 409, 410, 419, 420, 1000};
    const char *rows[] = {"DRAVO", "ZELKO", "BRANDIX", "KASTREL", "zelko"};
    const Edition editions[] = {Edition::Cfg, Edition::DialInd, Edition::Aws, Edition::Lcr, Edition::DialName};
    int cases = 0;
    for (int version : versions)
        for (const char *row : rows)
            for (Edition edition : editions)
                for (int enterprise : {0, 1})
                    for (int type : {0, 6, 7, 8, 9, 10, 11, 12}) {
                        // Both editions at once are covered without a further loop: the phonebook
                        // switch is added to the Aws cases that have the enterprise switch on.
                        const Case c{version, row, edition, edition == Edition::Aws && enterprise, enterprise, type};
                        EditionContext context = Loaded(c);
                        EXPECT_EQ(context.DerivatToProperties(type), 1);
                        const Properties expected = Expected(c);
                        // Stops at the first difference, since one wrong layer would otherwise
                        // repeat its message in many of the cases.
                        ASSERT_TRUE(context.props == expected)
                            << "version " << version << " row " << row << " edition " << int(edition)
                            << " enterprise " << enterprise << " type " << type
                            << Differences(context.props, expected);
                        ++cases;
                    }
    // 6400 combinations; the count fails if a value is added to a list above without adjusting the
    // product.
    EXPECT_EQ(cases, 16 * 5 * 5 * 2 * 8);
}

// The expected values here are written out by hand and do not pass through Expected, so a mistake
// in the tables above cannot hide a matching one in the derivation.
TEST(Properties, CasesAsTheEditionsDescribeThem)
{
    // The delivered resources: row ZELKO, firmware 4.20, call-by-call edition.
    EditionContext delivered = Loaded({420, "ZELKO", Edition::Lcr, false, 0, 0});
    delivered.DerivatToProperties(0);
    // Starts from the defaults: at 4.20 no firmware cut applies, and type 0 resolves to 6, which
    // has no overrides. Only the values of the ZELKO row are left to set.
    Properties p;
    p.m_iDerivat = 1;
    p.m_fPabxType9 = p.m_fPabxType10 = p.m_fPabxType11 = p.m_fPabxType12 = 0;
    p.m_fModulSlots = 0;
    p.m_fTfeDef123D12 = 1;
    EXPECT_TRUE(delivered.props == p) << Differences(delivered.props, p);

    // Firmware 1.99 lies below every cut, so all of them apply and the oldest one decides the
    // timer variants.
    EditionContext old = Loaded({199, "ZELKO", Edition::Cfg, false, 0, 6});
    old.DerivatToProperties(6);
    EXPECT_EQ(old.props.m_iTimerVariantCount, 0);
    EXPECT_EQ(old.props.m_iTfeCount, 1);
    EXPECT_EQ(old.props.m_iDirectCallCount, 0);
    EXPECT_EQ(old.props.m_fLcrGlobal, 0);
    EXPECT_EQ(old.props.m_fCharSet128, 0);
    for (int Properties::*m : {&Properties::m_fTlnIntercom, &Properties::m_fTlnAnnounce, &Properties::m_fTlnPayLimit,
                               &Properties::m_fTlnType, &Properties::m_fTlnAws, &Properties::m_fTlnHold,
                               &Properties::m_fTlnExtSig, &Properties::m_fTlnLcr, &Properties::m_fTlnMsnShow,
                               &Properties::m_fTeamCallFct, &Properties::m_fTeamTimerCall, &Properties::m_fTeamMsnTeam,
                               &Properties::m_fTeamLO})
        EXPECT_EQ(old.props.*m, 0);

    // One context is derived three times, and the count has to follow the type of the latest call:
    // 16, then 0, then 6.
    EditionContext fw399 = Loaded({399, "DRAVO", Edition::Cfg, false, 0, 9});
    fw399.DerivatToProperties(9);
    EXPECT_EQ(fw399.props.m_iDirectCallCount, 16);
    fw399.DerivatToProperties(10);
    EXPECT_EQ(fw399.props.m_iDirectCallCount, 0);
    fw399.DerivatToProperties(11);
    EXPECT_EQ(fw399.props.m_iDirectCallCount, 6);

    // Below 400 the cut sets the internal number length to 2 and the block variant to 0; the row
    // then raises them to 3 and 2.
    EditionContext kastrel = Loaded({399, "KASTREL", Edition::Cfg, false, 0, 0});
    kastrel.DerivatToProperties(0);
    EXPECT_EQ(kastrel.props.m_iPabxType, 9);
    EXPECT_EQ(kastrel.props.m_iMsnIntLen, 3);
    EXPECT_EQ(kastrel.props.m_iBlockVariant, 2);
    kastrel.DerivatToProperties(10);
    EXPECT_EQ((std::vector<int>{kastrel.props.m_iModul1S0, kastrel.props.m_iModul2S0, kastrel.props.m_iModul4S0,
                                kastrel.props.m_iModul4AB, kastrel.props.m_iModul8AB}),
              (std::vector<int>{2, 1, 0, 1, 0}));

    // No layer of the tables above touches the long flash and global display flags, so their 0 is
    // the default of Properties.
    EditionContext both = Loaded({420, "DRAVO", Edition::Aws, true, 1, 0});
    both.DerivatToProperties(0);
    EXPECT_EQ(both.props.m_iTimeoutReply, 10000);
    EXPECT_EQ(both.props.m_fPinCheck, 0);
    EXPECT_EQ(both.props.m_fPinExt, 0);
    EXPECT_EQ(both.props.m_fAbLongFlash, 0);
    EXPECT_EQ(both.props.m_fDisplayGlobal, 0);
}

// Switches are stored as 0 or 1 whatever the source holds: "yes" in the strings and "5" in the
// machine values both become 1. The access PIN is not among the machine values given here, so it
// keeps its default.
TEST(Properties, DerivatLoadReadsSwitchesNumbersAndTheMachineValues)
{
    TraceCapture trace;
    auto strings = EditionStrings(Edition::Cfg, "BRANDIX");
    strings[150] = "0";
    strings[151] = "yes";
    strings[170] = "800";
    EditionContext context;
    EXPECT_EQ(context.DerivatLoad(EditionSourcesFor(strings, {{"Enterprise", "5"}, {"FactoryPinExt", "135790"}})), 1);
    const EditionSettings &e = context.edition;
    EXPECT_EQ(e.m_sDerivat, "BRANDIX");
    EXPECT_EQ(e.m_sCountry, "GERMANY");
    EXPECT_EQ(e.m_iVersion, 420);
    EXPECT_EQ(e.m_iMinDX, 800);
    EXPECT_EQ(e.m_iMinDY, 330);
    EXPECT_EQ(e.m_fMediaCti, 0);
    EXPECT_EQ(e.m_fMediaSvc, 1);
    EXPECT_EQ(e.m_fEditionCfg, 1);
    EXPECT_EQ(e.m_fEditionLcr, 0);
    EXPECT_EQ(e.m_fEnterprise, 1);
    EXPECT_EQ(e.m_sFactoryPinExt, "135790");
    EXPECT_EQ(e.m_sFactoryPinAccess, "7593");
    EXPECT_EQ(trace.texts("App"), (std::vector<std::string>{"DerivatLoad()"}));

    // The second round leaves the machine map without an Enterprise entry, and the missing value
    // has to count as off just like "0".
    for (const char *enterprise : {"0", ""}) {
        EditionContext c;
        std::map<std::string, std::string, std::less<>> machine;
        if (*enterprise)
            machine["Enterprise"] = enterprise;
        c.DerivatLoad(EditionSourcesFor(EditionStrings(Edition::Cfg, "DRAVO"), machine));
        EXPECT_EQ(c.edition.m_fEnterprise, 0);
    }
}

// The id is erased instead of set to "0" because the two differ: a missing string makes the load
// return 0, while a switch that is off is a normal value.
TEST(Properties, AMissingEditionStringIsAFailureAndLeavesItsSwitchOff)
{
    auto strings = EditionStrings(Edition::Lcr, "ZELKO");
    strings.erase(163);
    EditionContext context;
    EXPECT_EQ(context.DerivatLoad(EditionSourcesFor(strings)), 0);
    EXPECT_EQ(context.edition.m_fEditionLcr, 0);
}

// "@" serves as the probe because it belongs to the 128-character set but not to the smaller one.
// With version 409 the 410 cut clears m_fCharSet128, and the scope made earlier sees the change
// because it refers to the context itself.
TEST(Properties, ConversionsFollowTheCurrentContextAtOnce)
{
    EditionContext context = Loaded({420, "DRAVO", Edition::Cfg, false, 0, 0});
    context.DerivatToProperties(0);
    ScopedEditionContext scope(context);
    EXPECT_EQ(CData_Types::IsCharSetChar('@'), 1);
    context.edition.m_iVersion = 409; // the PABX reported an older firmware
    // Changing the version alone does not touch the table; this call derives it again, without
    // another DerivatLoad.
    context.DerivatToProperties(6);
    EXPECT_EQ(CData_Types::IsCharSetChar('@'), 0);
    {
        // A context that was never loaded has the defaults, with the large character set. When the
        // inner scope ends, the outer context becomes current again, so "@" is refused once more.
        EditionContext other;
        ScopedEditionContext inner(other);
        EXPECT_EQ(CData_Types::IsCharSetChar('@'), 1);
    }
    EXPECT_EQ(CData_Types::IsCharSetChar('@'), 0);
}

TEST(Properties, TheEnterpriseSwitchAndFactoryPinsAreMachineSettings)
{
    using platform::RegistryRoot;
    using platform::RegistryValue;
    auto strings = EditionStrings(Edition::Cfg, "DRAVO");
    // at() throws for an id that the map lacks, so this lookup suits only a complete set of
    // strings and never reports a missing one.
    auto lookup = [strings](int id) -> std::optional<std::string> { return strings.at(id); };

    EditionContext before;
    before.DerivatLoad(MachineEditionSources(lookup));
    EXPECT_EQ(before.edition.m_fEnterprise, 0);
    EXPECT_EQ(before.edition.m_sFactoryPinAccess, "7593");

    // A per-user value of the same name changes nothing.
    ASSERT_TRUE(platform::registry::write(RegistryRoot::CurrentUser, EditionContext::kMachineKey, "Enterprise",
                                          RegistryValue::number(1)));
    // The per-user value is tested before the machine value is written; afterwards Enterprise
    // would be on in any case and the check would prove nothing.
    EditionContext user;
    user.DerivatLoad(MachineEditionSources(lookup));
    EXPECT_EQ(user.edition.m_fEnterprise, 0);

    ASSERT_TRUE(platform::registry::write(RegistryRoot::LocalMachine, EditionContext::kMachineKey, "Enterprise",
                                          RegistryValue::number(1)));
    ASSERT_TRUE(platform::registry::write(RegistryRoot::LocalMachine, EditionContext::kMachineKey,
                                          "FactoryPinAccess", RegistryValue::string("1357")));
    // A new context is loaded after the writes, with one value stored as a number and the other as
    // text; both have to arrive.
    EditionContext machine;
    machine.DerivatLoad(MachineEditionSources(lookup));
    EXPECT_EQ(machine.edition.m_fEnterprise, 1);
    EXPECT_EQ(machine.edition.m_sFactoryPinAccess, "1357");
    machine.DerivatToProperties(0);
    EXPECT_EQ(machine.props.m_fPinCheck, 0);
}

TEST(Properties, TheBuildsEditionStringsComeFromItsStringTable)
{
    // The default build: configuration edition, row DRAVO.
    EXPECT_EQ(BuildEdition(), Edition::Cfg);
    EXPECT_EQ(BuildRow(), Row::Dravo);

    static constexpr platform::StringResource kProgram[] = {{101, "Daten auslesen?"}};
    platform::StringTable table(kProgram);
    // Edition and row differ from those of the build, so the values checked below cannot come from
    // its own settings by chance. The overlay adds the edition strings to a table that held a
    // single program text.
    OverlayEditionStrings(table, Edition::DialName, Row::Kastrel);
    EditionContext context;
    EXPECT_EQ(context.DerivatLoad(MachineEditionSources(table)), 1);
    EXPECT_EQ(context.edition.m_sDerivat, "KASTREL");
    EXPECT_EQ(context.edition.m_fEditionDialName, 1);
    EXPECT_EQ(context.edition.m_fEditionCfg, 0);
    // Empty only if every id that the load asked for was found in the table.
    EXPECT_TRUE(table.missingIds().empty());
    context.DerivatToProperties(0);
    EXPECT_EQ(context.props.m_iPabxType, 9);
    EXPECT_EQ(context.props.m_iTimeoutReply, 10000);
}
