#pragma once
// Remotesvc's settings under "Software\Dravo\Marvik": the call preferences, the
// window rectangles, the state window's show setting and its column widths.

#include "platform/app_profile.h"

#include <optional>
#include <string>
#include <vector>

namespace remotesvc {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const Rect &) const = default;
};

struct Preferences {
    bool checkNumbers = false;
    // On unless the user turns it off: without a question any data call offered one
    // service would be taken and handed to whoever called.
    bool confirmCall = true;
    std::vector<std::string> calledNumbers;
};

enum class StateWindowShow { Never = 0, Always = 1, WhileRows = 2 };

struct Settings {
    Rect mainWindow;
    Rect stateWindow;
    StateWindowShow show = StateWindowShow::WhileRows;
    Preferences preferences;
    std::optional<std::string> stateColumns; // the binary value as stored
};

platform::AppProfile MarvikProfile();
Settings ReadSettings(const platform::AppProfile &profile);
// What the exit saves: rectangles, show, the two numbers and the column widths.
void WriteSettings(platform::AppProfile &profile, const Settings &settings, const std::vector<int> &stateColumnWidths);
// The preferences dialog's OK writes the list at once.
bool WriteCalledNumbers(platform::AppProfile &profile, const std::vector<std::string> &numbers);

} // namespace remotesvc
