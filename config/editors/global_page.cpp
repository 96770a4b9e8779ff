/*
 * Holds the rules behind the global settings page, without any widgets. Load copies the
 * CData_Global record into members and applies the show and enable rules to m_state. Save checks
 * the texts, writes the members back and then runs the number passes over the configuration.
 */
#include "config/editors/global_page.h"

#include <algorithm>

#include "config/editors/configuration_passes.h"
#include "data/cdata_types.h"
#include "data/properties.h"
#include "data/records/global.h"

namespace editors {

namespace {
constexpr int kPinExtLength = 6;

// Maps a single digit to its row: "0" gives 1 and "9" gives 10. Anything else, an empty text
// included, gives row 0.
int DialPreIndex(const std::string &dialPre)
{
    if (dialPre.size() == 1 && dialPre[0] >= '0' && dialPre[0] <= '9')
        return 1 + (dialPre[0] - '0');
    return 0;
}

// Reverses DialPreIndex: row 1 gives "0", and rows outside 1..10 give an empty text.
std::string DialPreText(int index)
{
    if (index >= 1 && index <= 10)
        return std::string(1, static_cast<char>('0' + index - 1));
    return {};
}

// A timer of 0 seconds would switch the feature off in the PABX: it is stored as 1.
int TimerSeconds(const std::string &text)
{
    int seconds = 0;
    CData_Types::StrToInt(&seconds, text, 0, 99);
    return std::max(seconds, 1);
}
} // namespace

GlobalPageLogic::GlobalPageLogic(CData_Global &global, ConfigurationPasses &passes)
    : m_global(&global), m_passes(passes)
{
}

void GlobalPageLogic::Load(const Properties &props, std::int64_t nowMs)
{
    m_iMohSel = m_global->eMohSel;
    m_sDate = m_global->sDate;
    m_sTime = m_global->sTime;
    m_sVersion1 = m_global->sVers1 + "  " + m_global->sCountry;
    m_sVersion2 = m_global->sVers2;
    m_sTimerAws = std::to_string(m_global->iTimerAws);
    m_sTimerCall = std::to_string(m_global->iTimerCall);
    m_iDialPre = DialPreIndex(m_global->sDialPre);
    m_fFollowMeExt = m_global->fFollowMeExt;
    m_sPinExt = m_global->sPinExt;
    m_fPinMasterClr = m_global->fPinMasterClr;
    m_fPinExtClr = m_global->fPinExtClr;
    m_sMsnLocal = m_global->sMsnLocal;
    // Comes last because it replaces the record's date and time, copied above, with those of
    // `nowMs`; Save later writes these.
    ApplyRules(props, nowMs);
}

void GlobalPageLogic::ApplyRules(const Properties &props, std::int64_t nowMs)
{
    m_state.Show({3019}, false);
    m_state.EnableRange(3015, 3018, !m_passes.IsMohActive());
    UpdateDateTime(nowMs);
    m_state.Enable({3007, 3009, 3011, 3012}, false);
    m_state.Enable({3136, 3135}, props.m_fFollowMe != 0);
    m_state.Show({3001, 3002}, props.m_fDialPre != 0);
    m_state.Show({3040, 3041}, props.m_fMsnLocal != 0);
    const bool pinExt = props.m_fPinExt != 0;
    // The two sets of controls exclude each other, so exactly one is shown.
    m_state.Show({3031, 3032}, pinExt);
    m_state.Show({3030, 3034, 3033}, !pinExt);
    m_state.Enable({3031, 3032}, props.m_fPinOwnBlock != 0);
    m_state.ShowRange(3010, 3012, props.m_fPabxVersion != 0);
    m_state.Enable({3020}, props.m_fTimerAws || props.m_fTimerCall);
    m_state.EnableRange(3021, 3023, props.m_fTimerAws != 0);
    m_state.EnableRange(3024, 3026, props.m_fTimerCall != 0);
}

bool GlobalPageLogic::UpdateDateTime(std::int64_t nowMs)
{
    std::string date, time;
    CData_Types::DateToStr(nowMs, &date);
    CData_Types::TimeToStr(nowMs, &time);
    // The caller learns whether the displayed text differs and can skip a refresh when it does
    // not.
    const bool changed = date != m_sDate || time != m_sTime;
    m_sDate = date;
    m_sTime = time;
    return changed;
}

// All checks run before the first write, so a refusal leaves the record unchanged. The first
// failing entry decides which control is reported.
std::optional<SaveError> GlobalPageLogic::Save()
{
    const struct {
        int id;
        const std::string &text;
        int maxChars;
        bool number;
    } checks[] = {
        {3023, m_sTimerAws, 2, true},
        {3024, m_sTimerCall, 2, true},
        {3032, m_sPinExt, kPinExtLength, false},
        {3041, m_sMsnLocal, 10, false},
    };
    for (const auto &check : checks) {
        std::string message =
            check.number ? CheckNumber(check.text, check.maxChars) : CheckText(check.text, check.maxChars, true);
        if (!message.empty())
            return SaveError{check.id, std::move(message)};
    }

    // With no radio chosen the index is -1 and the record keeps its previous value.
    if (m_iMohSel >= 0)
        m_global->eMohSel = m_iMohSel;
    m_global->sDate = m_sDate;
    m_global->sTime = m_sTime;
    m_global->iTimerAws = TimerSeconds(m_sTimerAws);
    m_global->iTimerCall = TimerSeconds(m_sTimerCall);
    m_global->sDialPre = DialPreText(m_iDialPre);
    m_global->fFollowMeExt = m_fFollowMeExt;
    // Pads with leading zeros to six characters: "123" becomes "000123" and an empty PIN "000000".
    // The count is unsigned, so the PIN must not be longer than six.
    m_global->sPinExt = std::string(kPinExtLength - m_sPinExt.size(), '0') + m_sPinExt;
    m_global->fPinMasterClr = m_fPinMasterClr;
    m_global->fPinExtClr = m_fPinExtClr;
    m_global->sMsnLocal = m_sMsnLocal;

    // The passes run after the record has its new values.
    m_passes.Update_MsnInt();
    m_passes.Update_MsnIntDef();
    return std::nullopt;
}

} // namespace editors
