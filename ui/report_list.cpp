/*
 * Works out the outer rectangle of a list from row and column sizes, and draws its cells with a
 * text shortened beforehand. FitCell does the measuring for both paint and DisplayedText, so the
 * text reported is the one painted. SetUpReportList sets the view up for rows of equal height, on
 * which the layout's arithmetic rests.
 */
#include "ui/report_list.h"

#include <QApplication>
#include <QPainter>
#include <QTreeView>

#include <algorithm>

namespace ui {

ReportListGeometry LayoutReportList(const ReportListMetrics &m, const ReportListRequest &r) {
    ReportListGeometry g;
    g.width = r.columnsWidth + 2 * m.edgeWidth;
    int frame = 2 * m.edgeHeight + m.frameHeight;
    if (r.fitToParent) {
        // With a 300 pixel parent, top and bottom margins of 10, a header of 20 and a frame of 4,
        // 256 pixels remain; rows of 16 give a fit of 16.
        int room = m.parentClientHeight - r.bottomMargin - r.topMargin - frame - m.headerHeight;
        int fit = m.rowHeight > 0 ? room / m.rowHeight : 0;
        // std::clamp needs its upper bound at or above the lower one, so a list without rows still
        // gets a bound of 1 and room for one row.
        g.visibleRows = std::clamp(fit, 1, std::max(1, r.rows));
    } else {
        g.visibleRows = r.visibleRows;
    }
    g.scrollBar = r.rows > g.visibleRows;
    if (g.scrollBar)
        g.width += m.scrollBarWidth;
    g.x = r.leftMargin;
    g.y = r.topMargin;
    g.height = m.headerHeight + m.rowHeight * g.visibleRows + frame;
    return g;
}

FitTextDelegate::FitTextDelegate(Fit fit, int firstColumnMargin, int otherColumnsMargin, QObject *parent)
    : QStyledItemDelegate(parent), m_fit(fit), m_firstMargin(firstColumnMargin), m_otherMargin(otherColumnsMargin) {}

// Fills `opt` from the index as a side effect, and paint then draws from it; callers therefore
// pass a copy of the view's option.
FittedText FitTextDelegate::FitCell(QStyleOptionViewItem &opt, const QModelIndex &index) const {
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // The style draws the text into a rectangle narrower than the cell (icon, check box and
    // the focus frame's margin on both sides): fitted to the cell, the dots would be cut.
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const int textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const int margin = index.column() == 0 ? m_firstMargin : m_otherMargin;
    return m_fit(WidthOf(opt.fontMetrics), opt.text, textRect.width() - 2 * textMargin, margin);
}

QString FitTextDelegate::DisplayedText(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QStyleOptionViewItem opt = option;
    return FitCell(opt, index).text;
}

void FitTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QStyleOptionViewItem opt = option;
    const FittedText fitted = FitCell(opt, index);
    opt.text = fitted.text;
    if (fitted.shortened)
        opt.displayAlignment = (opt.displayAlignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
    // The text is already short enough: no further eliding of Qt's own.
    opt.textElideMode = Qt::ElideNone;
    // Drawn through the style directly, because QStyledItemDelegate::paint would call
    // initStyleOption again and bring back the full text.
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

void SetUpReportList(QTreeView *view) {
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAllColumnsShowFocus(true);
    view->setTextElideMode(Qt::ElideNone);
}

} // namespace ui
