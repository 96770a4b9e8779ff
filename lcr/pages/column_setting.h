#pragma once
// The column widths of a page's list, kept as one binary value under the
// program's "Window" key of the current user. The key is opened, never created:
// without it the widths are neither read nor written.

#include <string>
#include <vector>

namespace lcr {

// (length of the title + 2) x the average character width, per title (UTF-8).
std::vector<int> TitleWidths(const std::vector<std::string> &titles, int averageCharWidth);

class ColumnWidthSetting {
public:
    ColumnWidthSetting(std::string applicationName, std::string valueName);

    // The stored widths when the value holds one 32-bit width per fallback entry
    // (each capped at 1024), else the fallback.
    std::vector<int> Read(const std::vector<int> &fallback) const;
    // False when the key is missing or the write failed.
    bool Write(const std::vector<int> &widths) const;

private:
    std::string m_key;
    std::string m_valueName;
};

// The value names of the pages.
inline constexpr const char *kProviderSelectColumns = "Provider Select Columns";
inline constexpr const char *kRegionsColumns = "Regions Columns";
inline constexpr const char *kFixNumbersColumns = "Fix Numbers Columns";
inline constexpr const char *kProviderChargeColumns = "Provider Charge Columns";

} // namespace lcr
