#pragma once
// Paints the printout on a printer, a PDF file or a print preview, in the 6-point print
// font (the first installed of the classic faces, else the printer's own).

#include "config/print/print_layout.h"

class QPagedPaintDevice;
class QPainter;

// Paints one page on a painter that is active on `device`.
void PaintPrintPage(QPainter &painter, const QPagedPaintDevice &device, const EditionSettings &edition,
                    CData_All &data, int page);
// Prints the pages of `range` that the device's chosen range holds (all when it holds
// none); false when no page was painted.
bool PrintPages(QPagedPaintDevice &device, const EditionSettings &edition, CData_All &data, PageRange range,
                int fromPage = 0, int toPage = 0);
