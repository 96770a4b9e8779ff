#pragma once
// The list pages over the subscribers and the door intercoms: the internal subscribers
// with the port each is connected to, and the door-intercom lists with the signal
// inputs and switch contacts (a contact shows what it switches).

#include <string>

#include "config/lists/list_page_logic.h"

class CData_SignalOut;

namespace lists {

class IntTlnListLogic : public ListPageLogic {
public:
    using ListPageLogic::ListPageLogic;
    std::vector<editors::ListRow> Rows() override;
};

class TfeListLogic : public ListPageLogic {
public:
    using ListPageLogic::ListPageLogic;
    std::vector<editors::ListRow> Rows() override;
    // What a switch contact's third column shows behind its own text.
    std::string ContactTarget(const CData_SignalOut &contact);
};

// A door-intercom list's name without its last word; at least the first character stays.
std::string CutBehindLastBlank(const std::string &text);

} // namespace lists
