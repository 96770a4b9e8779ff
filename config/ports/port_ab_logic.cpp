/*
 * Translates an a/b port record into radio indexes and flags and back, and decides which controls
 * can be used. Load applies the type rules, which depend on the port and the capability table, and
 * then the option rules, which a type click runs again from the chosen index alone. Save writes
 * the port, sets up the subscriber if the port has just become voice mail, and runs the port
 * passes.
 */
#include "config/ports/port_ab_logic.h"

#include <algorithm>

#include "config/editors/configuration_passes.h"
#include "config/ports/port_passes.h"
#include "data/all/cdata_all.h"
#include "data/object_id.h"
#include "data/properties.h"
#include "data/records/end_point_int.h"
#include "data/records/ports.h"
#include "data/records/record_strings.h"

namespace editors {

namespace {
constexpr int kVoiceMailType = 11;
constexpr int kAnnounceType = 10;

// Works as a range test only while the three TFE indexes, 9 to 11, stay next to each other.
bool IsTfeIndex(int index) { return index >= PortAbLogic::kTfe123 && index <= PortAbLogic::kTfeDoorline; }
} // namespace

int PortAbLogic::TypeIndexOf(int portAbType)
{
    // Button order and stored values differ: stored type 10 is button 6, while stored type 6 is
    // button 8. An unknown type falls back to button 0.
    const auto it = std::find(kTypeValues.begin(), kTypeValues.end(), portAbType);
    return it == kTypeValues.end() ? 0 : static_cast<int>(it - kTypeValues.begin());
}

int PortAbLogic::TypeValueOf(int index) { return index >= 0 && index < kTypeCount ? kTypeValues[index] : 0; }

PortAbLogic::PortAbLogic(CData_All &data, std::uint32_t id, ConfigurationPasses &passes)
    : m_data(data), m_id(id), m_passes(passes)
{
    // Remembers the stored type so that Save can tell a change to voice mail from a port that
    // already had it.
    if (const CData_PortAb *port = Port())
        m_oldType = port->ePortAbType;
}

CData_PortAb *PortAbLogic::Port() { return dynamic_cast<CData_PortAb *>(m_data.GetData(m_id)); }

void PortAbLogic::Load(const Properties &caps)
{
    m_state = PageState{};
    // Set before the port lookup, so the caption is there even when the record is missing.
    m_tfe4WireText = records::Res(caps.m_iDerivat == 1 ? 249 : 248);
    CData_PortAb *port = Port();
    if (!port)
        return;
    m_iType = TypeIndexOf(port->ePortAbType);
    // The sense is reversed: a set flag is radio index 0, a cleared one index 1. Save turns it
    // back.
    m_iDial = port->fMfvDial ? 0 : 1;
    m_fPayInfo = port->fPayInfo;
    m_fCallerId = port->fCallerId;
    m_fLongFlash = port->fLongFlash;
    ApplyTypeRules(caps, *port);
    m_state.Show({kPayInfo}, caps.m_fAbPayInfo > 0);
    m_state.Show({kCallerId}, caps.m_fAbClip > 0);
    m_state.Show({kLongFlash}, caps.m_fAbLongFlash > 0);
    ApplyOptionRules();
}

void PortAbLogic::ApplyTypeRules(const Properties &caps, const CData_PortAb &port)
{
    const bool tfePort = port.IsTfePort();
    const bool mohPort = port.IsMohPort();
    // A TFE or MoH port loses the ordinary types only if the capability table marks that place as
    // fixed; otherwise it offers them next to its own type.
    const bool ordinary = !(tfePort && caps.m_fPortTfeFixed) && !(mohPort && caps.m_fPortMohFixed);
    // One announcement device per PABX.
    const bool announceFree = m_data.GetAnnounceCount() == 0 || port.ePortAbType == kAnnounceType;
    m_state.Enable({kFirstType + kMoh}, mohPort);
    m_state.Enable({kFirstType + kTfe123}, tfePort);
    m_state.Enable({kFirstType + kTfe4Wire}, tfePort && caps.m_fTfe4Wire);
    m_state.Enable({kFirstType + kTfeDoorline}, tfePort && caps.m_fTfeDoorline);
    m_state.EnableRange(kFirstType + kPhone, kFirstType + kCombined, ordinary);
    // A port already stored as the announcement device passes the announceFree test whatever the
    // count, so it can keep its type.
    m_state.Enable({kFirstType + kAnnounce}, ordinary && caps.m_fAbAnnounce && announceFree);
    m_state.Enable({kFirstType + kVoiceMail}, ordinary && caps.m_fAbVms);
}

void PortAbLogic::OnTypeClicked() { ApplyOptionRules(); }

void PortAbLogic::ApplyOptionRules()
{
    const bool off = m_iType == kOff || m_iType == kMoh;
    const bool voiceMail = m_iType == kVoiceMail;
    m_state.Enable({kDialBox, kMfv, kIwv}, !off && !voiceMail);
    // Voice mail forces these values, and the earlier ones are not kept: clicking another type
    // afterwards leaves them at 0.
    if (voiceMail) {
        m_iDial = 0;
        m_fPayInfo = 0;
        m_fCallerId = 0;
    }
    const bool options = !off && !voiceMail && !IsTfeIndex(m_iType) && m_iType != kAnnounce;
    m_state.Enable({kMoreBox, kPayInfo, kCallerId}, options);
    // Unlike the options above, long flash stays available for the announcement type.
    m_state.Enable({kLongFlash}, !off && !voiceMail && !IsTfeIndex(m_iType));
}

std::optional<SaveError> PortAbLogic::Save()
{
    CData_PortAb *port = Port();
    if (!port)
        return std::nullopt;
    port->ePortAbType = TypeValueOf(m_iType);
    port->fMfvDial = m_iDial == 0 ? 1 : 0;
    port->fPayInfo = m_fPayInfo;
    port->fCallerId = m_fCallerId;
    port->fLongFlash = m_fLongFlash;
    // Compares with the previous type, so it must run before m_oldType is updated. Saving voice
    // mail again does not set up the subscriber a second time.
    if (port->ePortAbType == kVoiceMailType && m_oldType != kVoiceMailType) {
        const std::uint32_t tln = ObjectId::Make(ObjType::EndPointInt, ObjectId::IndexA(m_id), ObjectId::IndexB(m_id));
        if (auto *subscriber = dynamic_cast<CData_EndPointInt *>(m_data.GetData(tln)))
            subscriber->SetVoiceMail();
    }
    m_oldType = port->ePortAbType;
    // Comes last, when the port and its subscriber already hold their new values.
    RunPortPasses(m_passes);
    return std::nullopt;
}

} // namespace editors
