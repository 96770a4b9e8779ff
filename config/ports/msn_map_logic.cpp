/*
 * Edits where calls to one external number go. Load copies the assignment and facts about its port
 * into the members, ApplyRules derives the usable controls from the current choice, and Save
 * checks the texts and writes them back. The record is looked up by id each time; if it is
 * missing, Load returns early and Save writes nothing.
 */
#include "config/ports/msn_map_logic.h"

#include <cstdlib>

#include "data/all/cdata_all.h"
#include "data/object_id.h"
#include "data/records/end_points.h"
#include "data/records/ports.h"

namespace editors {

namespace {
constexpr int kSystemAccess = 2;
}

MsnMapLogic::MsnMapLogic(CData_All &data, std::uint32_t id) : m_data(data), m_id(id) {}

CData_EndPointExtS0 *MsnMapLogic::Assignment() const
{
    return dynamic_cast<CData_EndPointExtS0 *>(m_data.GetData(m_id));
}

void MsnMapLogic::Load()
{
    const CData_EndPointExtS0 *assignment = Assignment();
    if (!assignment)
        return;
    m_iMap = assignment->eExtS0Map;
    m_sTeam = assignment->sTeam;
    m_sMsnInt = assignment->sMsnInt;
    const auto *port = dynamic_cast<const CData_PortS0 *>(
        m_data.GetData(ObjectId::Make(ObjType::PortS0, ObjectId::IndexA(m_id), ObjectId::IndexB(m_id))));
    // With system number "4711" and extension "20" the text is "4711-20". Without a system number
    // it stays empty, even if an extension is stored.
    if (port && port->ePortType == kSystemAccess)
        m_sNumber = port->sPpMsnExt.empty() ? std::string() : port->sPpMsnExt + "-" + assignment->sMsnExt;
    else
        m_sNumber = assignment->sMsnExt;
    // Kept as a member because ApplyRules also runs on clicks, when the port is not looked up
    // again.
    m_mapChangeable = (port && port->iPpLen != 0) || assignment->fPmp;
    ApplyRules();
}

void MsnMapLogic::ApplyRules()
{
    m_state = PageState{};
    m_state.Enable({kMapBox, kAva, kTeam, kIntern}, m_mapChangeable);
    m_state.Enable({kTeamBox, kTeamList}, m_iMap == kMapTeam);
    m_state.Enable({kMsnInt}, m_iMap == kMapIntern);
    m_state.Enable({kDistributionBox, kDay, kNight}, m_iMap == kMapAva || m_iMap == kMapTeam);
}

std::optional<std::uint32_t> MsnMapLogic::DistributionId(int variant) const
{
    if (m_iMap == kMapAva)
        return ObjectId::Make(ObjType::TlnLstTeam, 0, 0, variant);
    // Only the low eight bits of the team number go into the id: "12" gives 12, "300" gives 44,
    // and an empty text gives 0.
    if (m_iMap == kMapTeam)
        return ObjectId::Make(ObjType::TlnLstTeamExt, 0, std::atoi(m_sTeam.c_str()) & 0xFF, variant);
    return std::nullopt;
}

std::string MsnMapLogic::DistributionCaption(std::uint32_t distributionId) const
{
    const CData *list = m_data.GetData(distributionId);
    return list ? list->GetColumnText(0) : std::string();
}

std::optional<SaveError> MsnMapLogic::Save()
{
    // Both texts are checked before the first write, so a refusal leaves the record unchanged.
    if (std::string message = CheckText(m_sTeam, kTeamLength, false); !message.empty())
        return SaveError{kTeamList, message};
    if (std::string message = CheckText(m_sMsnInt, kMsnIntLength, false); !message.empty())
        return SaveError{kMsnInt, message};
    CData_EndPointExtS0 *assignment = Assignment();
    if (!assignment)
        return std::nullopt;
    // The initial -1, meaning no choice, is stored as 0, the same value as kMapAva.
    assignment->eExtS0Map = m_iMap < 0 ? 0 : m_iMap;
    assignment->sTeam = m_sTeam;
    assignment->sMsnInt = m_sMsnInt;
    return std::nullopt;
}

} // namespace editors
