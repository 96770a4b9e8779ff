/*
 * Turns an S0 port record into the values and enabled controls of its dialog and back. Load()
 * splits the stored port type into side and access, and the rules then grey what does not apply to
 * that pair; every click runs the same rules. Save() joins the pair into a port type again, runs
 * the port passes and refills the external numbers if the mode or the direct-dial length has
 * changed since the last save.
 */
#include "config/ports/port_s0_logic.h"

#include <cstdlib>

#include "config/editors/configuration_passes.h"
#include "config/ports/port_passes.h"
#include "data/all/cdata_all.h"
#include "data/properties.h"
#include "data/records/ports.h"

namespace editors {

namespace {
// ePortType of an S0 port.
enum Mode : int { kExtMultiDevice = 1, kExtSystem = 2, kIntMultiDevice = 3, kIntSystem = 4 };

bool ShowsWarning(int pabxType) { return pabxType == 6 || pabxType == 7 || pabxType == 8 || pabxType == 10; }

// How many of the ten assignments a direct-dial length numbers "0"...
int NumberedAssignments(int ppLen) { return ppLen == 0 ? 0 : ppLen == 1 ? 10 : 1; }
} // namespace

PortS0Logic::PortS0Logic(CData_All &data, std::uint32_t id, ConfigurationPasses &passes)
    : m_data(data), m_id(id), m_passes(passes)
{
    if (const CData_PortS0 *port = Port()) {
        m_oldType = port->ePortType;
        m_oldPpLen = port->iPpLen;
    }
}

CData_PortS0 *PortS0Logic::Port() { return dynamic_cast<CData_PortS0 *>(m_data.GetData(m_id)); }

void PortS0Logic::Load(const Properties &caps)
{
    m_dialDirectOut = caps.m_fS0DialDirectOut != 0;
    CData_PortS0 *port = Port();
    if (!port)
        return;
    m_iCable = port->fLongCabel ? 0 : 1;
    // An unknown type is shown as an external multi-device port, and Save() would write it as one.
    switch (port->ePortType) {
    case kExtSystem: m_iSide = 0, m_iAccess = 1; break;
    case kIntMultiDevice: m_iSide = 1, m_iAccess = 0; break;
    case kIntSystem: m_iSide = 1, m_iAccess = 1; break;
    default: m_iSide = 0, m_iAccess = 0; break;
    }
    m_sPpLen = std::to_string(port->iPpLen);
    m_sMsnIntDef = port->sMsnIntDef;
    m_sMsnDialDirect = port->sMsnDialDirect;

    const bool fixedExt = port->IsFixedExt();
    const bool fixedInt = port->IsFixedInt();
    // Starting from a fresh state keeps greyed controls of an earlier load from staying grey.
    m_state = PageState{};
    if (fixedExt || fixedInt) {
        m_state.Enable({kSideBox, kExtern, kIntern}, false);
        m_iSide = fixedExt ? 0 : 1;
    }
    m_state.Show({kWarning}, ShowsWarning(m_data.Modul().ePabxType));
    // Comes last because a fixed side may just have replaced m_iSide.
    ApplyRules();
}

void PortS0Logic::OnSideClicked() { ApplyRules(); }

void PortS0Logic::OnAccessClicked() { ApplyRules(); }

void PortS0Logic::ApplyRules()
{
    // An unset side (-1) counts as external.
    const bool external = m_iSide != 1;
    m_state.Enable({kAccessBox, kMultiDevice, kSystemAccess}, external);
    // An internal port is always a multi-device bus.
    if (!external)
        m_iAccess = 0;
    const bool system = m_iAccess == 1;
    m_state.Enable({kCableBox, kLongCable, kShortCable, kDefaultBox, kMsnIntDef}, !external && !system);
    m_state.Enable({kPpBox, kPpLen}, external && system);
    m_state.Enable({kDialDirect}, external && system && m_dialDirectOut);
}

std::optional<SaveError> PortS0Logic::Save()
{
    // Checked before the record is touched, so a refused save changes nothing.
    if (std::string message = CheckText(m_sMsnDialDirect, kDialDirectLength, false); !message.empty())
        return SaveError{kDialDirect, message};
    CData_PortS0 *port = Port();
    if (!port)
        return std::nullopt;
    port->fLongCabel = m_iCable == 0 ? 1 : 0;
    const bool external = m_iSide != 1;
    const bool system = m_iAccess == 1;
    port->ePortType = external ? (system ? kExtSystem : kExtMultiDevice) : (system ? kIntSystem : kIntMultiDevice);
    // No list entry chosen leaves the length as it was.
    if (!m_sPpLen.empty())
        port->iPpLen = std::atoi(m_sPpLen.c_str());
    port->sMsnIntDef = m_sMsnIntDef;
    port->sMsnDialDirect = m_sMsnDialDirect;
    const int type = port->ePortType;
    const int ppLen = port->iPpLen;

    // The passes need the new values in the record. The refill follows and compares with the
    // remembered ones: an external system port going from length 1 to 2 calls Update_MsnExt(m_id,
    // 1).
    RunPortPasses(m_passes);
    if (type == kExtMultiDevice && m_oldType != kExtMultiDevice)
        m_passes.Update_MsnExt(m_id, 0);
    // Only a point-to-point access gets numbered assignments: a multi-device access
    // keeps its numbers, whatever the (then unused) length says.
    if (type == kExtSystem && (m_oldType != kExtSystem || ppLen != m_oldPpLen))
        m_passes.Update_MsnExt(m_id, NumberedAssignments(ppLen));
    // A second save without changes then refills nothing.
    m_oldType = type;
    m_oldPpLen = ppLen;
    return std::nullopt;
}

} // namespace editors
