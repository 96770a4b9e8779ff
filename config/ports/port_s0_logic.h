#pragma once
// The S0 port dialog (template 752, "Anschluß für ISDN"): the port's side (external or
// internal), its access kind, cable, default internal number and point-to-point
// settings. After OK the port passes run and a mode change refills the port's numbers.

#include <cstdint>
#include <optional>
#include <string>

#include "config/editors/page_state.h"

class CData_All;
class CData_PortS0;
struct Properties;

namespace editors {

class ConfigurationPasses;

class PortS0Logic {
public:
    enum Control : int {
        kCableBox = 7520, // "ISDN intern"
        kLongCable = 7521,
        kShortCable = 7522,
        kSideBox = 7523, // "Amt/Teilnehmer"
        kExtern = 7524,
        kIntern = 7525,
        kAccessBox = 7526, // "Anschlußkonfiguration"
        kMultiDevice = 7527,
        kSystemAccess = 7528,
        kPpBox = 7529, // "Anlagenanschluß"
        kPpLen = 7530,
        kDefaultBox = 7531, // "Default Rufnummer"
        kMsnIntDef = 7532,
        kDialDirect = 7533,
        kWarning = 7534,
    };
    static constexpr int kDialDirectLength = 3;

    // Keeps the port's mode and direct-dial length as they are now, for the refill on OK.
    PortS0Logic(CData_All &data, std::uint32_t id, ConfigurationPasses &passes);

    // MoveDialog(2), the fixed side, then the rules.
    void Load(const Properties &caps);
    // "Amt (extern)" / "Teilnehmer (intern)" or the access buttons were clicked (the
    // members hold the controls' values).
    void OnSideClicked();
    void OnAccessClicked();
    // Checks, MoveDialog(0), the passes and the refill of the numbers.
    std::optional<SaveError> Save();

    const PageState &State() const { return m_state; }
    // The direct-dial lengths the list offers.
    static constexpr const char *kPpLengths[4] = {"0", "1", "2", "3"};

    int m_iCable = -1;  // 0 "Erweiterter S0 Bus intern", 1 "S0 Bus intern"
    int m_iSide = -1;   // 0 extern, 1 intern
    int m_iAccess = -1; // 0 "Mehrgeräteanschluß", 1 "Anlagenanschluß"
    std::string m_sPpLen;
    std::string m_sMsnIntDef;
    std::string m_sMsnDialDirect;

private:
    CData_PortS0 *Port();
    void ApplyRules();

    CData_All &m_data;
    std::uint32_t m_id;
    ConfigurationPasses &m_passes;
    PageState m_state;
    bool m_dialDirectOut = true;
    int m_oldType = 0;
    int m_oldPpLen = 0;
};

} // namespace editors
