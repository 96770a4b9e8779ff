#pragma once
// A choice list as a dialog's logic keeps it: the rows the combo helpers worked out and
// the row picked. The widget shows the rows and binds the picked row, so the picking
// rules run without a window.

#include <cstdint>
#include <string>

#include "config/editor/combo_fill.h"

namespace dialogs {

// The picked row's text as PABX bytes; empty when none is picked.
std::string ChoiceText(const ComboContent &choice);
// The picked row's item data as an object id; 0xFFFFFFFF (none) when no row is picked.
std::uint32_t ChoiceId(const ComboContent &choice);
// Picks the row that carries `id`; none for 0xFFFFFFFF or an id no row carries.
void PickId(ComboContent &choice, std::uint32_t id);
// Picks the row that the combo box's search finds for `text` (a PABX text).
void PickText(ComboContent &choice, const std::string &text);

} // namespace dialogs
