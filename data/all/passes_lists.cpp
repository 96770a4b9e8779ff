// The passes of the lists that do not hang on single ports: door-intercom lists and
// signal contacts, teams, calendar, and the fixed-size number lists; and the questions
// about door intercoms, music on hold and signal links.

#include <string>

#include "data/all/cdata_all.h"
#include "data/all/pass_helpers.h"
#include "data/edition_context.h"
#include "data/records/end_points.h"
#include "data/records/lcr.h"
#include "data/records/number_records.h"
#include "data/records/ports.h"
#include "data/records/signal_contacts.h"
#include "data/records/timer_variant.h"
#include "data/records/tln_lst.h"

namespace {

const Properties &Caps()
{
    return EditionContext::Current().props;
}

// Adds records made by make(i) for i = 0 .. count-1 (a fresh configuration only: an
// entry of the same id is replaced).
template <class Make>
void AddFixed(CData_LstData &list, int count, Make make)
{
    for (int i = 0; i < count; ++i)
        if (!list.Add(make(i)))
            all::Trace("Rebuild() List full!");
}

// Rebuilds `list` with the records 0 .. count-1 of a numbered kind.
template <class Record>
void RebuildNumbered(std::unique_ptr<CData_LstData> &list, unsigned capacity, int type, int count)
{
    // Only ids 0 to count-1 are asked for, so a record past a lowered count does not reach the new
    // list, while the others are taken over as they are. With count 0 nothing is carried over.
    all::ListRebuild rebuild(list, capacity);
    for (int i = 0; i < count; ++i)
        rebuild.TakeOrAdd(ObjectId::MakeEntry(type, i), [i] { return std::make_unique<Record>(i); });
    rebuild.Commit();
}

// Takes the list over, its repeated members cleared, or makes it.
void TakeTlnLst(all::ListRebuild &rebuild, int kind, int a, int b, int c)
{
    if (auto *list = all::As<CData_TlnLst>(rebuild.Take(ObjectId::Make(kind, a, b, c))))
        list->ClearRepeatedMembers();
    else
        rebuild.Add(std::make_unique<CData_TlnLst>(kind, a, b, c));
}

} // namespace

// Returns how many buttons a door has, 0 for no door: 3 for ab port types 7 and 8, 4 for type 9.
// doorPosition counts from 0, while IsTfeActive() counts doors from 1. Position 1 has no port
// while m_fPortTfeFixed is set. Update_EndPointToTfeSignal() uses the result as the loop bound for
// the button lists.
int CData_All::GetTfeType(int doorPosition)
{
    const Properties &p = Caps();
    int port = -1;
    if (doorPosition == 0)
        port = p.m_iPortTfe1;
    else if (doorPosition == 1 && !p.m_fPortTfeFixed)
        port = p.m_iPortTfe2;
    const CData_PortAb *ab = port < 0 ? nullptr : BaseAbPort(port);
    if (!ab)
        return 0;
    if (ab->ePortAbType == 7 || ab->ePortAbType == 8)
        return 3;
    return ab->ePortAbType == 9 ? 4 : 0;
}

int CData_All::IsTfeActive(int door)
{
    // A connected door is not enough: the edition must also have m_fTfe set, which GetTfeType()
    // does not look at.
    return Caps().m_fTfe && GetTfeType(door - 1) > 0 ? 1 : 0;
}

int CData_All::IsMohActive()
{
    const CData_PortAb *port = BaseAbPort(Caps().m_iPortMoh);
    return port && port->IsMoh() ? 1 : 0;
}

int CData_All::GetAnnounceCount()
{
    int count = 0;
    all::ForEach<CData_PortAb>(*m_pLstPort, [&](CData_PortAb &port) { count += port.ePortAbType == 10; });
    return count;
}

