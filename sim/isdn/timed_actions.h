#pragma once
// Actions due at a time of the exchange's clock, run in order of time, then of scheduling.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace sim::isdn {

class TimedActions {
public:
    void at(std::int64_t dueUs, std::function<void()> action)
    {
        m_actions.emplace(std::pair(dueUs, m_next++), std::move(action));
    }

    // Runs every action due by nowUs, also those that running ones schedule for then.
    void runDue(std::int64_t nowUs)
    {
        while (!m_actions.empty() && m_actions.begin()->first.first <= nowUs) {
            auto action = std::move(m_actions.begin()->second);
            m_actions.erase(m_actions.begin());
            action();
        }
    }

    std::optional<std::int64_t> nextDueUs() const
    {
        if (m_actions.empty())
            return std::nullopt;
        return m_actions.begin()->first.first;
    }

private:
    std::map<std::pair<std::int64_t, std::uint64_t>, std::function<void()>> m_actions;
    std::uint64_t m_next = 0;
};

} // namespace sim::isdn
