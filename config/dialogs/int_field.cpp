#include "config/dialogs/int_field.h"

namespace dialogs {

std::optional<editors::SaveError> ReadInt(const std::string &text, int maxChars, int minimum, int maximum,
                                          int controlId, int &value)
{
    if (text.empty())
        return editors::SaveError{controlId, "Geben Sie eine ganze Zahl ein."};
    if (std::string message = editors::CheckNumber(text, maxChars); !message.empty())
        return editors::SaveError{controlId, message};
    const int typed = std::stoi(text);
    if (typed < minimum || typed > maximum)
        return editors::SaveError{controlId, "Geben Sie eine ganze Zahl zwischen " + std::to_string(minimum) +
                                                 " und " + std::to_string(maximum) + " ein."};
    value = typed;
    return std::nullopt;
}

} // namespace dialogs
