#pragma once
// The call forwarding of one external S0 number (CDlg_Aws): for which service and when
// its calls go to which number, or the cancelling of that. The configuration holds one
// such order; it names the number in its id and is sent, never read back.

#include <cstdint>
#include <optional>
#include <string>

#include "config/editors/page_state.h"

class CData_All;
class CData_Aws;

namespace dialogs {

class AwsLogic {
public:
    enum Control : int {
        kServiceBox = 100, kAllServices, // kAllServices + service for the nine services
        kTypeBox = 120, kImmediately, kAfterTime, kWhenBusy,
        kMsnExt = 130,
        kDelete = 140,
        kCompletePort = 150,
        kSend = 160,
    };

    AwsLogic(CData_All &data, CData_Aws &order);

    void Load();
    std::optional<editors::SaveError> Save();

    const editors::PageState &State() const { return m_state; }

    int m_eAwsService = 0;
    int m_eAwsType = 0;
    std::string m_sMsnExt;
    int m_fDelete = 0;
    int m_fCompletePort = 0;

private:
    // A point-to-point access forwards every number of its port.
    bool OnSystemAccess() const;

    CData_All &m_data;
    CData_Aws &m_order;
    editors::PageState m_state;
};

} // namespace dialogs
