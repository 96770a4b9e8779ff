/*
 * Collects the settings for an operation on phone numbers and hands them out as a PrefixRequest,
 * without running it. Load builds the choice lists, and Save checks only the prefix and stores
 * nothing.
 */
#include "config/ports/msn_prefix_logic.h"

#include <cstdlib>

namespace editors {

MsnPrefixLogic::MsnPrefixLogic(int shortest, int longest) : m_shortest(shortest), m_longest(longest) {}

void MsnPrefixLogic::Load()
{
    m_lengths.clear();
    m_deleteCounts.clear();
    // A range of 0 to 24 gives 25 lengths, "0" to "24", but 24 delete counts, since deleting no
    // digits is not offered.
    for (int length = m_shortest; length <= m_longest; ++length) {
        m_lengths.push_back(std::to_string(length));
        if (length != 0)
            m_deleteCounts.push_back(std::to_string(length));
    }
    ApplyRules();
}

void MsnPrefixLogic::ApplyRules()
{
    // Operation 0 uses the prefix and both length limits, 1 only the prefix, 2 the delete count
    // and the lower limit. Each call sets all four controls, so the state needs no reset.
    m_state.Enable({kPrefix}, m_iOperation == 0 || m_iOperation == 1);
    m_state.Enable({kDeleteCount}, m_iOperation == 2);
    m_state.Enable({kLongerThan}, m_iOperation == 0 || m_iOperation == 2);
    m_state.Enable({kShorterThan}, m_iOperation == 0);
}

std::optional<SaveError> MsnPrefixLogic::Save()
{
    if (std::string message = CheckText(m_sPrefix, m_longest, false); !message.empty())
        return SaveError{kPrefix, message};
    return std::nullopt;
}

PrefixRequest MsnPrefixLogic::Request() const
{
    PrefixRequest request;
    request.operation = m_iOperation;
    request.prefix = m_sPrefix;
    // atoi returns 0 for an empty or non-numeric text; the defaults "1", "2" and "6" become 1, 2
    // and 6.
    request.deleteCount = std::atoi(m_sDeleteCount.c_str());
    request.longerThan = std::atoi(m_sLongerThan.c_str());
    request.shorterThan = std::atoi(m_sShorterThan.c_str());
    return request;
}

} // namespace editors
