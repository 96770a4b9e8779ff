// The passes that keep ports in line with the model and modules, and end points and
// internal subscribers in line with the ports.

#include <array>
#include <charconv>

#include "data/all/cdata_all.h"
#include "data/all/pass_helpers.h"
#include "data/edition_context.h"
#include "data/records/end_point_int.h"
#include "data/records/end_points.h"
#include "data/records/global.h"
#include "data/records/ports.h"

namespace {

enum PortKind { kNon = 0, kExtPmp = 1, kExtPp = 2, kIntPmp = 3, kIntPp = 4, kIntAb = 5 };

struct PortRange {
    int first;
    int last; // inclusive; below first: none
};

struct PlaceLayout {
    PortRange s0;
    PortRange ab;
    int s0Skip1 = -1; // S0 indices a model lacks
    int s0Skip2 = -1;
};

// The ports a place has: place 0 by PABX type, places 1 and 2 by module kind.
PlaceLayout LayoutOf(int place, int kind, int mc)
{
    // In place 0 the S0 indices lie below mc and the ab ports start at mc. Type 7 with mc 4 has S0
    // ports 0, 2 and 3 and ab ports 4 to 11; type 12 with mc 2 has S0 port 1 and ab ports 2 to 5.
    const PortRange none{0, -1};
    if (place == 0) {
        switch (kind) {
        case 7: return {{0, mc - 1}, {mc, mc + 7}, 1};
        case 8: return {{0, mc - 1}, {mc, mc + 7}, 1, 2};
        case 11: return {{0, mc - 1}, {mc, mc + 3}};
        case 12: return {{1, mc - 1}, {mc, mc + 3}};
        default: return {{0, mc - 1}, {mc, mc + 7}}; // 6, 9, 10
        }
    }
    switch (kind) {
    // These ranges must agree with the counts by which Update_PortToModul() recognises a module:
    // four, two or one S0 ports, or four or eight ab ports.
    case 1: return {{0, 3}, none};
    case 2: return {{2, 3}, none};
    case 3: return {{3, 3}, none};
    case 4: return {none, {0, 3}};
    case 5: return {none, {0, 7}};
    default: return {none, none};
    }
}

// "%02d" without printf: every subscriber of every pass asks for one.
std::string TwoDigits(int n)
{
    char text[16];
    // The digits start at text[1] so that a zero can go before them without moving anything: 5
    // gives "05", 42 gives "42" and 100 gives "100".
    char *const end = std::to_chars(text + 1, text + sizeof text, n).ptr;
    if (n >= 0 && n < 10) {
        text[0] = '0';
        return std::string(text, end);
    }
    return std::string(text + 1, end);
}

// The number a new subscriber gets ("" none).
std::string DefaultNumber(const Properties &p, int place, int port, int index, bool ab)
{
    const bool kastrel = p.m_iDerivat == 2;
    const int mc = p.m_iModulCount;
    // Port 0, index 3 gives 13, or 23 with derivat 2.
    if (!ab && place == 0)
        return TwoDigits((port + (kastrel ? 2 : 1)) * 10 + index);
    // Module ports get five numbers each: place 1, port 2, index 4 gives 5 * (2 + 4 + 8) + 4 = 74.
    // With four ports, place 1 fills 60 to 79 and place 2 fills 80 to 99.
    if (!ab)
        return kastrel || index >= 5 ? std::string() : TwoDigits(5 * (port + 4 * place + 8) + index);
    // The first ab port gets 40, or 10 with derivat 2. Without derivat 2, S0 port 3 at index 0
    // also comes to 40; Update_PortToEndPoint() resolves such collisions.
    if (place == 0)
        return TwoDigits(port - mc + (kastrel ? 10 : 40));
    return kastrel ? std::string() : TwoDigits(20 * (place + 2) + port);
}

} // namespace

int CData_All::Update_ModulToPort()
{
    Trace("Update_ModulToPort()");
    const int mc = EditionContext::Current().props.m_iModulCount;
    all::ListRebuild rebuild(m_pLstPort, kPorts);
    // A port that the layout still has is taken over with its settings; one that it lacks is not
    // asked for and so drops out. Places 1 and 2 read eModulType[0] and [1].
    for (int place = 0; place <= 2; ++place) {
        const int kind = place == 0 ? m_pModul->ePabxType : m_pModul->eModulType[place - 1];
        const PlaceLayout layout = LayoutOf(place, kind, mc);
        for (int i = layout.s0.first; i <= layout.s0.last; ++i)
            if (i != layout.s0Skip1 && i != layout.s0Skip2)
                rebuild.TakeOrAdd(ObjectId::Make(ObjType::PortS0, place, i, 0),
                                  [&] { return std::make_unique<CData_PortS0>(place, i); });
        for (int i = layout.ab.first; i <= layout.ab.last; ++i)
            rebuild.TakeOrAdd(ObjectId::Make(ObjType::PortAb, place, i, 0),
                              [&] { return std::make_unique<CData_PortAb>(place, i); });
    }
    rebuild.Commit();
    return 1;
}

