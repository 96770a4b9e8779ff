#pragma once
// The charge view's printing: lays the displayed records out as page texts on the
// first page of a job and paints them line by line in a fixed-pitch printer font, on
// a printer, a PDF file or the print preview. The view owns one and forwards its
// print commands here.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QFont>

#include "charges/app/charge_settings.h"

class QPainter;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace ui {
class DialogRunner;
}

namespace charges {

class CChargeRecList;

class CGebViewPrinting {
public:
    // The displayed list and the print settings are the document's and the program's.
    CGebViewPrinting(std::function<const CChargeRecList &()> displayed, PrintSettings &settings);
    ~CGebViewPrinting();

    // The print dialog; false when the user cancelled it.
    bool OnPreparePrinting(QPrinter &printer, QWidget *parent);
    void OnBeginPrinting() {}
    // Whether printing goes on with page `page`.
    bool OnPrepareDC(int page) const { return !m_pagesBuilt || page <= PageCount(); }
    void OnPrint(QPainter &painter, const QPagedPaintDevice &device, int page);
    void OnEndPrinting() { FreePages(); }

    // Prints every page (or the printer's chosen range) of a whole job; false when nothing printed.
    bool PrintJob(QPrinter &printer);
    // The preview dialog over `printer`, through the runner.
    void PrintPreview(QPrinter &printer, QWidget *parent, ui::DialogRunner &runner);
    // The print configuration dialog; the settings change on OK.
    void OnPrintConfig(QWidget *parent, ui::DialogRunner &runner, std::uint32_t presence);

    void BuildPages(const QPagedPaintDevice &device);
    void FreePages();
    int PageCount() const { return static_cast<int>(m_pages.size()); }
    const std::vector<std::string> &Pages() const { return m_pages; }
    int LinesPerPage() const { return m_linesPerPage; }
    // The font the pages are printed in (after BuildPages).
    const QFont &PrinterFont() const { return m_font; }

private:
    std::function<const CChargeRecList &()> m_displayed;
    PrintSettings &m_settings;
    bool m_pagesBuilt = false;
    QFont m_font;
    int m_textX = 0, m_firstLineY = 0, m_lineHeight = 0, m_linesPerPage = 0;
    std::vector<std::string> m_pages;
};

// A face counts only when the font it gives has fixed pitch; else the system's
// fixed-pitch font. `tenths` of a point for `device`.
QFont FixedPitchPrinterFont(int tenths, const QPagedPaintDevice &device);

} // namespace charges
