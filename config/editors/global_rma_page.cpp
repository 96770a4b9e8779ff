/*
 * Carries the remote maintenance settings between the global record and the page and ties the
 * always-active switch to the external numbers. Load() fills the fields, the enabled state and the
 * list of service numbers, and UpdateAllways() follows later changes of a number. Save() makes its
 * checks before the first write, then hands the old and new service number to the passes.
 */
#include "config/editors/global_rma_page.h"

#include "config/editors/configuration_passes.h"
#include "data/cdata_types.h"
#include "data/properties.h"
#include "data/records/global.h"

namespace editors {

const std::vector<std::string> &GlobalRmaPageLogic::RmaTypeItems()
{
    static const std::vector<std::string> items{
        "keine", "Konfiguration", "Konfiguration eingeschränkt", "alle Dienste", "Download",
        "Wartung und Diagnose", "Gebührenverarbeitung", "LCR",
    };
    return items;
}

GlobalRmaPageLogic::GlobalRmaPageLogic(CData_Global &global, ConfigurationPasses &passes)
    : m_global(&global), m_passes(passes)
{
}

void GlobalRmaPageLogic::Load(const Properties &props)
{
    m_iRmaType = m_global->eRmaType;
    m_sHour = std::to_string(m_global->iRmaTimerHour);
    m_sMinute = std::to_string(m_global->iRmaTimerMinute);
    m_sMsnExt[0] = m_global->sRmaMsnExt;
    m_sMsnExt[1] = m_global->sRmaMsnExt1;
    m_sMsnExt[2] = m_global->sRmaMsnExt2;
    m_fAllways = m_global->fRmaAllways;
    m_sSvcMsnInt = m_global->sSvcMsnInt;

    m_state.Enable({3130, 3132, 3131}, props.m_fSvcMsnInt != 0);
    // Uses the current service number, so m_sSvcMsnInt has to be filled before.
    m_serviceNumbers = m_passes.FreeInternalNumbers(m_sSvcMsnInt);
    const bool remote = props.m_fRemoteAccess != 0;
    m_state.Enable({3100}, remote);
    m_state.EnableRange(3103, 3111, remote);
    m_state.EnableRange(3120, 3122, remote);
    // The second and third number need their own capability on top of remote access.
    m_state.EnableRange(3123, 3126, remote && props.m_fRmaMsnExt23);
    // Kept as a member because UpdateAllways() also runs later, without props.
    m_allwaysOffered = props.m_fRmaAllways != 0;
    UpdateAllways();
}

void GlobalRmaPageLogic::UpdateAllways()
{
    const bool anyNumber = !m_sMsnExt[0].empty() || !m_sMsnExt[1].empty() || !m_sMsnExt[2].empty();
    const bool enabled = m_allwaysOffered && anyNumber;
    m_state.Enable({3127}, enabled);
    // Clearing the value, not just disabling the box, makes Save() store 0 once no number is left.
    if (!enabled)
        m_fAllways = 0;
}

std::optional<SaveError> GlobalRmaPageLogic::Save()
{
    constexpr int kMsnIds[3] = {3122, 3124, 3126};
    for (int i = 0; i < 3; ++i)
        if (auto message = CheckText(m_sMsnExt[i], 20, true); !message.empty())
            return SaveError{kMsnIds[i], message};
    if (auto message = CheckNumber(m_sHour, 2); !message.empty())
        return SaveError{3107, message};
    if (auto message = CheckNumber(m_sMinute, 2); !message.empty())
        return SaveError{3110, message};
    if (auto message = CheckText(m_sSvcMsnInt, 3, false); !message.empty())
        return SaveError{3131, message};

    // Copied before the record is overwritten, because Update_MsnInt() needs both numbers.
    const std::string oldService = m_global->sSvcMsnInt;
    if (m_iRmaType >= 0)
        m_global->eRmaType = m_iRmaType;
    int hour = 0, minute = 0;
    CData_Types::StrToInt(&hour, m_sHour, 0, 99);
    CData_Types::StrToInt(&minute, m_sMinute, 0, 99);
    // Two digits let 75 through the check, so the hour is brought into 0 to 23 and the minute into
    // 0 to 59.
    m_global->iRmaTimerHour = CData_Types::Range(hour, 23, 0);
    m_global->iRmaTimerMinute = CData_Types::Range(minute, 59, 0);
    m_global->sRmaMsnExt = m_sMsnExt[0];
    m_global->sRmaMsnExt1 = m_sMsnExt[1];
    m_global->sRmaMsnExt2 = m_sMsnExt[2];
    m_global->fRmaAllways = m_fAllways;
    m_global->sSvcMsnInt = m_sSvcMsnInt;
    m_passes.Update_MsnInt(oldService, m_global->sSvcMsnInt);
    return std::nullopt;
}

} // namespace editors
