/*
 * Drives real list widgets with simulated mouse clicks and grabbed pictures, to check what the
 * user gets from a click and from the painting. Fill gives the first three tests the same small
 * table, and each test then sets the states, callbacks or selection it needs. Clicks go to the
 * viewport at points taken from StateImageRect or visualRect, so the list must have its size and
 * be shown beforehand.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>

#include "lcr/lists/owner_drawn_list.h"
#include "picture.h"
#include "qt_app.h"

namespace lcr {
namespace {

// Columns come first, then rows, then texts and states, since the cells must exist before they are
// filled. The widths add up to 200 in a list 400 wide, which leaves a free strip on the right.
template <class List> void Fill(List &list, unsigned state) {
    list.SetColumns({"Name", "Wert", "Mitte"}, {80, 60, 60}, Qt::AlignLeft);
    list.SetRowCount(3);
    for (int r = 0; r < 3; ++r) {
        list.SetText(r, 0, QStringLiteral("Zeile %1").arg(r));
        list.SetText(r, 1, QStringLiteral("%1").arg(r * 10));
        list.SetText(r, 2, QStringLiteral("ein recht langer Text"));
        list.SetState(r, state);
    }
    list.resize(400, 150);
    list.show();
}

TEST(OwnerDrawnList, AClickOnTheCheckTogglesItWithoutChangingTheSelection) {
    TestApp();
    CRowListCtrl list;
    Fill(list, 0x2000);
    list.selectionModel()->select(list.Model().index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    std::vector<std::pair<int, unsigned>> asked;
    // The hook records each question before answering, so a refused change shows up in the list as
    // well.
    list.onStateImageChanging = [&](int row, unsigned, unsigned to) {
        asked.emplace_back(row, to);
        return row != 0; // the owner refuses row 0
    };
    // Row 1 is selected and row 2 is clicked on its check: the state goes from 0x2000 to 0x1000
    // while the selection stays on row 1.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.StateImageRect(2).center());
    EXPECT_EQ(list.State(2), 0x1000u);
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{1});
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.StateImageRect(0).center());
    EXPECT_EQ(list.State(0), 0x2000u);
    // Both clicks asked for 0x1000, in click order; for row 0 the answer was false and its state
    // stayed 0x2000.
    EXPECT_EQ(asked, (std::vector<std::pair<int, unsigned>>{{2, 0x1000}, {0, 0x1000}}));
    // A click beside the check selects as usual.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.Model().index(2, 1)).center());
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{2});
    EXPECT_EQ(list.State(2), 0x1000u);
    SavePicture(list, "lcr_row_list");
}

TEST(OwnerDrawnList, ACellClickMovesTheHighlightColumnButKeepsTheSelection) {
    TestApp();
    CCellListCtrl list;
    Fill(list, 0);
    EXPECT_EQ(list.CurrentColumn(), 1);
    list.selectionModel()->select(list.Model().index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list.selectionModel()->select(list.Model().index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Starts at -1, which is no column, so the later 2 can only come from the callback.
    int told = -1;
    list.onCurrentColumnChanged = [&](int column) { told = column; };
    // A right click on a selected row chooses the cell and leaves the selection.
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, list.visualRect(list.Model().index(2, 2)).center());
    EXPECT_EQ(list.CurrentColumn(), 2);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(list.SelectedRows(), (std::vector<int>{0, 2}));
    list.setFocus();
    SavePicture(list, "lcr_cell_list");
}

TEST(OwnerDrawnList, LockedRowsKeepTheirCheckButDrawGrey) {
    TestApp();
    CRowListCtrl list;
    Fill(list, 0x9000);
    // The lock bit does not hide the tick: 0x9000 still reads as unchecked and 0xA000 as checked.
    EXPECT_EQ(list.Model().item(0, 0)->data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    list.SetState(1, 0xA000);
    EXPECT_EQ(list.Model().item(1, 0)->data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // The columns end short of the right edge: the strip is painted with the rows.
    EXPECT_LT(list.header()->length(), list.viewport()->width());
    SavePicture(list, "lcr_row_list_grey");
}

// Whether any pixel of the band (a share of the cell's width, from its left edge) is
// darker than the list's background.
bool InkInLeftBand(const QImage &image, const QRect &cell, double share) {
    // The background is sampled near the cell's top right corner, so that spot must be free of
    // text for the comparison to hold.
    const QColor background = image.pixelColor(cell.right() - 1, cell.top() + 1);
    for (int x = cell.left(); x < cell.left() + int(cell.width() * share); ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            if (image.pixelColor(x, y).lightness() + 60 < background.lightness())
                return true;
    return false;
}

TEST(OwnerDrawnList, AShortenedTextInACentredColumnIsDrawnFromTheLeft) {
    TestApp();
    CRowListCtrl list;
    list.SetColumns({"A", "Mitte"}, {60, 120}, Qt::AlignHCenter);
    list.SetRowCount(2);
    list.SetText(0, 1, "ab");
    list.SetText(1, 1, "ein sehr langer Text in der Mitte");
    list.resize(300, 100);
    list.show();
    const QImage image = list.viewport()->grab().toImage();
    // A quarter of the 120 pixel column is about 30 pixels. The short "ab" sits in the middle and
    // leaves that band empty, while the long text, cut to fit, starts at the left and puts ink
    // there.
    EXPECT_FALSE(InkInLeftBand(image, list.visualRect(list.Model().index(0, 1)), 0.25));
    EXPECT_TRUE(InkInLeftBand(image, list.visualRect(list.Model().index(1, 1)), 0.25));
}

} // namespace
} // namespace lcr
