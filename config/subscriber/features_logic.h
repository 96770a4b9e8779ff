#pragma once
// The features page of the internal subscriber sheet (template 771 "Leistungsmerkmale"):
// the subscriber's rights and features, its trunk access, where call forwarding and
// holding are done, and its charge account limit. Which features may be switched
// follows the capability table and the kind of port the subscriber is on.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "config/editors/page_state.h"
#include "config/subscriber/subscriber_port.h"

class CData_All;
class CData_EndPointInt;
struct Properties;

namespace subscriber {

class IntTlnFeaturesLogic {
public:
    // A check box of the page: its control and the member it shows; the record's flag
    // it copies as it stands, or null for the two checks that stand for a kind.
    struct Check {
        int control;
        int IntTlnFeaturesLogic::*member;
        int CData_EndPointInt::*flag;
    };
    static std::span<const Check> Checks();

    IntTlnFeaturesLogic(CData_All &data, std::uint32_t id);

    // MoveDialog(2), then the enable rules. Without the subscriber's record only the
    // rules run.
    void Load(const Properties &props);
    // A click on one of the trunk-access radios: the automatic-trunk rule again.
    void LineAccessClicked();
    // Checks the charge limit, then MoveDialog(0).
    std::optional<editors::SaveError> Save();

    const editors::PageState &State() const { return m_state; }

    // The controls' values, as the data exchange moves them.
    int m_fAutoExt = 0;
    int m_fDialPre = 0;
    int m_fKeyPad = 0;
    int m_fMsnFilter = 0;
    int m_fNoCallNrA = 0;
    int m_fNoCallNrB = 0;
    int m_fNoKnock = 0;
    int m_fPayInfo = 0;
    int m_fRemoteAccess = 0;
    int m_fTfeAccess = 0;
    int m_fVariantSwitch = 0;
    int m_fAnnounce = 0;
    int m_fIntercom = 0;
    int m_fEmergency = 0;  // 3432
    int m_fExtSig = 0;     // 3434
    int m_fLcr = 0;
    int m_fMsnShow = 0;
    int m_fPayLimit = 0;
    std::string m_sPayLimit;  // 3488
    int m_iLineAccess = -1;   // radios 3411-3415
    int m_iAws = -1;          // radios 3441, 3442
    int m_iHold = -1;         // radios 3444, 3445

private:
    CData_EndPointInt *Record() const;
    void ApplyAutoExtRule();

    CData_All &m_data;
    std::uint32_t m_id;
    SubscriberPort m_port;
    editors::PageState m_state;
};

} // namespace subscriber