// Tells whether the connected doors provide a contact. Example with m_iTfeCount 2: types 7 and 9
// on the first and second port give contacts 1, 2, 5, 6, 7 and 8; swapped, 9 and 7 give 1 to 6; 7
// on both ports gives 1 to 4.
int CData_All::IsSignalOutPresent(int contact)
{
    const Properties &p = Caps();
    auto kindAt = [&](int port) {
        const CData_PortAb *ab = BaseAbPort(port);
        return ab ? ab->ePortAbType : -1;
    };
    const int door1 = kindAt(p.m_iPortTfe1);
    const bool a1 = door1 == 7 || door1 == 8, d1 = door1 == 9;
    bool a2 = false, d2 = false;
    // When both properties name the same port, it counts as the first door only; otherwise one
    // device would supply the contacts of two.
    if (p.m_iPortTfe2 != p.m_iPortTfe1) {
        const int door2 = kindAt(p.m_iPortTfe2);
        a2 = door2 == 7 || door2 == 8;
        d2 = door2 == 9;
    }
    const bool oneDoor = p.m_iTfeCount == 1;
    switch (contact) {
    case 1: return d1 || a1;
    // With an m_iTfeCount of 1, contact 2 hangs on a type 7 or 8 device at the second port; with
    // other counts the first door supplies both contacts 1 and 2.
    case 2: return d1 || (oneDoor ? a2 : a1);
    case 3:
    case 4: return d1 || (!oneDoor && a2);
    case 5: return d2 || (d1 && a2);
    case 6: return d2 || (!oneDoor && d1 && a2);
    case 7:
    case 8: return d2;
    default: return 0;
    }
}

// Keeps a contact linked to at most one input: the same walk unlinks other inputs that hold it.
// Contact 0 just removes the input's own link.
void CData_All::Signal_LinkSet(int input, int contact)
{
    all::ForEach<CData_SignalIn>(*m_pLstSignal, [&](CData_SignalIn &in) {
        if (in.Number() == input)
            in.iSignalOut = contact;
        else if (in.iSignalOut == contact)
            in.iSignalOut = 0;
    });
}

int CData_All::Signal_LinkGetIn(int contact)
{
    // The first match in list order wins, and 0 means none. Asking for contact 0 finds the first
    // input without a link.
    int found = 0;
    all::ForEach<CData_SignalIn>(*m_pLstSignal, [&](CData_SignalIn &in) {
        if (!found && in.iSignalOut == contact)
            found = in.Number();
    });
    return found;
}

int CData_All::Update_EndPointToTfeSignal()
{
    Trace("Update_EndPointToTfeSignal()");
    // The door and contact questions look at the ports only; asked first, once.
    const int buttons[2] = {GetTfeType(0), GetTfeType(1)};
    const bool active[2] = {IsTfeActive(1) != 0, IsTfeActive(2) != 0};
    bool present[9] = {};
    for (int k = 1; k <= 8; ++k)
        present[k] = IsSignalOutPresent(k) != 0;

    all::ListRebuild rebuild(m_pLstSignal, kSignals);
    // Each button gets two lists, v 0 and 1, so a door of type 9 has 4 * 2 = 8 lists and an absent
    // door has none.
    for (int door = 0; door <= 1; ++door)
        for (int b = 0; b < buttons[door]; ++b)
            for (int v = 0; v <= 1; ++v)
                TakeTlnLst(rebuild, CData_TlnLst::kKindTfe, door, b, v);
    for (int n = 1; n <= 2; ++n) {
        if (!active[n - 1])
            continue;
        if (auto *in = dynamic_cast<CData_SignalIn *>(rebuild.Take(ObjectId::MakeEntry(ObjType::SignalIn, n)))) {
            const int k = in->iSignalOut;
            // A link to a contact that the doors do not provide is reset to 0. The range test
            // comes first because k indexes present.
            if (k < 1 || k > 8 || !present[k])
                in->iSignalOut = 0;
            in->ClearRepeatedMembers();
        } else {
            rebuild.Add(std::make_unique<CData_SignalIn>(n));
        }
    }
    for (int k = 1; k <= 8; ++k)
        if (present[k])
            rebuild.TakeOrAdd(ObjectId::MakeEntry(ObjType::SignalOut, k),
                              [k] { return std::make_unique<CData_SignalOut>(k); });
    rebuild.Commit();
    return 1;
}

