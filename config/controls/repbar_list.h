#pragma once
// The report list of the list pages: whole rows selected, texts shortened with "...",
// sized to its columns and rows.

#include <QTreeWidget>

#include "ui/report_list.h"

struct RepBarColumn {
    const char *title; // UTF-8
    int widthUnits;    // in widths of the letter "M"
};

class CListCtrl_RepBar : public QTreeWidget {
public:
    explicit CListCtrl_RepBar(QWidget *parent = nullptr);

    // Sets up the columns (first call), makes the list hold exactly `rows` rows and
    // sizes it; with `fitToParent` the visible rows fill the parent above
    // `bottomMargin`. 1 when laid out, 0 when refused.
    int ColumnInit(int columns, int rows, int visibleRows, const RepBarColumn *table, int fitToParent,
                   int bottomMargin, int leftMargin, int topMargin);
    void RepaintRows();
    bool ColumnsSetUp() const { return m_columnsSetUp; }

    // Makes the list hold exactly `rows` rows: surplus from the end, missing ones empty.
    static void SetRowCount(QTreeWidget *list, int rows);

private:
    ui::ReportListMetrics Metrics() const;
    bool m_columnsSetUp = false;
};
