#pragma once
// The numbers page of the internal subscriber sheet (template 772 "Rufnummern"): the
// internal number, the group, the port for outgoing calls and, per external port, the
// external number the subscriber sends. Saving renames the old internal number in
// every list that held it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/editors/page_state.h"
#include "config/subscriber/combo_choice.h"
#include "config/subscriber/subscriber_port.h"

class CData_All;
class CData_EndPointInt;
struct Properties;

namespace editors {
class ConfigurationPasses;
}

namespace subscriber {

class IntTlnNumbersLogic {
public:
    static constexpr int kRows = 6; // "Amt1".."Amt6"

    IntTlnNumbersLogic(CData_All &data, std::uint32_t id, editors::ConfigurationPasses &passes);

    // MoveDialog(2), the choice lists and the rules.
    void Load(const Properties &props);
    // Checks the group, then MoveDialog(0), the outgoing choices and the number passes.
    std::optional<editors::SaveError> Save();

    const editors::PageState &State() const { return m_state; }
    // How many rows of outgoing numbers show: one per external port, six at most.
    int Rows() const { return m_rows; }

    // The controls' values, as the data exchange moves them.
    std::vector<std::string> m_msnIntItems; // 3452: an empty entry, then the free numbers
    int m_iMsnInt = -1;                     // 3452: the entry chosen; -1 keeps the number
    std::string m_sGrp;                     // 3457
    ComboChoice m_outPort;                  // 3461
    std::array<std::string, kRows> m_rowLabels;   // 3471, 3473, ... 3481
    std::array<ComboChoice, kRows> m_outNumbers;  // 3472, 3474, ... 3482

private:
    CData_EndPointInt *Record() const;
    void FillOutgoing(const CData_EndPointInt *record);
    void ApplyRules(const Properties &props);

    CData_All &m_data;
    std::uint32_t m_id;
    editors::ConfigurationPasses &m_passes;
    SubscriberPort m_port;
    int m_rows = 0;
    editors::PageState m_state;
};

// The stored group number: "" is "00", one digit d is "0d", two digits stand.
std::string GroupNumber(const std::string &typed);

} // namespace subscriber
