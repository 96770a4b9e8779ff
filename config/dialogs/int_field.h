#pragma once
// An integer edit's data exchange: the framework's checks of a typed number, its
// characters and its range, with the framework's messages.

#include <optional>
#include <string>

#include "config/editors/page_state.h"

namespace dialogs {

// The typed text of `controlId` as a number of at most maxChars digits within
// minimum..maximum, or the refusal that keeps the dialog open.
std::optional<editors::SaveError> ReadInt(const std::string &text, int maxChars, int minimum, int maximum,
                                          int controlId, int &value);

} // namespace dialogs
