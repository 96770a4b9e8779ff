#pragma once
// A direct-call entry (CDlg_DirectCall): an internal number that calls its target
// without dialling. A used entry needs both numbers.

#include <optional>
#include <string>

#include "config/editor/combo_fill.h"
#include "config/editors/page_state.h"

class CData_All;
class CData_DirectCall;

namespace dialogs {

class DirectCallLogic {
public:
    enum Control : int { kActiv = 100, kMsnInt, kMsnExt };

    DirectCallLogic(CData_All &data, CData_DirectCall &entry);

    void Load();
    // The values go into the record even when OK is then refused.
    std::optional<editors::SaveError> Save();

    int m_fActiv = 0;
    ComboContent m_msnInt;
    std::string m_sMsnExt;

private:
    CData_All &m_data;
    CData_DirectCall &m_entry;
};

} // namespace dialogs
