// The passes over internal numbers: collisions, the references to numbers that no
// longer exist, renames, the ports' default numbers, outgoing ids and music on hold.

#include <algorithm>
#include <bitset>
#include <vector>

#include "data/all/cdata_all.h"
#include "data/all/pass_helpers.h"
#include "data/edition_context.h"
#include "data/records/end_point_int.h"
#include "data/records/end_points.h"
#include "data/records/global.h"
#include "data/records/number_records.h"
#include "data/records/ports.h"
#include "data/records/signal_contacts.h"
#include "data/records/tln_lst.h"

namespace {

// The values must match those of the enumeration of the same name in passes_ports.cpp, as both are
// compared with ePortType.
enum PortKind { kExtPmp = 1, kExtPp = 2, kIntPmp = 3, kIntAb = 5 };
constexpr std::uint32_t kUnsetId = 0xFFFFFFFFu;

// A set of number values; values the tables cannot hold are never in it.
class NumberSet {
public:
    bool Has(std::string_view number) const
    {
        const int v = all::NumberValue(number);
        return v >= 0 && m_bits.test(static_cast<std::size_t>(v));
    }
    void Set(std::string_view number, bool on = true)
    {
        const int v = all::NumberValue(number);
        if (v >= 0)
            m_bits.set(static_cast<std::size_t>(v), on);
    }
    // Takes v unchecked: a value outside the set makes std::bitset::set() throw.
    void SetValue(int v) { m_bits.set(static_cast<std::size_t>(v)); }

private:
    std::bitset<all::kNumberValues> m_bits;
};

// Empties a reference to a number that no subscriber holds.
void DropUnused(std::string &number, const NumberSet &used)
{
    if (!number.empty() && !used.Has(number))
        number.clear();
}

void Rename(std::string &text, std::string_view oldNumber, std::string_view newNumber)
{
    // Compares whole texts, not values, so "05" is not renamed when "5" is. An empty newNumber
    // empties the reference.
    if (text == oldNumber)
        text = newNumber;
}

} // namespace

// Settles first which numbers are in use, then prunes the references against that set. The order
// of the steps matters, because used and reserved change along the way and later steps rely on
// what earlier ones left in them.
int CData_All::Update_MsnInt()
{
    Trace("Update_MsnInt()");
    const Properties &p = EditionContext::Current().props;
    NumberSet used, reserved;
    // The music-on-hold port gives up its number before the numbers are collected, so it cannot
    // take one from another subscriber.
    if (IsMohActive())
        if (auto *moh = all::Find<CData_EndPointInt>(*m_pLstEndPointInt,
                                                     ObjectId::Make(ObjType::EndPointInt, 0, p.m_iPortMoh, 0)))
            moh->sMsnInt.clear();
    all::ForTrunkDecade(m_pGlobal->sDialPre, p.m_fMsnInt9 != 0, [&](int v) { reserved.SetValue(v); });

    // The first holder in list order keeps a number; a repeat, or a number in the trunk decade, is
    // emptied. Of two subscribers with 21, the second is left without one.
    all::ForEach<CData_EndPointInt>(*m_pLstEndPointInt, [&](CData_EndPointInt &tln) {
        if (tln.sMsnInt.empty())
            return;
        if (!used.Has(tln.sMsnInt) && !reserved.Has(tln.sMsnInt)) {
            used.Set(tln.sMsnInt);
            return;
        }
        if (!reserved.Has(tln.sMsnInt))
            used.Set(tln.sMsnInt);
        tln.sMsnInt.clear();
    });
    // Payers are checked while door numbers still count as used, so a payer may be a door; call
    // targets are checked further down, when a door no longer qualifies.
    all::ForEach<CData_TlnLst>(*m_pLstSignal, [&](CData_TlnLst &list) { DropUnused(list.sMsnPay, used); });
    all::ForEach<CData_TlnLst>(*m_pLstTeam, [&](CData_TlnLst &list) { DropUnused(list.sMsnPay, used); });

    // The service number gives way to subscribers and to the trunk decade. When it stays, it joins
    // reserved, so that a team number equal to it is emptied at the end.
    std::string &service = m_pGlobal->sSvcMsnInt;
    if (!service.empty() && !reserved.Has(service) && !used.Has(service))
        reserved.Set(service);
    else
        service.clear();

    // A door intercom is no call target.
    for (int door = 0; door <= 1; ++door) {
        if (GetTfeType(door) <= 0)
            continue;
        const int port = door == 0 ? p.m_iPortTfe1 : p.m_iPortTfe2;
        if (auto *tln = all::Find<CData_EndPointInt>(*m_pLstEndPointInt, ObjectId::Make(ObjType::EndPointInt, 0, port, 0)))
            used.Set(tln->sMsnInt, false);
    }

    all::ForEach<CData_EndPointExtS0>(*m_pLstEndPoint, [&](CData_EndPointExtS0 &ep) {
        // The service number is in reserved, not in used, so a reference to it needs this
        // exception to survive.
        if (ep.sMsnInt != service)
            DropUnused(ep.sMsnInt, used);
    });
    all::ForEach<CData_TlnLst>(*m_pLstSignal, [&](CData_TlnLst &list) {
        for (auto &member : list.sMsnInt)
            DropUnused(member, used);
    });
    all::ForEach<CData_SignalIn>(*m_pLstSignal, [&](CData_SignalIn &in) {
        for (auto &member : in.sMsnInt)
            DropUnused(member, used);
        DropUnused(in.sMsnIntSig, used);
        DropUnused(in.sMsnIntBox, used);
    });
    all::ForEach<CData_SignalOut>(*m_pLstSignal, [&](CData_SignalOut &out) { DropUnused(out.sMsnInt, used); });
    all::ForEach<CData_TlnLst>(*m_pLstTeam, [&](CData_TlnLst &list) {
        for (auto &member : list.sMsnInt)
            DropUnused(member, used);
    });
    // A direct call whose target is gone is switched off too, as it would have nobody to call.
    all::ForEach<CData_DirectCall>(*m_pLstDirectCall, [&](CData_DirectCall &call) {
        if (!call.sMsnInt.empty() && !used.Has(call.sMsnInt)) {
            call.sMsnInt.clear();
            call.fActiv = 0;
        }
    });
    // A team's own number must be free, so here being in use is the reason to empty it, not to
    // keep it.
    all::ForEach<CData_TlnLst>(*m_pLstTeam, [&](CData_TlnLst &list) {
        if (list.Kind() == CData_TlnLst::kKindTeam && !list.sMsnTeam.empty() &&
            (used.Has(list.sMsnTeam) || reserved.Has(list.sMsnTeam)))
            list.sMsnTeam.clear();
    });
    return 1;
}

