#include "config/dialogs/member_lists.h"

#include <algorithm>

#include "config/dialogs/choice.h"
#include "ui/pabx_text.h"

namespace dialogs {

namespace {
constexpr int kMemberMode = 1; // the numbers that take calls
} // namespace

void MemberLists::Load(CData_All &data, const std::array<std::string, kCount> &members)
{
    for (int i = 0; i < kCount; ++i)
        lists[i] = ComboFillMsnInt(data, members[i], kMemberMode);
}

void MemberLists::Refill(CData_All &data, int index, bool exclusive)
{
    if (!exclusive || index < 0 || index >= kCount)
        return;
    const std::string own = ChoiceText(lists[index]);
    ComboContent fresh = ComboFillMsnInt(data, own, kMemberMode);
    for (int other = 0; other < kCount; ++other) {
        const QString taken = ui::QtText(ChoiceText(lists[other]));
        // A number held twice (an old file) stays offered where it is picked, so the
        // search below cannot slip onto a longer number.
        if (other == index || taken.isEmpty() || taken == ui::QtText(own))
            continue;
        std::erase_if(fresh.entries, [&](const ComboEntry &entry) { return entry.text == taken; });
    }
    PickText(fresh, own);
    lists[index] = std::move(fresh);
}

void MemberLists::Store(std::array<std::string, kCount> &members) const
{
    for (int i = 0; i < kCount; ++i)
        members[i] = ChoiceText(lists[i]);
}

} // namespace dialogs