// Works the other way round from Update_ModulToPort(): the model and the module kinds are derived
// from the ports in the list. Port types 0 and 4 are not counted. A combination in place 0 that
// matches no model ends as K97N.
int CData_All::Update_PortToModul()
{
    Trace("Update_PortToModul()");
    std::array<int, 3> s0{}, ab{};
    std::array<bool, 4> baseS0{};
    all::ForEach<CData_Port>(*m_pLstPort, [&](CData_Port &port) {
        const int place = port.Module();
        if (place > 2)
            return;
        if (port.ePortType >= kExtPmp && port.ePortType <= kIntPmp) {
            ++s0[place];
            if (place == 0 && port.PortIndex() < 4)
                baseS0[port.PortIndex()] = true;
        } else if (port.ePortType == kIntAb) {
            ++ab[place];
        }
    });
    const int s = s0[0], a = ab[0];
    int type = PabxType::K97N;
    if (s == 3 && a == 8)
        type = PabxType::K77N;
    else if (s == 2 && a == 8) {
        // Two S0 and eight ab ports fit several models, so the S0 positions decide: 0 and 3 give
        // K57N, 0 and 1 give K53V or K53WV. Those last two look alike from their ports, so the
        // reported type chooses between them.
        if (!baseS0[0] || (!baseS0[3] && !baseS0[1]))
            type = PabxType::K97N;
        else if (baseS0[3])
            type = PabxType::K57N;
        else
            type = m_pGlobal->m_iPabxTypeReported == PabxType::K53WV ? PabxType::K53WV : PabxType::K53V;
    } else if (s == 2 && a == 4)
        type = baseS0[0] && baseS0[1] ? PabxType::K51 : PabxType::K97N;
    else if (s == 1 && a == 4)
        type = baseS0[1] ? PabxType::K31 : PabxType::K97N;
    m_pModul->ePabxType = type;
    for (int place = 1; place <= 2; ++place) {
        int kind = 0;
        switch (s0[place]) {
        case 4: kind = 1; break;
        case 2: kind = 2; break;
        case 1: kind = 3; break;
        default: kind = ab[place] == 4 ? 4 : ab[place] == 8 ? 5 : 0; break;
        }
        m_pModul->eModulType[place - 1] = kind;
    }
    return 1;
}

int CData_All::Update_PortTfe0Def()
{
    Trace("Update_PortTfe0Def()");
    const Properties &p = EditionContext::Current().props;
    if (CData_PortAb *port = BaseAbPort(p.m_iPortTfe1)) {
        // The second test overwrites the first, so type 9 wins when both flags are set.
        if (p.m_fTfeDef123D12)
            port->ePortAbType = 7;
        if (p.m_fTfeDefDoorline)
            port->ePortAbType = 9;
    }
    return 1;
}

