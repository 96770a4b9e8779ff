/*
 * Moves one subscriber's numbers between its record and the values a page shows. Load fills the
 * choices, marks the stored ones and derives which controls are enabled or visible; Save checks
 * the group, writes the record and then hands the old and the new internal number to the passes.
 * The record is looked up by id on each use and no pointer to it is kept, so with a missing record
 * Save writes nothing and runs no pass.
 */
#include "config/subscriber/numbers_logic.h"

#include <algorithm>
#include <utility>

#include "config/editors/configuration_passes.h"
#include "config/subscriber/int_tln_controls.h"
#include "config/editor/combo_fill.h"
#include "data/all/cdata_all.h"
#include "data/properties.h"
#include "data/records/end_point_int.h"

namespace subscriber {

namespace {
constexpr int kGroupDigits = 2;
constexpr int kDerivatWithThreeDigitHint = 2;
} // namespace

std::string GroupNumber(const std::string &typed)
{
    if (typed.size() >= 2)
        return typed;
    return std::string(2 - typed.size(), '0') + typed;
}

IntTlnNumbersLogic::IntTlnNumbersLogic(CData_All &data, std::uint32_t id, editors::ConfigurationPasses &passes)
    : m_data(data), m_id(id), m_passes(passes)
{
}

CData_EndPointInt *IntTlnNumbersLogic::Record() const
{
    return dynamic_cast<CData_EndPointInt *>(m_data.GetData(m_id));
}

void IntTlnNumbersLogic::Load(const Properties &props)
{
    const CData_EndPointInt *record = Record();
    const std::string number = record ? record->sMsnInt : std::string();
    if (record)
        m_sGrp = record->sGrp;
    m_msnIntItems = m_passes.FreeInternalNumbers(number);
    // A number the list does not spell as the record does shows no entry, so that OK
    // cannot empty or change it unasked.
    const auto current = std::find(m_msnIntItems.begin(), m_msnIntItems.end(), number);
    // With the list "", "20", "21" and the stored number "21" this gives 2; a number not in the
    // list gives -1, and Save then leaves the stored one alone.
    m_iMsnInt = current == m_msnIntItems.end() ? -1 : static_cast<int>(current - m_msnIntItems.begin());
    FillOutgoing(record);
    ApplyRules(props);
}

// One row per external port, in list order, each offering that port's numbers; a
// stored number shows in the first row that offers it.
void IntTlnNumbersLogic::FillOutgoing(const CData_EndPointInt *record)
{
    m_outPort = ComboChoice::From(ComboFillPortExt(m_data));
    m_rows = 0;
    // Entry 0 is the empty one, so entry 1 fills row 0; ports after the sixth get no row.
    for (std::size_t entry = 1; entry < m_outPort.ids.size() && m_rows < kRows; ++entry, ++m_rows) {
        m_rowLabels[m_rows] = m_outPort.texts[entry];
        m_outNumbers[m_rows] =
            ComboChoice::From(ComboFillPortMsnExt(m_data, m_outPort.ids[entry]).value_or(ComboContent{}));
    }
    // Load runs again whenever the page is shown, so rows left from an earlier, longer port list
    // have to be emptied.
    for (int row = m_rows; row < kRows; ++row)
        m_outNumbers[row] = ComboChoice{};
    if (!record)
        return;
    m_outPort.Select(record->uiOutPortIdSel);
    for (std::uint32_t stored : record->uiOutPortId)
        for (int row = 0; row < m_rows; ++row)
            if (m_outNumbers[row].Select(stored))
                break;
}

void IntTlnNumbersLogic::ApplyRules(const Properties &props)
{
    m_port = PortOf(m_data, m_id, props);
    // The music-on-hold input has no number to give.
    const bool mohInput = m_port.mohPort && m_passes.IsMohActive();
    m_state.Enable({ctl::kMsnIntGroup, ctl::kMsnIntLabel}, !mohInput);
    // A door intercom with m_fMsnInt9 set loses only the choice itself; the group box and label
    // around it stay enabled.
    m_state.Enable({ctl::kMsnInt}, !mohInput && !(m_port.doorIntercom && props.m_fMsnInt9));
    m_state.Show({ctl::kHintThreeDigits}, props.m_iDerivat == kDerivatWithThreeDigitHint);
    m_state.Enable({ctl::kGroupGroup, ctl::kGroupLabel, ctl::kGroup}, !m_port.doorIntercom);
    for (int row = 0; row < kRows; ++row)
        m_state.Show({ctl::OutNumberLabel(row), ctl::OutNumberCombo(row)}, row < m_rows);
}

std::optional<editors::SaveError> IntTlnNumbersLogic::Save()
{
    // Has to come before the first write, so that a refused group leaves the record as it was.
    if (std::string message = editors::CheckText(m_sGrp, kGroupDigits, true); !message.empty())
        return editors::SaveError{ctl::kGroup, std::move(message)};
    CData_EndPointInt *record = Record();
    if (!record)
        return std::nullopt;
    // Copied before the record is overwritten, since the pass needs both numbers.
    const std::string oldNumber = record->sMsnInt;
    if (m_iMsnInt >= 0 && m_iMsnInt < static_cast<int>(m_msnIntItems.size()))
        record->sMsnInt = m_msnIntItems[static_cast<std::size_t>(m_iMsnInt)];
    record->sGrp = GroupNumber(m_sGrp);
    record->uiOutPortIdSel = m_outPort.SelectedId();
    // Rows without a port are stored as kNone, which also clears what an earlier save left there.
    for (int row = 0; row < kRows; ++row)
        record->uiOutPortId[row] = row < m_rows ? m_outNumbers[row].SelectedId() : ComboChoice::kNone;
    const std::string newNumber = record->sMsnInt;
    // Runs even when the number has not changed, then with the same text twice.
    m_passes.Update_MsnInt(oldNumber, newNumber);
    m_passes.Update_MsnIntDef();
    return std::nullopt;
}

} // namespace subscriber
