#pragma once
// The phone book's number prefix dialog belongs to the port and number dialogs; they
// hand the phone-book page a way to run it here (a test hands in its own). It runs the
// dialog modally through the runner with no caption name and the lengths 0 to 24, and
// gives the request on OK, nothing on Cancel.

#include <functional>
#include <optional>

#include "config/editors/phonebook_page.h"

namespace ui {
class DialogRunner;
}

namespace lists {

using NumberPrefixDialog = std::function<std::optional<editors::PrefixRequest>(ui::DialogRunner &runner)>;

void SetNumberPrefixDialog(NumberPrefixDialog dialog);
// Empty while none was handed in.
const NumberPrefixDialog &GetNumberPrefixDialog();

} // namespace lists
