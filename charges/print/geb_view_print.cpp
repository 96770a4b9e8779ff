/*
 * Prints the displayed records as pages of text, on paper or in a preview. BuildPages measures the
 * device, chooses the font and cuts the records into page texts; OnPrint draws one of them.
 * PrintJob runs the whole sequence, and the preview calls it with its own printer. The layout is
 * kept in members and fits only the device it was built for, so another device needs BuildPages
 * again.
 */
#include "charges/print/geb_view_print.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "charges/print/print_config_dialog.h"
#include "charges/print/print_pages.h"
#include "charges/records/charge_rec_list.h"
#include "data/trace.h"
#include "ui/dialog_runner.h"
#include "ui/fonts.h"
#include "ui/pabx_text.h"

namespace charges {

namespace {
constexpr const char *kTag = "CGebView";
const QStringList kPrinterFaces = {"Courier New", "Courier", "Arial", "MS Sans Serif", "MS Serif"};

// Wait cursor while the pages are laid out (only where there is a GUI).
struct WaitCursor {
    WaitCursor() {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor), m_on = true;
    }
    // Restores only a cursor this object set, since Qt's override cursors are stacked.
    ~WaitCursor() {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }
    bool m_on = false;
};
} // namespace

// The size is in tenths of a point, so 100 means 10 points. QFontInfo describes the font really
// matched, so a face that is missing and replaced by a proportional one is passed over. If no face
// fits, the system's fixed font is used.
QFont FixedPitchPrinterFont(int tenths, const QPagedPaintDevice &device) {
    for (const QString &face : kPrinterFaces) {
        QFont font;
        if (ui::CreateFontFromPoints(&font, tenths, face, &device) && QFontInfo(font).fixedPitch())
            return font;
    }
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSizeF(tenths / 10.0);
    return fixed;
}

// The list is fetched through a call at each layout, so a job prints what is displayed at that
// time.
CGebViewPrinting::CGebViewPrinting(std::function<const CChargeRecList &()> displayed, PrintSettings &settings)
    : m_displayed(std::move(displayed)), m_settings(settings) {}

CGebViewPrinting::~CGebViewPrinting() = default;

bool CGebViewPrinting::OnPreparePrinting(QPrinter &printer, QWidget *parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void CGebViewPrinting::FreePages() {
    m_pages.clear();
    m_pagesBuilt = false;
    m_textX = m_firstLineY = m_lineHeight = m_linesPerPage = 0;
}

void CGebViewPrinting::BuildPages(const QPagedPaintDevice &device) {
    data::Trace(kTag, "BuildPages()");
    WaitCursor wait;
    FreePages();
    // Set ahead of the early returns, so an area too small for a line counts as built with no
    // pages and OnPrint does not lay it out again.
    m_pagesBuilt = true;
    // The painter's origin is the corner of the printable area.
    const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    m_textX = paint.width() / 10;
    const int d = paint.height() / 20;
    m_firstLineY = d;
    m_font = FixedPitchPrinterFont(m_settings.fontSize * 10, device);
    m_lineHeight = QFontMetrics(m_font, &device).height();
    if (m_lineHeight <= 0)
        return;
    // One twentieth of the height stays free at top and bottom: height 6000 and line height 100
    // give (6000 - 300 - 300) / 100 = 54 lines.
    m_linesPerPage = (paint.height() - d - m_firstLineY) / m_lineHeight;
    if (m_linesPerPage <= 0)
        return;
    m_pages = BuildPrintPages(m_displayed(), m_settings, m_linesPerPage);
}

void CGebViewPrinting::OnPrint(QPainter &painter, const QPagedPaintDevice &device, int page) {
    if (!m_pagesBuilt)
        BuildPages(device);
    // Pages count from 1; a number outside the range draws nothing.
    if (page < 1 || page > PageCount())
        return;
    painter.save();
    painter.setFont(m_font);
    const QFontMetrics metrics(m_font, painter.device());
    const std::string &text = m_pages[static_cast<std::size_t>(page - 1)];
    int y = m_firstLineY;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        // drawText takes the baseline, hence the ascent. An empty line draws nothing but still
        // moves y down.
        if (end > at)
            painter.drawText(m_textX, y + metrics.ascent(), ui::QtText(std::string_view(text).substr(at, end - at)));
        y += m_lineHeight;
        // Skips the CR LF; after a last line without one, this lands beyond the end and stops the
        // loop.
        at = end + 2;
    }
    painter.restore();
}

bool CGebViewPrinting::PrintJob(QPrinter &printer) {
    OnBeginPrinting();
    // Laid out anew for each job, because paper, resolution or settings may have changed since the
    // last.
    BuildPages(printer);
    int first = 1, last = PageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // The range is cut to the pages there are: 3 to 9 of 5 prints 3 to 5, while 7 to 9 leaves
        // first above last and prints nothing. An end of 0 means the last page.
        first = std::max(first, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    bool printed = false;
    QPainter painter;
    if (first <= last && painter.begin(&printer)) {
        for (int page = first; page <= last && OnPrepareDC(page); ++page) {
            // The printer starts on a fresh page, so newPage comes only between pages and leaves
            // no blank sheet.
            if (page > first)
                printer.newPage();
            OnPrint(painter, printer, page);
        }
        printed = painter.end();
    }
    // Reached even when nothing was printed, so it pairs with OnBeginPrinting.
    OnEndPrinting();
    return printed;
}

void CGebViewPrinting::PrintPreview(QPrinter &printer, QWidget *parent, ui::DialogRunner &runner) {
    QPrintPreviewDialog preview(&printer, parent);
    // The preview emits this whenever it needs its pages again, for example after a change of
    // paper, and each time gets a full job.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [this](QPrinter *target) {
        PrintJob(*target);
    });
    runner.Run(preview);
}

void CGebViewPrinting::OnPrintConfig(QWidget *parent, ui::DialogRunner &runner, std::uint32_t presence) {
    data::Trace(kTag, "OnPrintConfig()");
    CDlg_PrintConfig dialog(m_settings, presence, parent);
    runner.Run(dialog);
}

} // namespace charges
