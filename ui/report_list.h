#pragma once
// Report lists: whole-row selection, texts shortened with "..." instead of Qt's single
// ellipsis character, and a size worked out from columns and rows.

#include <QStyledItemDelegate>

#include "ui/text_fit.h"

class QTreeView;

namespace ui {

// What the size of a report list is made of, in pixels.
struct ReportListMetrics {
    int parentClientHeight = 0;
    int edgeWidth = 0;     // one frame edge, horizontally
    int edgeHeight = 0;    // one frame edge, vertically
    int frameHeight = 0;   // any further fixed frame
    int rowHeight = 0;
    int headerHeight = 0;
    int scrollBarWidth = 0;
};

struct ReportListRequest {
    int columnsWidth = 0; // sum of the column widths
    int rows = 0;
    int visibleRows = 0;  // used when not fitting to the parent
    bool fitToParent = false;
    int bottomMargin = 0;
    int leftMargin = 0;
    int topMargin = 0;
};

struct ReportListGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int visibleRows = 0;
    bool scrollBar = false;
};

// Rows that fit the parent below the header, clamped to 1 .. rows; the list's outer
// size shows exactly those rows and the header, with a scroll bar when rows are hidden.
ReportListGeometry LayoutReportList(const ReportListMetrics &metrics, const ReportListRequest &request);

// Paints cells with texts shortened by a fit rule; a shortened text is left-aligned.
class FitTextDelegate : public QStyledItemDelegate {
public:
    using Fit = FittedText (*)(const TextWidth &, const QString &, int, int);
    FitTextDelegate(Fit fit, int firstColumnMargin, int otherColumnsMargin, QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The text the cell shows in `option`'s rectangle.
    QString DisplayedText(const QStyleOptionViewItem &option, const QModelIndex &index) const;

private:
    FittedText FitCell(QStyleOptionViewItem &opt, const QModelIndex &index) const;
    Fit m_fit;
    int m_firstMargin;
    int m_otherMargin;
};

// Whole rows selected, no tree decoration, the selection shown also without focus.
void SetUpReportList(QTreeView *view);

} // namespace ui
