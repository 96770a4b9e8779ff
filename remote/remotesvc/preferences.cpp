/*
 * Loads the settings from the application's profile and stores them again. Reading puts a default
 * in place of a missing number. Saving is split in two: WriteSettings takes everything but the
 * called numbers, which have their own function.
 */
#include "remote/remotesvc/preferences.h"

#include "remote/remotesvc/number_list.h"
#include "ui/column_widths.h"

namespace remotesvc {
namespace {

// A section without stored values gives four zeros, which Rect::empty reports as empty.
Rect ReadRect(const platform::AppProfile &profile, const char *section)
{
    return {profile.getInt(section, "Left", 0), profile.getInt(section, "Top", 0), profile.getInt(section, "Right", 0),
            profile.getInt(section, "Bottom", 0)};
}

void WriteRect(platform::AppProfile &profile, const char *section, const Rect &rect)
{
    profile.writeInt(section, "Left", rect.left);
    profile.writeInt(section, "Top", rect.top);
    profile.writeInt(section, "Right", rect.right);
    profile.writeInt(section, "Bottom", rect.bottom);
}

} // namespace

platform::AppProfile MarvikProfile() { return platform::AppProfile::inRegistry("Dravo", "Marvik"); }

Settings ReadSettings(const platform::AppProfile &profile)
{
    Settings settings;
    settings.mainWindow = ReadRect(profile, "Window");
    settings.stateWindow = ReadRect(profile, "State Window");
    const int show = profile.getInt("State Window", "Show", 2);
    // The stored number is checked before the cast, so a value such as 7 becomes WhileRows instead
    // of an enum value with no name.
    settings.show = show >= 0 && show <= 2 ? static_cast<StateWindowShow>(show) : StateWindowShow::WhileRows;
    settings.preferences.checkNumbers = profile.getInt("Preferences", "Incoming check numbers", 0) != 0;
    settings.preferences.confirmCall = profile.getInt("Preferences", "Confirm incoming call", 1) != 0;
    // Without a stored value the list stays empty, and with checking on no called number then
    // passes.
    if (auto numbers = profile.getBinary("Preferences", "Incoming called numbers"))
        settings.preferences.calledNumbers = ParseNumberList(*numbers);
    // Kept as raw bytes; a missing value stays an empty optional.
    settings.stateColumns = profile.getBinary("State Window", "State Columns");
    return settings;
}

// The column widths come as a parameter, not from settings.stateColumns, which holds only what was
// read.
void WriteSettings(platform::AppProfile &profile, const Settings &settings, const std::vector<int> &stateColumnWidths)
{
    WriteRect(profile, "Window", settings.mainWindow);
    WriteRect(profile, "State Window", settings.stateWindow);
    profile.writeInt("State Window", "Show", static_cast<int>(settings.show));
    profile.writeBinary("State Window", "State Columns", ui::ColumnWidthsValue(stateColumnWidths));
    profile.writeInt("Preferences", "Incoming check numbers", settings.preferences.checkNumbers ? 1 : 0);
    profile.writeInt("Preferences", "Confirm incoming call", settings.preferences.confirmCall ? 1 : 0);
}

// Returns the result of the profile write.
bool WriteCalledNumbers(platform::AppProfile &profile, const std::vector<std::string> &numbers)
{
    return profile.writeBinary("Preferences", "Incoming called numbers", BuildNumberList(numbers));
}

} // namespace remotesvc
