#pragma once
// The tab-separated exports of the phone book and the speed dial: one line per entry in
// list order, CR LF line ends, no header, the texts as the PABX keeps them.

#include <string>

class CData_All;

// Name TAB number, per phone-book entry.
std::string ExportDialName(CData_All &data);
// Index TAB number TAB remark, per speed-dial entry.
std::string ExportDialInd(CData_All &data);
