/*
 * Turns laid-out texts into painted pages. PrintPages narrows the page range to the one chosen,
 * opens one painter for the whole job and starts new pages between rounds. PaintPrintPage measures
 * the font on that painter, hands the sizes to PrintDocument and draws what comes back, so the
 * layout follows the device's resolution.
 */
#include "config/print/print_job.h"

#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

#include "config/app/ck97n_app.h"
#include "ui/pabx_text.h"

void PaintPrintPage(QPainter &painter, const QPagedPaintDevice &device, const EditionSettings &edition,
                    CData_All &data, int page) {
    QFont font;
    if (CK97nApp::CreateFontPrint(&font, &device))
        painter.setFont(font);
    // Taken after setFont, since line height and column places are computed from this font.
    const QFontMetrics metrics = painter.fontMetrics();
    // The painter's origin is the corner of the printable area.
    const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    PrintMetrics m{{0, 0, paint.width(), paint.height()}, metrics.height(), metrics.averageCharWidth()};
    for (const PrintText &t : PrintDocument(edition, data, m, page))
        if (!t.text.empty())
            painter.drawText(t.x, t.y + metrics.ascent(), ui::QtText(t.text));
}

bool PrintPages(QPagedPaintDevice &device, const EditionSettings &edition, CData_All &data, PageRange range,
                int fromPage, int toPage) {
    const int first = fromPage > 0 ? std::max(range.first, fromPage) : range.first;
    const int last = toPage > 0 ? std::min(range.last, toPage) : range.last;
    if (first > last)
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int page = first; page <= last; ++page) {
        // begin() has already opened the first page; a newPage() there would leave a blank one.
        if (page > first)
            device.newPage();
        PaintPrintPage(painter, device, edition, data, page);
    }
    return painter.end();
}
