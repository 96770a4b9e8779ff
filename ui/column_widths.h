#pragma once
// Column widths of a report list as the programs keep them: one binary setting of
// 32-bit widths (little-endian), one per column.
//
//   auto stored = profile.getBinary("Window", "Regions Columns");
//   std::vector<int> widths = ui::ColumnWidthsFromValue(stored, headerWidths);
//   ...
//   profile.writeBinary("Window", "Regions Columns", ui::ColumnWidthsValue(currentWidths));

#include <optional>
#include <string>
#include <vector>

namespace ui {

// Widths above this are taken as this.
inline constexpr int kMaxStoredColumnWidth = 1024;

// The stored widths when the value holds exactly one width per header, each capped;
// otherwise (missing, shorter or longer) every column takes its header's width.
std::vector<int> ColumnWidthsFromValue(const std::optional<std::string> &stored, const std::vector<int> &headerWidths);

// The value that stores these widths (negative widths as 0).
std::string ColumnWidthsValue(const std::vector<int> &widths);

} // namespace ui
