#include "ui/report_list.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(g.visibleRows, 12); // 20 would fit
    EXPECT_FALSE(g.scrollBar);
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
    EXPECT_EQ(g.width, 304 + 17);

    ui::ReportListMetrics tiny = Metrics();
    tiny.parentClientHeight = 10;
    EXPECT_EQ(ui::LayoutReportList(tiny, r).visibleRows, 1);

    r.fitToParent = false;
    r.visibleRows = 10;
    EXPECT_EQ(ui::LayoutReportList(Metrics(), r).visibleRows, 10);
}

} // namespace
