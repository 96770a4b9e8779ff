#pragma once
// The display texts shown before they are sent (CDlg_LstData_Display): their count and
// one row per text, read only, as a list page shows a list.

#include <cstdint>
#include <string>
#include <vector>

#include "config/lists/list_page_logic.h"

namespace dialogs {

class DisplayListLogic {
public:
    DisplayListLogic(CData_All &data, std::uint32_t id);

    // True when the id names a list (bit 31) and the configuration has it.
    bool GetObject();
    // InitColumns and MoveDialog(2): nothing when the list is missing.
    void Load();

    std::vector<editors::ListColumn> columns;
    std::string count;
    std::vector<editors::ListRow> rows;

private:
    lists::ListPageLogic m_page;
};

} // namespace dialogs
