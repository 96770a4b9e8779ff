/*
 * Lays out a report list in one call. ColumnInit sets up the columns on its first successful run,
 * brings the list to the requested row count, measures the widget through Metrics() and applies
 * the geometry that ui::LayoutReportList works out. Later calls keep the columns with their
 * current widths and redo rows and size; m_columnsSetUp carries that state.
 */
#include "config/controls/repbar_list.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include "data/trace.h"
#include "ui/text_fit.h"

CListCtrl_RepBar::CListCtrl_RepBar(QWidget *parent) : QTreeWidget(parent) {
    ui::SetUpReportList(this);
    setItemDelegate(new ui::FitTextDelegate(&ui::FitText, 0, 0, this));
}

void CListCtrl_RepBar::SetRowCount(QTreeWidget *list, int rows) {
    // takeTopLevelItem hands the item to the caller, hence the delete. Going from 5 rows to 3
    // removes indexes 4 and 3, so the remaining rows keep their place and contents.
    while (list->topLevelItemCount() > rows)
        delete list->takeTopLevelItem(list->topLevelItemCount() - 1);
    while (list->topLevelItemCount() < rows)
        list->addTopLevelItem(new QTreeWidgetItem(list));
}

ui::ReportListMetrics CListCtrl_RepBar::Metrics() const {
    ui::ReportListMetrics m;
    m.parentClientHeight = parentWidget() ? parentWidget()->contentsRect().height() : 0;
    m.edgeWidth = frameWidth();
    m.edgeHeight = frameWidth();
    m.frameHeight = 0;
    // The font height stands in while there is no row to measure; the lower bound of 1 covers a
    // size hint of 0 or less.
    m.rowHeight = topLevelItemCount() > 0 ? std::max(1, sizeHintForRow(0)) : fontMetrics().height();
    m.headerHeight = header()->isHidden() ? 0 : header()->sizeHint().height();
    m.scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return m;
}

int CListCtrl_RepBar::ColumnInit(int columns, int rows, int visibleRows, const RepBarColumn *table,
                                 int fitToParent, int bottomMargin, int leftMargin, int topMargin) {
    // Refusals come before any change, so m_columnsSetUp stays as it was and a later call can
    // still set up the columns.
    if (columns <= 0 || rows <= 0)
        return 0;
    if (!table) {
        data::Trace("CListCtrl_RepBar", "ColumnInit() NULL-Pointer");
        return 0;
    }
    int width = 0;
    if (!m_columnsSetUp) {
        const int unit = fontMetrics().horizontalAdvance(QChar(u'M'));
        QStringList titles;
        for (int i = 0; i < columns; ++i)
            titles << QString::fromUtf8(table[i].title);
        setColumnCount(columns);
        setHeaderLabels(titles);
        for (int i = 0; i < columns; ++i) {
            headerItem()->setTextAlignment(i, Qt::AlignLeft | Qt::AlignVCenter);
            // With an "M" 9 pixels wide, 10 width units give a column of 90 pixels.
            setColumnWidth(i, table[i].widthUnits * unit);
            width += table[i].widthUnits * unit;
        }
    } else {
        for (int i = 0; i < columnCount(); ++i)
            width += columnWidth(i);
    }
    // Must run before Metrics(), which measures row 0.
    SetRowCount(this, rows);
    ui::ReportListRequest request{width, rows, visibleRows, fitToParent != 0, bottomMargin, leftMargin, topMargin};
    ui::ReportListGeometry g = ui::LayoutReportList(Metrics(), request);
    setVerticalScrollBarPolicy(g.scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setGeometry(g.x, g.y, g.width, g.height);
    m_columnsSetUp = true;
    return 1;
}

void CListCtrl_RepBar::RepaintRows() { viewport()->update(); }
