// The unattended import of a short description of the installation: external numbers,
// access kind, analog terminals and outgoing numbers, from the INI section "Tk-Anlage".

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "data/all/cdata_all.h"
#include "data/all/pass_helpers.h"
#include "data/cdata_types.h"
#include "data/edition_context.h"
#include "data/records/end_point_int.h"
#include "data/records/end_points.h"
#include "data/records/ports.h"
#include "data/records/tln_lst.h"
#include "platform/ini.h"
#include "platform/profile.h"

namespace {

constexpr const char *kSection = "Tk-Anlage";
constexpr std::size_t kValueBuffer = 100; // the profile reader's buffer, terminator included

std::string KeyFor(const char *format, int n)
{
    char key[32];
    std::snprintf(key, sizeof key, format, n);
    return key;
}

// A value as the profile reader gives it into the buffer: empty when missing.
std::string Value(const platform::IniDocument &description, const std::string &key)
{
    // A missing key and an empty value look the same to the callers. Longer values are cut to 99
    // characters.
    std::string value = description.value(kSection, key).value_or(std::string());
    if (value.size() > kValueBuffer - 1)
        value.resize(kValueBuffer - 1);
    return value;
}

// The terminal kind a type name stands for; -1 when unknown.
int AnalogType(const std::string &name)
{
    // Names must match exactly, including case. The numbers are stored as they are in ePortAbType.
    static const std::pair<const char *, int> kTypes[] = {
        {"Telephone", 1}, {"AnsweringDevice", 3}, {"Modem", 4}, {"Fax", 2}, {"Combiport", 5}, {"Speaker", 10},
    };
    for (const auto &[text, kind] : kTypes)
        if (name == text)
            return kind;
    return -1;
}

// The outgoing number 1 to 10 a value names; 0 when none.
int OutgoingNumber(const std::string &value)
{
    // At most two characters, all digits, reach the conversion, so stoi can neither throw nor
    // overflow. "7" and "07" give 7, "10" gives 10, while "0", "11" and "1a" give 0.
    if (value.empty() || value.size() > 2)
        return 0;
    for (char c : value)
        if (c < '0' || c > '9')
            return 0;
    const int v = std::stoi(value);
    return v >= 1 && v <= 10 ? v : 0;
}

} // namespace

bool CData_All::MoveFileDau()
{
    Trace("MoveFileDau()");
    char name[CData_FileExRam::kMaxName + 1];
    CData::GetFileName(name, sizeof name);
    Trace(name);
    // A description that cannot be read must not empty the numbers and ports that the
    // unattended run would then send to the PABX.
    const platform::IniDocument description = platform::readProfile(name);
    if (!description.hasSection(kSection)) {
        Trace("MoveFileDau() No description!");
        return false;
    }
    // The import writes port kinds and numbers straight into the records, so Validate has to
    // follow it.
    ImportDau(description);
    Validate();
    return true;
}

