#pragma once
// The owner-drawn report lists of Tarifload: texts fitted to their cells with
// "...", a selection that keeps its colour without the focus (on button face), a
// check box drawn from the row's state image that a click toggles while the owner
// may refuse it, grey text for rows with state bit 0x8000, and the row's colour
// carried through the strip right of the last column.
//
// CRowListCtrl highlights whole rows; CCellListCtrl only the cell of the column
// clicked last, so that a row and a column name a cell.

#include <functional>
#include <vector>

#include <QStandardItemModel>
#include <QTreeView>

namespace lcr {

class COwnerDrawnList : public QTreeView {
public:
    // The row's state bits (the state image in bits 12..15), kept on column 0.
    static constexpr int kStateRole = Qt::UserRole + 1;

    explicit COwnerDrawnList(QWidget *parent = nullptr);

    QStandardItemModel &Model() { return m_model; }
    const QStandardItemModel &Model() const { return m_model; }

    // Columns with their titles, widths and alignment (Qt::AlignLeft or AlignHCenter).
    void SetColumns(const QStringList &titles, const std::vector<int> &widths, Qt::Alignment alignment = Qt::AlignLeft);
    std::vector<int> ColumnWidths() const;
    int RowCount() const { return m_model.rowCount(); }
    void SetRowCount(int rows);
    QString Text(int row, int column) const;
    void SetText(int row, int column, const QString &text);
    unsigned State(int row) const;
    void SetState(int row, unsigned state);
    // Whether the user may select the row.
    void SetSelectable(int row, bool selectable);
    std::vector<int> SelectedRows() const;

    // The owner's say on a click's change of a state image: false refuses it.
    std::function<bool(int row, unsigned oldState, unsigned newState)> onStateImageChanging;
    std::function<void(int row, unsigned oldState, unsigned newState)> onStateImageChanged;
    // What a click on the row's state image does; true when the image changed.
    bool ToggleStateImage(int row);
    // Where the row's check box is drawn, in viewport coordinates.
    QRect StateImageRect(int row) const;

    // The column drawn highlighted in a selected row; -1 for the whole row.
    virtual int HighlightColumn() const { return -1; }
    bool ShowsSelectionAlways() const { return m_showSelectionAlways; }
    void SetShowSelectionAlways(bool always) { m_showSelectionAlways = always; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Before the click is handled: the cell list takes the clicked column.
    virtual void OnCellPressed(const QModelIndex & /*index*/) {}

private:
    QStandardItemModel m_model;
    bool m_showSelectionAlways = true;
};

class CRowListCtrl : public COwnerDrawnList {
public:
    using COwnerDrawnList::COwnerDrawnList;
};

class CCellListCtrl : public COwnerDrawnList {
public:
    using COwnerDrawnList::COwnerDrawnList;
    int HighlightColumn() const override { return m_nCurrentColumn; }
    int CurrentColumn() const { return m_nCurrentColumn; }
    // Told after a click chose another column.
    std::function<void(int column)> onCurrentColumnChanged;

protected:
    void OnCellPressed(const QModelIndex &index) override;

private:
    int m_nCurrentColumn = 1;
};

} // namespace lcr
