#pragma once
// What a page's show and enable rules decide, control by control, so that the rules run
// and are tested without a window; the widget only copies the flags onto its controls.
// A control the rules never touched is visible and enabled, as a dialog template has it.

#include <initializer_list>
#include <map>
#include <string>

namespace editors {

class PageState {
public:
    void Show(std::initializer_list<int> ids, bool shown);
    void Enable(std::initializer_list<int> ids, bool enabled);
    // Every id from first to last, both included.
    void ShowRange(int first, int last, bool shown);
    void EnableRange(int first, int last, bool enabled);

    bool IsVisible(int id) const;
    bool IsEnabled(int id) const;

private:
    struct Flags {
        bool visible = true;
        bool enabled = true;
    };
    std::map<int, Flags> m_flags;
};

// A refused save: the control to return to and the framework's message for it.
struct SaveError {
    int controlId = 0;
    std::string message; // UTF-8
};

// The data exchange's checks of one text: at most maxChars characters, and with
// digitsOnly nothing but the digits 0-9. An empty message when the text passes.
std::string CheckText(const std::string &text, int maxChars, bool digitsOnly);
// A decimal number edit: digits only (empty reads as 0), at most maxChars of them.
std::string CheckNumber(const std::string &text, int maxChars);
// The same, and the number within minimum..maximum.
std::string CheckNumberRange(const std::string &text, int maxChars, int minimum, int maximum);

} // namespace editors
