/*
 * Checks typed PINs for length and equality and moves them into the global record. Check changes
 * nothing and Save checks nothing, so a caller has to run Check first and call Save only when no
 * refusal comes back.
 */
#include "config/pin/pin_logic.h"

#include "data/records/global.h"

namespace pin {
namespace {

constexpr int kLengthMessageId = 498;
constexpr int kDifferMessageId = 499;

PinRefusal LengthRefusal(int field)
{
    return {kLengthMessageId, "PIN muß 4 stellig sein!", field};
}

bool HasPinLength(const std::string &text)
{
    return text.size() == static_cast<std::size_t>(kPinLength);
}

void Forget(std::string &text)
{
    // The characters are overwritten first, because clear() only sets the length to zero and may
    // leave them in the buffer.
    text.assign(text.size(), '\0');
    text.clear();
}

} // namespace

std::optional<PinRefusal> PinEnterLogic::Check() const
{
    if (!HasPinLength(pin))
        return LengthRefusal(0);
    return std::nullopt;
}

void PinEnterLogic::Save(CData_Global &global)
{
    global.m_sPinEntered = pin;
    Forget(pin);
}

std::optional<PinRefusal> PinChangeLogic::Check() const
{
    // The array follows the order of the Field enum, so the loop index also serves as the field
    // number in the refusal.
    const std::string *fields[] = {&oldPin, &newPin, &newPinAgain};
    for (int field = OldPin; field <= NewPinAgain; ++field)
        if (!HasPinLength(*fields[field]))
            return LengthRefusal(field);
    if (newPin != newPinAgain)
        return PinRefusal{kDifferMessageId, "Beide Eingaben für den neuen PIN müssen identisch sein!", NewPinAgain};
    return std::nullopt;
}

void PinChangeLogic::Save(CData_Global &global)
{
    global.m_sPinEntered = oldPin;
    global.m_sPinNew = newPin;
    Forget(oldPin);
    Forget(newPin);
    Forget(newPinAgain);
}

} // namespace pin
