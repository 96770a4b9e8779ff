/*
 * Builds tab-separated text from a data list; both exports share one loop and differ in the list
 * and the column numbers they pass.
 */
#include "config/export/list_export.h"

#include <initializer_list>

#include "data/all/cdata_all.h"

namespace {

std::string ExportColumns(CData_LstData &list, std::initializer_list<int> columns) {
    std::string bytes;
    for (CData *entry = list.GetFirst(); entry; entry = list.GetNext()) {
        bool first = true;
        for (int column : columns) {
            // Puts the tab between columns, so a line gets no extra one at either end.
            if (!first)
                bytes += '\t';
            bytes += entry->GetColumnText(column);
            first = false;
        }
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace

std::string ExportDialName(CData_All &data) { return ExportColumns(data.DialName(), {1, 2}); }

std::string ExportDialInd(CData_All &data) { return ExportColumns(data.DialInd(), {0, 1, 2}); }
