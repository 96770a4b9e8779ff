/*
 * Moves the charge settings between the global record and the page's fields and shows or enables
 * controls by the given properties. Load() turns stored values into list and radio positions, and
 * Save() turns them back. Save() checks both texts before it writes anything, so an error leaves
 * the record as it was.
 */
#include "config/editors/global_pay_page.h"

#include <algorithm>

#include "data/cdata_types.h"
#include "data/properties.h"
#include "data/records/global.h"

namespace editors {

namespace {
// A stored value outside 0 to 9 is shown as the last entry: 255 becomes index 10, while 4 stays 4.
int MsnHideIndex(int value)
{
    return value >= 0 && value <= 9 ? value : GlobalPayPageLogic::kMsnHideAllIndex;
}

int MsnHideValue(int index)
{
    return index == GlobalPayPageLogic::kMsnHideAllIndex ? GlobalPayPageLogic::kMsnHideAllValue : index;
}
} // namespace

GlobalPayPageLogic::GlobalPayPageLogic(CData_Global &global) : m_global(&global) {}

void GlobalPayPageLogic::Load(const Properties &props)
{
    m_iPayRecordType = m_global->ePayRecordType;
    m_iMsnHideOut = MsnHideIndex(m_global->iPayRecordMsnHideOut);
    m_iMsnHideIn = MsnHideIndex(m_global->iPayRecordMsnHideIn);
    m_iPayRecordOut = m_global->ePayRecordOut;
    m_iIntS0Pay = m_global->eIntS0Pay;
    m_sPayFactMant = std::to_string(m_global->iPayFactMant);
    m_iPayFactExp = m_global->ePayFactExp;
    m_sPayStr = m_global->sPayStr;
    // The record counts from 1, the radios from 0: a stored 2 selects 3062, and a stored 0 gives
    // -1, no radio.
    m_iPayFreq = m_global->ePayFreq - 1;

    m_state.ShowRange(3050, 3053, props.m_fIntS0Pay != 0);
    m_state.ShowRange(3060, 3062, props.m_fPayFreq != 0);
    m_state.EnableRange(3070, 3072, props.m_fPayRecordType != 0);
    m_state.EnableRange(3090, 3094, props.m_fPayRecordOut != 0);
    m_state.EnableRange(3080, 3084, props.m_fPayRecordMsnHide != 0);
    m_state.EnableRange(3085, 3087, props.m_fPayFact != 0);
    m_state.Enable({3089, 3088}, props.m_fPayStr != 0);
}

std::optional<SaveError> GlobalPayPageLogic::Save()
{
    // The id in the error names the control whose text was refused.
    if (auto message = CheckNumber(m_sPayFactMant, 6); !message.empty())
        return SaveError{3086, message};
    if (auto message = CheckText(m_sPayStr, 6, false); !message.empty())
        return SaveError{3088, message};

    // -1 means that no radio is checked; the stored value then stays.
    if (m_iPayRecordType >= 0)
        m_global->ePayRecordType = m_iPayRecordType;
    m_global->iPayRecordMsnHideOut = MsnHideValue(m_iMsnHideOut);
    m_global->iPayRecordMsnHideIn = MsnHideValue(m_iMsnHideIn);
    if (m_iPayRecordOut >= 0)
        m_global->ePayRecordOut = m_iPayRecordOut;
    if (m_iIntS0Pay >= 0)
        m_global->eIntS0Pay = m_iIntS0Pay;
    int mantissa = 0;
    CData_Types::StrToInt(&mantissa, m_sPayFactMant, 0, 999999);
    m_global->iPayFactMant = std::max(mantissa, 1); // a factor of 0 would zero every charge
    if (m_iPayFactExp >= 0)
        m_global->ePayFactExp = m_iPayFactExp;
    // Only characters of the PABX's table go out; the converter drops the others.
    CData_Types::StrToPayStr(&m_global->sPayStr, m_sPayStr);
    if (m_iPayFreq >= 0)
        m_global->ePayFreq = m_iPayFreq + 1;
    return std::nullopt;
}

} // namespace editors
