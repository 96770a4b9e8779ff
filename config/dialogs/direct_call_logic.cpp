/*
 * Load copies the entry into the fields and builds the list of internal numbers; Save takes them
 * back. Its refusals come in two kinds: a failed text check leaves the entry as it was, while a
 * missing number is reported after the entry has been written.
 */
#include "config/dialogs/direct_call_logic.h"

#include "config/dialogs/choice.h"
#include "data/records/number_records.h"

namespace dialogs {

namespace {
constexpr int kDirectCallMode = 3; // without the numbers of the other direct calls
constexpr const char *kBothNumbers = "Interne und Externe Rufnummer müssen vorhanden sein!";
} // namespace

DirectCallLogic::DirectCallLogic(CData_All &data, CData_DirectCall &entry) : m_data(data), m_entry(entry) {}

void DirectCallLogic::Load()
{
    m_fActiv = m_entry.fActiv;
    m_msnInt = ComboFillMsnInt(m_data, m_entry.sMsnInt, kDirectCallMode);
    m_sMsnExt = m_entry.sMsnExt;
}

std::optional<editors::SaveError> DirectCallLogic::Save()
{
    const std::string internal = ChoiceText(m_msnInt);
    if (std::string message = editors::CheckText(internal, 3, false); !message.empty())
        return editors::SaveError{kMsnInt, message};
    if (std::string message = editors::CheckText(m_sMsnExt, 20, true); !message.empty())
        return editors::SaveError{kMsnExt, message};
    m_entry.fActiv = m_fActiv;
    m_entry.sMsnInt = internal;
    m_entry.sMsnExt = m_sMsnExt;
    // An active entry with target "123" and no internal number is stored like that and then
    // refused here. An inactive one may stay half filled.
    if (m_fActiv && internal.empty())
        return editors::SaveError{kMsnInt, kBothNumbers};
    if (m_fActiv && m_sMsnExt.empty())
        return editors::SaveError{kMsnExt, kBothNumbers};
    return std::nullopt;
}

} // namespace dialogs
