#pragma once
// Control tables put together from parts: the eight numbered controls ("1" to "8") of a
// member column, joined to the rows around them, so each dialog names them once.

#include <array>
#include <cstddef>

#include "config/editors/control_form.h"

namespace dialogs {

inline constexpr const char *kMemberNumbers[8] = {"1", "2", "3", "4", "5", "6", "7", "8"};

// Eight controls of one kind, ids firstId to firstId + 7, captioned "1" to "8".
constexpr std::array<editors::ControlEntry, 8> NumberedControls(int firstId, editors::ControlKind kind)
{
    std::array<editors::ControlEntry, 8> controls{};
    for (int i = 0; i < 8; ++i)
        controls[i] = {firstId + i, kind, kMemberNumbers[i]};
    return controls;
}

template <std::size_t N, std::size_t M>
constexpr std::array<editors::ControlEntry, N + M> JoinControls(const std::array<editors::ControlEntry, N> &first,
                                                            const std::array<editors::ControlEntry, M> &second)
{
    std::array<editors::ControlEntry, N + M> joined{};
    for (std::size_t i = 0; i < N; ++i)
        joined[i] = first[i];
    for (std::size_t i = 0; i < M; ++i)
        joined[N + i] = second[i];
    return joined;
}

template <std::size_t N, std::size_t M, class... Rest>
constexpr auto JoinControls(const std::array<editors::ControlEntry, N> &first,
                         const std::array<editors::ControlEntry, M> &second, const Rest &...rest)
    requires(sizeof...(Rest) > 0)
{
    return JoinControls(JoinControls(first, second), rest...);
}

} // namespace dialogs
