#pragma once
// Chargelog's settings in its INI profile: read at start in a fixed order with each
// value's normalisation, written back at exit. The record-side values live in the
// charge context; the rest (view, printing, medium, master file, password) here.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class AppProfile;
}

namespace charges {

class ChargeContext;

struct PrintSettings {
    int headTlnPeriod = 1;
    int head = 0;
    int foot = 1;
    int separator = 0;  // 0..2
    int fontSize = 8;   // 2..50
    std::uint32_t columns = 0x3FFF00;
    std::string headText; // with real line breaks
};

inline constexpr std::array<int, 15> kDefaultColumnWidths = {45, 52, 37, 52, 30, 77, 36, 31,
                                                             37, 54, 99, 99, 42, 64, 64};

struct ChargeSettings {
    std::string password; // the stored form; empty: no password
    int sortKey = 1;
    int sortDirection = 0;
    PrintSettings print;
    std::array<int, 15> columnWidths = kDefaultColumnWidths;
    bool masterFileActive = false;
    std::string masterFilePath;
    std::vector<std::string> recentFiles; // newest first, at most four
};

inline constexpr int kRecentFileCount = 4;

// Reads every setting; a value that is out of its range becomes its default.
void LoadChargeSettings(const platform::AppProfile &profile, ChargeContext &context, ChargeSettings &settings);
// Writes what the program changes (not the carrier and area-code lists, which their
// dialogs write). False when a value could not be stored.
bool SaveChargeSettings(platform::AppProfile &profile, const ChargeContext &context, const ChargeSettings &settings);

// The head text's line breaks as the profile keeps them (LF as byte 30, CR as 31), and back.
std::string EncodeHeadText(std::string text);
std::string DecodeHeadText(std::string text);

// Sort keys the document sorts by: outside 0..14 gives 0, 2 gives 1, 13 gives 12.
int NormalisedSortKey(int key);

} // namespace charges
