#include "config/dialogs/int_field.h"

namespace dialogs {

std::optional<editors::SaveError> ReadInt(const std::string &text, int maxChars, int minimum, int maximum,
                                          int controlId, int &value)
{
    if (text.empty())
        return editors::SaveError{controlId, "Geben Sie eine ganze Zahl ein."};
    // The framework's digit, length and range checks, with its messages.
    if (std::string message = editors::CheckNumberRange(text, maxChars, minimum, maximum); !message.empty())
        return editors::SaveError{controlId, message};
    value = std::stoi(text);
    return std::nullopt;
}

} // namespace dialogs