// Carries a changed number into the references to it; the subscriber's own sMsnInt is not touched
// here. With an empty newNumber it works as a removal: external end points left without a number
// drop map value 2 for 0, and direct calls without a number are switched off.
int CData_All::Update_MsnInt(std::string_view oldNumber, std::string_view newNumber)
{
    Trace("Update_MsnInt()");
    // Unset references are empty texts, so renaming from "" would fill them all with newNumber.
    if (oldNumber.empty())
        return 1;
    auto rename = [&](std::string &text) { Rename(text, oldNumber, newNumber); };
    all::ForEach<CData_Port>(*m_pLstPort, [&](CData_Port &port) { rename(port.sMsnIntDef); });
    all::ForEach<CData_EndPointExtS0>(*m_pLstEndPoint, [&](CData_EndPointExtS0 &ep) {
        rename(ep.sMsnInt);
        if (ep.sMsnInt.empty() && ep.eExtS0Map == 2)
            ep.eExtS0Map = 0;
    });
    auto renameList = [&](CData_TlnLst &list) {
        rename(list.sMsnPay);
        for (auto &member : list.sMsnInt)
            rename(member);
    };
    all::ForEach<CData_TlnLst>(*m_pLstTeam, renameList);
    all::ForEach<CData_TlnLst>(*m_pLstSignal, renameList);
    all::ForEach<CData_SignalIn>(*m_pLstSignal, [&](CData_SignalIn &in) {
        rename(in.sMsnIntBox);
        rename(in.sMsnIntSig);
        for (auto &member : in.sMsnInt)
            rename(member);
    });
    all::ForEach<CData_SignalOut>(*m_pLstSignal, [&](CData_SignalOut &out) { rename(out.sMsnInt); });
    all::ForEach<CData_DirectCall>(*m_pLstDirectCall, [&](CData_DirectCall &call) {
        rename(call.sMsnInt);
        if (call.sMsnInt.empty())
            call.fActiv = 0;
    });
    return 1;
}

