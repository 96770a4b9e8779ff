/*
 * Turns a filled combo box's content into parallel lists of texts and ids, and finds entries by
 * id.
 */
#include "config/subscriber/combo_choice.h"

#include <algorithm>

#include "config/editor/combo_fill.h"
#include "ui/pabx_text.h"

namespace subscriber {

ComboChoice ComboChoice::From(const ComboContent &content)
{
    ComboChoice choice;
    for (const ComboEntry &entry : content.entries) {
        choice.texts.push_back(ui::PabxBytes(entry.text));
        // Data of -1 becomes 0xFFFFFFFF, which is kNone, so Select refuses such an entry.
        choice.ids.push_back(static_cast<std::uint32_t>(entry.data));
    }
    choice.selected = content.selected;
    return choice;
}

bool ComboChoice::Holds(std::uint32_t id) const
{
    return id != kNone && std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool ComboChoice::Select(std::uint32_t id)
{
    if (!Holds(id))
        return false;
    selected = static_cast<int>(std::find(ids.begin(), ids.end(), id) - ids.begin());
    return true;
}

std::uint32_t ComboChoice::SelectedId() const
{
    // From copies the selection unchecked, so an index outside the list counts as no choice.
    if (selected < 0 || selected >= static_cast<int>(ids.size()))
        return kNone;
    return ids[static_cast<std::size_t>(selected)];
}

} // namespace subscriber