void CData_All::ImportDau(const platform::IniDocument &description)
{
    const int mc = EditionContext::Current().props.m_iModulCount;

    all::ForEach<CData_EndPointExtS0>(*m_pLstEndPoint, [&](CData_EndPointExtS0 &ep) {
        // Keys count from 1 and sub-indexes from 0: sub-index 0 reads MSN1.
        if (ep.Module() == 0)
            CData_Types::StrToMsnExt(&ep.sMsnExt, Value(description, KeyFor("MSN%d", ep.SubIndex() + 1)));
    });

    // 0xFF means that no port is chosen yet. The first base-board S0 port of type 1 or 2 in id
    // order becomes the port of the outgoing numbers.
    int outPort = 0xFF;
    all::ForEach<CData_Port>(*m_pLstPort, [&](CData_Port &port) {
        if (!port.OnBaseBoard())
            return;
        if (dynamic_cast<CData_PortS0 *>(&port) && (port.ePortType == 1 || port.ePortType == 2)) {
            // The one CentralOffice value applies to each of these ports; a value other than PTMP
            // or PTP leaves the type alone.
            const std::string access = Value(description, "CentralOffice");
            if (access == "PTMP")
                port.ePortType = 1;
            else if (access == "PTP")
                port.ePortType = 2;
            if (outPort == 0xFF)
                outPort = port.PortIndex();
        } else if (auto *ab = dynamic_cast<CData_PortAb *>(&port)) {
            // The a/b ports are counted from port index mc: with mc at 2, port index 2 is ANALOG1
            // and 3 is ANALOG2.
            const int n = port.PortIndex() - mc + 1;
            // The test asks whether the value begins with 1. A missing key yields an empty string,
            // so it also sets type 0.
            if (Value(description, KeyFor("ANALOG%d", n)).rfind('1', 0) != 0)
                ab->ePortAbType = 0;
            const int kind = AnalogType(Value(description, KeyFor("AnalogType%d", n)));
            if (kind >= 0)
                ab->ePortAbType = kind;
        }
    });

    // Which base-board ports are a/b ports, looked up before the subscriber walk.
    std::array<int, 256> portKind{}; // 0 none, 1 S0, 2 a/b
    all::ForEach<CData_Port>(*m_pLstPort, [&](CData_Port &port) {
        if (port.OnBaseBoard())
            portKind[static_cast<std::size_t>(port.PortIndex())] = dynamic_cast<CData_PortAb *>(&port) ? 2 : 1;
    });
    std::array<std::vector<std::string>, 3> members;
    all::ForEach<CData_EndPointInt>(*m_pLstEndPointInt, [&](CData_EndPointInt &tln) {
        if (tln.Module() == 0) {
            // The key depends on the port: an a/b subscriber is numbered by its port, an S0
            // subscriber by its own sub-index. With mc at 2, an a/b subscriber on port index 3
            // reads AnalogMSN2_1.
            const int kind = portKind[static_cast<std::size_t>(tln.PortIndex())];
            std::string value;
            if (kind == 2)
                value = Value(description, KeyFor("AnalogMSN%d_1", tln.PortIndex() - mc + 1));
            else if (kind == 1)
                value = Value(description, KeyFor("ISDNMSN%d_1", tln.SubIndex() + 1));
            // A value that names no number from 1 to 10 leaves the subscriber's outgoing number
            // unchanged.
            if (const int v = OutgoingNumber(value)) {
                tln.uiOutPortIdSel = ObjectId::Make(ObjType::PortS0, 0, outPort, 0);
                tln.uiOutPortId[0] = ObjectId::Make(ObjType::EndPointExtS0, 0, outPort, v - 1);
            }
        }
        // The low byte of the outgoing number's id picks the group, so number 2, stored with index
        // 1, belongs to group 1. Subscribers outside the base board are grouped too, by the number
        // they already have. Sixteen is the room of two team variants with eight places each.
        const auto group = static_cast<std::size_t>(tln.uiOutPortId[0] & 0xFF);
        if (group < members.size() && !tln.sMsnInt.empty() && members[group].size() < 16)
            members[group].push_back(tln.sMsnInt);
    });

    // The first three external S0 end points in list order get the teams "00", "01" and "02",
    // matching the three groups.
    int mapped = 0;
    all::ForEach<CData_EndPointExtS0>(*m_pLstEndPoint, [&](CData_EndPointExtS0 &ep) {
        if (mapped >= 3)
            return;
        ep.eExtS0Map = 1;
        ep.sTeam = KeyFor("%02d", mapped++);
    });
    for (int t = 0; t < 3; ++t)
        for (int v = 0; v <= 1; ++v)
            if (auto *team = all::Find<CData_TlnLst>(*m_pLstTeam, ObjectId::Make(CData_TlnLst::kKindTeam, 0, t, v)))
                for (std::size_t m = 0; m < 8; ++m) {
                    // Variant 0 takes members 0 to 7 and variant 1 members 8 to 15. With ten
                    // members, variant 1 gets two and its other six places are emptied, so no
                    // earlier member remains.
                    const std::size_t at = static_cast<std::size_t>(8 * v) + m;
                    const auto &group = members[static_cast<std::size_t>(t)];
                    team->sMsnInt[m] = at < group.size() ? group[at] : std::string();
                }
}
