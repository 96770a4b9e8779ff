/*
 * Checks the arithmetic that sizes a report list inside its parent, and the shortening of cell
 * texts by a delegate in a shown tree widget. The layout tests calculate on fixed metrics, while
 * the delegate test needs the application object first and measures with the font and style in
 * use. It therefore expects relations between widths, not fixed texts.
 */
#include "ui/report_list.h"

#include <QFontMetrics>
#include <QStyle>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "ui/tests/picture.h"
#include "ui/tests/qt_app.h"

namespace {

ui::ReportListMetrics Metrics() {
    ui::ReportListMetrics m;
    m.parentClientHeight = 400;
    m.edgeWidth = 2;
    m.edgeHeight = 2;
    m.frameHeight = 3;
    m.rowHeight = 16;
    m.headerHeight = 16;
    m.scrollBarWidth = 17;
    return m;
}

TEST(ReportListLayout, FitsRowsToTheParentAndClampsToTheRowCount) {
    ui::ReportListRequest r{.columnsWidth = 300, .rows = 12, .visibleRows = 0, .fitToParent = true,
                            .bottomMargin = 35, .leftMargin = 20, .topMargin = 20};
    ui::ReportListGeometry g = ui::LayoutReportList(Metrics(), r);
    // The margins 20 and 35 leave 345 of the 400 pixels; 20 rows of 16 with header, edges and
    // frame take 343. Only 12 rows exist, so the count stops there.
    EXPECT_EQ(g.visibleRows, 12); // 20 would fit
    EXPECT_FALSE(g.scrollBar);
    // Twelve rows and the header make 13 lines of 16, plus the edge on both sides and the frame:
    // 215.
    EXPECT_EQ(g.height, 16 * 13 + 4 + 3);
    EXPECT_EQ(g.width, 304);
    EXPECT_EQ(g.x, 20);
    EXPECT_EQ(g.y, 20);
}

TEST(ReportListLayout, HiddenRowsAddAScrollBarAndTinyParentsKeepOneRow) {
    ui::ReportListRequest r{.columnsWidth = 300, .rows = 50, .visibleRows = 0, .fitToParent = true,
                            .bottomMargin = 35, .leftMargin = 20, .topMargin = 20};
    ui::ReportListGeometry g = ui::LayoutReportList(Metrics(), r);
    EXPECT_EQ(g.visibleRows, 20);
    EXPECT_TRUE(g.scrollBar);
    // The scroll bar widens the list to 321 instead of taking room from the columns.
    EXPECT_EQ(g.width, 304 + 17);

    ui::ReportListMetrics tiny = Metrics();
    // Ten pixels are less than the margins alone take, yet one row must remain.
    tiny.parentClientHeight = 10;
    EXPECT_EQ(ui::LayoutReportList(tiny, r).visibleRows, 1);

    r.fitToParent = false;
    r.visibleRows = 10;
    EXPECT_EQ(ui::LayoutReportList(Metrics(), r).visibleRows, 10);
}

} // namespace

namespace {

// Whatever the column's width, a cell shows its whole text or a shortened one whose
// three dots all lie inside the room the style draws text into.
TEST(FitTextDelegate, AShortenedCellEndsInThreeWholeDots) {
    TestApp();
    QTreeWidget list;
    ui::SetUpReportList(&list);
    // The list owns the delegate as its parent, because setItemDelegate takes no ownership.
    auto *delegate = new ui::FitTextDelegate(&ui::FitText, 0, 0, &list);
    list.setItemDelegate(delegate);
    list.setColumnCount(2);
    auto *row = new QTreeWidgetItem(&list, QStringList{"  Interne Rufnummer", "  Durchwahl-Nummer"});
    list.resize(400, 120);
    list.show();
    const QFontMetrics metrics(list.font());
    const int textMargins = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
    int shortened = 0;
    // Steps of 3 from 25 hit 70 exactly, which the picture below depends on.
    for (int width = 25; width <= 200; width += 3) {
        list.setColumnWidth(0, width);
        list.setColumnWidth(1, width);
        for (int column = 0; column < 2; ++column) {
            SCOPED_TRACE(std::to_string(width) + " column " + std::to_string(column));
            const QModelIndex index = list.model()->index(0, column);
            QStyleOptionViewItem option;
            option.initFrom(&list);
            option.widget = &list;
            option.rect = list.visualRect(index);
            const QString shown = delegate->DisplayedText(option, index);
            if (shown == row->text(column))
                continue;
            ++shortened;
            EXPECT_TRUE(shown.endsWith(QStringLiteral("..."))) << shown.toStdString();
            if (shown.size() > 4) { // one character and the dots are the least a cell shows
                // The rule adds the advances of text and dots: rounding may give a pixel more.
                EXPECT_LE(metrics.horizontalAdvance(shown) + textMargins, option.rect.width() + 1) << shown.toStdString();
            }
        }
        if (width == 70)
            SavePicture(list, "report_list_shortened");
    }
    // Without this the test would also pass if every cell fitted and the checks above were
    // skipped.
    EXPECT_GT(shortened, 10);
}

} // namespace