int CData_All::Update_MsnIntDef()
{
    Trace("Update_MsnIntDef()");
    CData_LstData &subscribers = *m_pLstEndPointInt;
    auto numberOf = [&](const CData_Port &port, int index) -> const std::string * {
        auto *tln = all::Find<CData_EndPointInt>(
            subscribers, ObjectId::Make(ObjType::EndPointInt, port.Module(), port.PortIndex(), index));
        return tln ? &tln->sMsnInt : nullptr;
    };
    all::ForEach<CData_Port>(*m_pLstPort, [&](CData_Port &port) {
        if (port.ePortType == kIntPmp) {
            // Keeps the default while one of the ten subscribers still holds it, else takes the
            // first number found. With default 22 and numbers 20 and 22 it stays 22; once 22 is
            // gone it becomes 20, and without any number it is emptied.
            std::string first;
            for (int i = 0; i < 10; ++i) {
                const std::string *number = numberOf(port, i);
                if (!number || number->empty())
                    continue;
                // Leaves only this port's callback; the walk goes on with the next port.
                if (!port.sMsnIntDef.empty() && *number == port.sMsnIntDef)
                    return;
                if (first.empty())
                    first = *number;
            }
            port.sMsnIntDef = first;
        } else if (port.ePortType == kIntAb) {
            // Follows the single subscriber even when its number is empty; without a subscriber
            // the old default stays.
            if (const std::string *number = numberOf(port, 0))
                port.sMsnIntDef = *number;
        } else {
            port.sMsnIntDef.clear();
        }
    });
    return 1;
}

int CData_All::Update_OutPortId()
{
    Trace("Update_OutPortId()");
    // Collected first: looking ids up inside the walk would move the walk's cursor.
    std::vector<std::uint32_t> externalPorts, numberedEndPoints;
    all::ForEach<CData_Port>(*m_pLstPort, [&](CData_Port &port) {
        if (port.ePortType == kExtPmp || port.ePortType == kExtPp)
            externalPorts.push_back(port.GetId());
    });
    all::ForEach<CData_EndPointExtS0>(*m_pLstEndPoint, [&](CData_EndPointExtS0 &ep) {
        // An end point without an external number does not qualify as an outgoing id, so
        // references to it are unset below.
        if (!ep.sMsnExt.empty())
            numberedEndPoints.push_back(ep.GetId());
    });
    auto known = [](const std::vector<std::uint32_t> &ids, std::uint32_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    all::ForEach<CData_EndPointInt>(*m_pLstEndPointInt, [&](CData_EndPointInt &tln) {
        if (tln.uiOutPortIdSel != kUnsetId && !known(externalPorts, tln.uiOutPortIdSel))
            tln.uiOutPortIdSel = kUnsetId;
        for (auto &id : tln.uiOutPortId)
            if (id != kUnsetId && !known(numberedEndPoints, id))
                id = kUnsetId;
    });
    return 1;
}

int CData_All::Update_MohExt()
{
    Trace("Update_MohExt()");
    constexpr int kMel1 = 1, kExt = 3;
    // An active music-on-hold port forces the external source. When it goes, only that choice
    // falls back to kMel1; other selections stay.
    if (IsMohActive())
        m_pGlobal->eMohSel = kExt;
    else if (m_pGlobal->eMohSel == kExt)
        m_pGlobal->eMohSel = kMel1;
    return 1;
}

int CData_All::Update_MsnExt(const CData_Port *port, int count)
{
    Trace("Update_MsnExt()");
    if (!port)
        return 0;
    // Numbers the port's end points by their index: count 3 gives "0", "1" and "2" and empties the
    // rest. The loop ends at 10, so a number is a single digit even for a larger count.
    for (int i = 0; i < 10; ++i) {
        const std::uint32_t id = ObjectId::Make(ObjType::EndPointExtS0, port->Module(), port->PortIndex(), i);
        if (auto *ep = all::Find<CData_EndPointExtS0>(*m_pLstEndPoint, id))
            ep->sMsnExt = i < count ? std::string(1, static_cast<char>('0' + i)) : std::string();
    }
    return 1;
}

int CData_All::ClrMsnInt()
{
    Trace("ClrMsnInt()");
    const bool keep9 = EditionContext::Current().props.m_fMsnInt9 != 0;
    // Clears the subscribers only; references to their numbers stay until Update_MsnInt() prunes
    // them. With m_fMsnInt9 set, a subscriber whose number is exactly "9" keeps it.
    all::ForEach<CData_EndPointInt>(*m_pLstEndPointInt, [&](CData_EndPointInt &tln) {
        if (!(keep9 && tln.sMsnInt == "9"))
            tln.sMsnInt.clear();
    });
    return 1;
}
