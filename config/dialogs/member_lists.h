#pragma once
// The eight member lists of a team or a signal input. Each offers the internal numbers;
// when one gets the focus and the PABX has the signal-input feature, it offers no
// number that another of the eight already holds, so a number is a member only once.

#include <array>
#include <string>

#include "config/editor/combo_fill.h"

class CData_All;

namespace dialogs {

class MemberLists {
public:
    static constexpr int kCount = 8;

    // Fills every list with the internal numbers, each with its member picked.
    void Load(CData_All &data, const std::array<std::string, kCount> &members);
    // List `index` got the focus: with `exclusive` it is filled again without the
    // numbers the other seven hold, its own number picked again.
    void Refill(CData_All &data, int index, bool exclusive);
    void Store(std::array<std::string, kCount> &members) const;

    std::array<ComboContent, kCount> lists;
};

} // namespace dialogs
