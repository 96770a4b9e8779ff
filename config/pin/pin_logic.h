#pragma once
// What the two access-PIN dialogs check and store. Their fields start empty and never
// show a stored PIN; the typed PINs go into the global record and nowhere else (no
// trace, no message).

#include <optional>
#include <string>

class CData_Global;

namespace pin {

constexpr int kPinLength = 4;

// A refused OK: the message to show and the field (0, 1, 2 in the dialog's order)
// that gets the focus.
struct PinRefusal {
    int messageId = 0;
    std::string message; // UTF-8
    int field = 0;
};

class PinEnterLogic {
public:
    std::string pin;

    std::optional<PinRefusal> Check() const;
    // The typed PIN becomes the entered PIN; the field is emptied.
    void Save(CData_Global &global);
};

class PinChangeLogic {
public:
    enum Field { OldPin, NewPin, NewPinAgain };
    std::string oldPin;
    std::string newPin;
    std::string newPinAgain;

    std::optional<PinRefusal> Check() const;
    // The old PIN becomes the entered PIN, the new one the PIN to write; the fields
    // are emptied.
    void Save(CData_Global &global);
};

} // namespace pin
