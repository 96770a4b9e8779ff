#pragma once
// The printout as page texts: a pure function of the displayed records, the print
// settings and the lines a page holds (filter, unit and euro come from the current
// charge context, as the record texts do).
// Each page text is lines ending in CR LF. A group (every subscriber or MSN on pages
// of its own, or all records) that needs more than one page gets a page-number header
// of two lines on each page and then holds two lines fewer, so no page runs past the
// margin.

#include <string>
#include <vector>

#include "charges/app/charge_settings.h"

namespace charges {

class CChargeRecList;

std::vector<std::string> BuildPrintPages(const CChargeRecList &displayed, const PrintSettings &settings,
                                         int linesPerPage);

// The text of one group, before it is cut into pages, and its line count. `key` -1 is
// the group of unknown numbers (and of numbers past the keys); `separation` 0 takes all.
struct PrintGroup {
    std::string text;
    int lines = 0;
};
PrintGroup BuildGroupText(const CChargeRecList &displayed, const PrintSettings &settings, int separation,
                          int key);

// Cuts a group's text into pages of `linesPerPage` lines, with page-number headers when
// it needs more than one page.
std::vector<std::string> CutGroupPages(const PrintGroup &group, int linesPerPage);

} // namespace charges
