/*
 * Translates between a picked row and the text or id that a record keeps. Both readers go through
 * Picked, so a selection outside the rows gives an empty text or no id.
 */
#include "config/dialogs/choice.h"

#include "data/object_id.h"
#include "ui/pabx_text.h"

namespace dialogs {

namespace {
bool Picked(const ComboContent &choice)
{
    return choice.selected >= 0 && choice.selected < static_cast<int>(choice.entries.size());
}
} // namespace

std::string ChoiceText(const ComboContent &choice)
{
    return Picked(choice) ? ui::PabxBytes(choice.entries[choice.selected].text) : std::string();
}

std::uint32_t ChoiceId(const ComboContent &choice)
{
    // An empty row with data -1 also comes out as 0xFFFFFFFF, the same as no pick.
    return Picked(choice) ? static_cast<std::uint32_t>(choice.entries[choice.selected].data) : ObjectId::kNone;
}

void PickId(ComboContent &choice, std::uint32_t id)
{
    choice.selected = -1;
    if (id == ObjectId::kNone)
        return;
    // The id is widened without a sign, so one with bit 31 set is compared as a positive number.
    for (std::size_t i = 0; i < choice.entries.size(); ++i)
        if (choice.entries[i].data == static_cast<qint64>(id)) {
            choice.selected = static_cast<int>(i);
            return;
        }
}

void PickText(ComboContent &choice, const std::string &text)
{
    choice.selected = SelectStringIndex(choice.entries, ui::QtText(text));
}

} // namespace dialogs
