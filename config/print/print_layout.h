#pragma once
// What the printout of the speed-dial and phone-book editions holds: the page range and,
// per page, each text with its place. Plain logic in device units; print_job.h paints it.
//
// The phone book prints 200 entries a page in two blocks of 100 lines, up to its first
// entry without a name; the speed dial prints on one page its entries sorted by remark
// beside the same entries in index order. With both editions the phone book's left block
// goes on below the speed-dial lines.

#include <optional>
#include <string>
#include <vector>

#include "data/edition_context.h"

class CData_All;

struct PrintRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct PrintMetrics {
    PrintRect rect;     // the drawing area of the page
    int lineHeight = 0; // the font's character height
    int charWidth = 0;  // the font's average character width
};

struct PrintText {
    int x = 0;
    int y = 0;          // top of the line
    std::string text;   // as the PABX keeps it (Windows-1252)
    bool operator==(const PrintText &) const = default;
};

struct PageRange {
    int first = 1;
    int last = 1;
};

// The phone-book entries that print: those before the first one without a name.
int PhoneBookPrintCount(CData_All &data);
// The pages to print; nothing when the phone book has nothing to print.
std::optional<PageRange> PreparePrintPages(const EditionSettings &edition, CData_All &data);
// The texts of page `page` (from 1).
std::vector<PrintText> PrintDocument(const EditionSettings &edition, CData_All &data, const PrintMetrics &metrics,
                                     int page);
