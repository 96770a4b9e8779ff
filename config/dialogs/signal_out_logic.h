#pragma once
// A switch contact (CDlg_SignalOut): what it drives (a switch, a report output linked
// to a signal input, an announcement, a second bell of an internal subscriber, a central
// bell on an external number or a door-intercom bell) and for how long.

#include <optional>
#include <string>

#include "config/editor/combo_fill.h"
#include "config/editors/page_state.h"
#include "data/properties.h"

class CData_All;
class CData_SignalOut;

namespace dialogs {

class SignalOutLogic {
public:
    enum Control : int {
        kVariantBox = 100, kNone, kSwitch, kReport, kAnnounce, kSecondBell, kCentralBell, kTfeBell,
        kDurationBox = 110, kTimerSwitch,
        kReportBox = 120, kSignalIn,
        kInternBox = 130, kMsnInt,
        kExternBox = 140, kMsnExt,
        kTfeBox = 150, kTfeList,
    };
    enum Variant : int { kVariantNone, kVariantSwitch, kVariantReport, kVariantAnnounce, kVariantSecondBell,
                         kVariantCentralBell, kVariantTfeBell };

    SignalOutLogic(CData_All &data, CData_SignalOut &contact);

    void Load(const Properties &props);
    // One of the seven assignment buttons was clicked.
    void UpdateRules();
    // MoveDialog(0), then the signal input chosen under "Meldeeingang" is linked.
    std::optional<editors::SaveError> Save();

    const editors::PageState &State() const { return m_state; }

    int m_eSignalOutVariant = 0;
    std::string m_sTimerSwitch;
    ComboContent m_signalIn; // "", then "1" and "2" for the active door intercoms
    ComboContent m_msnInt;
    ComboContent m_msnExt;
    ComboContent m_tfeList;

private:
    int ContactIndex() const;

    CData_All &m_data;
    CData_SignalOut &m_contact;
    editors::PageState m_state;
};

} // namespace dialogs