int CData_All::Update_PortToEndPoint()
{
    Trace("Update_PortToEndPoint()");
    // The subscribers follow the ports' types as the type check leaves them: a port that it
    // turns off must not keep a subscriber that the next load would drop.
    CheckFixedPortTypes();
    const Properties &p = EditionContext::Current().props;
    std::array<std::uint32_t, all::kNumberValues> owner{}; // 0 free
    constexpr std::uint32_t kReserved = 0xFFFFFFFFu;
    // Only subscribers taken over claim their numbers during the walk, so a kept number beats the
    // default of a new subscriber even when the new one comes earlier.
    auto claim = [&](const CData_EndPointInt &tln) {
        const int v = all::NumberValue(tln.sMsnInt);
        if (!tln.sMsnInt.empty() && v >= 0)
            owner[static_cast<std::size_t>(v)] = tln.GetId();
    };
    // Asked before the walk over the ports, as a look-up in the same list would move the walk's
    // cursor.
    const bool mohActive = IsMohActive();
    all::ListRebuild endPoints(m_pLstEndPoint, kEndPoints);
    all::ListRebuild subscribers(m_pLstEndPointInt, kEndPointsInt);
    // The subscriber with that id, taken over when it is on the same kind of port, else
    // made with the number `number()` gives (asked only then).
    auto subscriber = [&](int place, int port, int index, bool s0Bus, auto number,
                          auto makeNew) -> CData_EndPointInt * {
        const std::uint32_t id = ObjectId::Make(ObjType::EndPointInt, place, port, index);
        auto *old = all::As<CData_EndPointInt>(subscribers.Old(id));
        // Old() looks without taking: a subscriber made for the other kind of port is left behind
        // and a new one replaces it.
        if (old && (old->fS0Bus != 0) == s0Bus) {
            auto *tln = static_cast<CData_EndPointInt *>(subscribers.Take(id));
            if (tln)
                claim(*tln);
            return tln;
        }
        auto fresh = std::make_unique<CData_EndPointInt>(place, port, index, number());
        makeNew(*fresh);
        return static_cast<CData_EndPointInt *>(subscribers.Add(std::move(fresh)));
    };

    all::ForEach<CData_Port>(*m_pLstPort, [&](CData_Port &port) {
        const int place = port.Module();
        const int index = port.PortIndex();
        switch (port.ePortType) {
        case kExtPmp:
        case kExtPp: {
            auto *s0 = dynamic_cast<CData_PortS0 *>(&port);
            const int pmp = port.ePortType == kExtPmp ? 1 : 0;
            // A port whose iPpLen is 0, or that is no CData_PortS0, gets a single end point;
            // otherwise it gets ten.
            const int n = s0 && s0->iPpLen != 0 ? 10 : 1;
            for (int i = 0; i < n; ++i) {
                const std::uint32_t id = ObjectId::Make(ObjType::EndPointExtS0, place, index, i);
                auto *old = all::As<CData_EndPointExtS0>(endPoints.Old(id));
                if (old && old->fPmp == pmp)
                    endPoints.Take(id);
                else
                    endPoints.Add(std::make_unique<CData_EndPointExtS0>(place, index, i, pmp));
            }
            break;
        }
        case kIntPmp:
            for (int i = 0; i < 10; ++i)
                if (auto *tln = subscriber(
                        place, index, i, true, [&] { return DefaultNumber(p, place, index, i, false); },
                        [](CData_EndPointInt &) {})) {
                    tln->fS0Bus = 1;
                    tln->fNoKnock = 0;
                }
            break;
        case kIntAb: {
            auto *ab = dynamic_cast<CData_PortAb *>(&port);
            if (!ab)
                break;
            if (place == 0 && index == p.m_iPortMoh && mohActive)
                break;
            // Must come before the next test: a port of type 11 that is turned off here then gets
            // no subscriber if m_fAbOffNoTln is set.
            if (!p.m_fAbVms && ab->ePortAbType == 11)
                ab->ePortAbType = 0;
            if (p.m_fAbOffNoTln && ab->ePortAbType == 0)
                break;
            const auto number = [&] {
                return p.m_fMsnInt9 && ab->IsTfe() ? std::string("9") : DefaultNumber(p, place, index, 0, true);
            };
            // The callback runs for a new subscriber only, so the voice-mail setup is not applied
            // again to one that is taken over.
            if (auto *tln = subscriber(place, index, 0, false, number, [&](CData_EndPointInt &fresh) {
                    if (ab->IsVoiceMail())
                        fresh.SetVoiceMail();
                })) {
                tln->fS0Bus = 0;
                // Only ab type 1 keeps the subscriber's own setting; for other types it is forced
                // to 1.
                tln->fNoKnock = ab->ePortAbType == 1 ? tln->fNoKnock : 1;
                if (ab->IsTfe())
                    tln->fAutoExt = 0;
            }
            break;
        }
        default:
            break;
        }
    });

    // Numbers that collide with one another or with the trunk-code decade are emptied.
    all::ForTrunkDecade(m_pGlobal->sDialPre, p.m_fMsnInt9 != 0,
                        [&](int v) { owner[static_cast<std::size_t>(v)] = kReserved; });
    // The decade is reserved after the walk so that it overwrites claims; a kept number inside it
    // is therefore emptied here too.
    all::ForEach<CData_EndPointInt>(subscribers.New(), [&](CData_EndPointInt &tln) {
        if (tln.sMsnInt.empty())
            return;
        const int v = all::NumberValue(tln.sMsnInt);
        if (v < 0)
            return;
        // A free number goes to the first subscriber in list order, a claimed one stays with its
        // owner. If a kept subscriber holds 41, a new one with default 41 is left without a
        // number.
        std::uint32_t &entry = owner[static_cast<std::size_t>(v)];
        if (entry == 0)
            entry = tln.GetId();
        else if (entry != tln.GetId())
            tln.sMsnInt.clear();
    });
    endPoints.Commit();
    subscribers.Commit();
    return 1;
}

int CData_All::Update_MsnExtPp()
{
    Trace("Update_MsnExtPp()");
    all::ForEach<CData_PortS0>(*m_pLstPort, [&](CData_PortS0 &port) {
        if (port.ePortType != kExtPp)
            return;
        // A negative length counts as 0 and empties the numbers.
        const auto len = static_cast<std::size_t>(port.iPpLen < 0 ? 0 : port.iPpLen);
        for (int i = 0; i < 10; ++i) {
            const std::uint32_t id = ObjectId::Make(ObjType::EndPointExtS0, port.Module(), port.PortIndex(), i);
            // With length 2, "123" becomes "12". The size test matters because resize() would pad
            // a shorter number with null characters.
            if (auto *ep = all::Find<CData_EndPointExtS0>(*m_pLstEndPoint, id))
                if (ep->sMsnExt.size() > len)
                    ep->sMsnExt.resize(len);
        }
    });
    return 1;
}