int CData_All::Update_AvaTeam()
{
    Trace("Update_AvaTeam()");
    const Properties &p = Caps();
    all::ListRebuild rebuild(m_pLstTeam, kTeams);
    for (int b = 0; b < p.m_iTeamCount; ++b)
        for (int v = 0; v <= 1; ++v)
            TakeTlnLst(rebuild, CData_TlnLst::kKindAva, 0, b, v);
    for (int b = 0; b < p.m_iTeamExtCount; ++b)
        for (int v = 0; v <= 1; ++v)
            TakeTlnLst(rebuild, CData_TlnLst::kKindTeam, 0, b, v);
    rebuild.Commit();
    // Uses the same count as the team lists above: a team value outside 0 to m_iTeamExtCount - 1
    // falls back to "00", and a map value of 1 is then reset to 0. With a count of 4, team 5 is
    // reset; with a count of 0, every external end point is.
    all::ForEach<CData_EndPointExtS0>(*m_pLstEndPoint, [&](CData_EndPointExtS0 &ep) {
        const int team = all::NumberValue(ep.sTeam);
        if (team < 0 || team >= p.m_iTeamExtCount) {
            ep.sTeam = "00";
            if (ep.eExtS0Map == 1)
                ep.eExtS0Map = 0;
        }
    });
    return 1;
}

int CData_All::Update_TimerVariant()
{
    Trace("Update_TimerVariant()");
    const int count = Caps().m_iTimerVariantCount;
    all::ListRebuild rebuild(m_pLstTimerVariant, kTimerVariants);
    for (int a = 0; a <= 1; ++a)
        for (int d = 0; d <= 6; ++d)
            rebuild.TakeOrAdd(ObjectId::Make(ObjType::TimerVariant, 0, a, d),
                              [a, d] { return std::make_unique<CData_TimerVariant>(a, d); });
    rebuild.Commit();
    all::ForEach<CData_TimerVariant>(*m_pLstTimerVariant, [count](CData_TimerVariant &day) {
        // Points from count up to 3 are blanked, so a lowered count leaves no old times behind.
        // With count 2, points 2 and 3 are cleared; with 4 or more, none are. The 14 records
        // themselves exist whatever the count.
        for (int point = count < 0 ? 0 : count; point < 4; ++point) {
            day.iHour[static_cast<std::size_t>(point)] = 0;
            day.iMinute[static_cast<std::size_t>(point)] = 0;
            day.iVariant[static_cast<std::size_t>(point)] = CData_TimerVariant::kUnset;
        }
        // With exactly two points the variants are fixed, 0 at the first and 1 at the second,
        // overwriting what the record held.
        if (count == 2) {
            day.iVariant[0] = 0;
            day.iVariant[1] = 1;
        }
    });
    return 1;
}

int CData_All::Update_Emergency()
{
    RebuildNumbered<CData_DialFilterEmergency>(m_pLstDialFilterEmergency, kDialFilterEmergency,
                                               ObjType::DialFilterEmergency, Caps().m_iEmergencyCount);
    return 1;
}

int CData_All::Update_DirectCall()
{
    Trace("Update_DirectCall()");
    RebuildNumbered<CData_DirectCall>(m_pLstDirectCall, kDirectCalls, ObjType::DirectCall,
                                      Caps().m_iDirectCallCount);
    return 1;
}

int CData_All::Update_DialFilter()
{
    Trace("Update_DialFilter()");
    // Unlike the rebuilding passes above, this one and those below start each record afresh, so
    // numbers already entered are not kept.
    AddFixed(*m_pLstDialFilterDeny, kDialFilterDeny, [](int i) { return std::make_unique<CData_DialFilterDeny>(i); });
    AddFixed(*m_pLstDialFilterExcept, kDialFilterExcept,
             [](int i) { return std::make_unique<CData_DialFilterExcept>(i); });
    return 1;
}

int CData_All::Update_DialInd()
{
    Trace("Update_DialInd()");
    AddFixed(*m_pLstDialInd, kDialInd, [](int i) { return std::make_unique<CData_DialInd>(i); });
    return 1;
}

int CData_All::Update_LcrCarrier()
{
    Trace("Update_LcrCarrier()");
    AddFixed(*m_pLstLcrCarrier, kLcrCarriers, [](int i) { return std::make_unique<CData_LcrCarrier>(i); });
    return 1;
}

int CData_All::Update_LcrExcept()
{
    Trace("Update_LcrExcept()");
    AddFixed(*m_pLstLcrExcept, kLcrExcept, [](int i) { return std::make_unique<CData_LcrExcept>(i); });
    return 1;
}
