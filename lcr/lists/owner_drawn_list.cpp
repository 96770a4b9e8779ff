/*
 * Shows report lists whose colours and check marks follow a state word stored on the item in
 * column 0 of each row. The delegate gets a cell's colours from the list rules, puts them into the
 * palette and leaves the painting to its base class, while drawRow colours the strip right of the
 * last column. A left click on the check mark goes to ToggleStateImage, where the owner can refuse
 * it; other presses go on to Qt. Call SetColumns, then SetRowCount, before filling cells, because
 * the setters skip cells that have no item yet.
 */
#include "lcr/lists/owner_drawn_list.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include "lcr/lists/list_rules.h"
#include "ui/report_list.h"
#include "ui/text_fit.h"

namespace lcr {

namespace {

// Taking the active group keeps the colours the same when the window loses activation; grey text
// comes from the disabled group.
QColor ColourOf(const QPalette &palette, ListColour colour) {
    switch (colour) {
    case ListColour::Window:
        return palette.color(QPalette::Active, QPalette::Base);
    case ListColour::WindowText:
        return palette.color(QPalette::Active, QPalette::Text);
    case ListColour::Highlight:
        return palette.color(QPalette::Active, QPalette::Highlight);
    case ListColour::HighlightText:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    case ListColour::ButtonFace:
        return palette.color(QPalette::Active, QPalette::Button);
    case ListColour::GreyText:
        return palette.color(QPalette::Disabled, QPalette::Text);
    }
    return {};
}

// Lets the style draw a cell in the colours the list's rules give it.
class OwnerDrawnDelegate : public ui::FitTextDelegate {
public:
    explicit OwnerDrawnDelegate(COwnerDrawnList *list) : FitTextDelegate(&ui::FitTextToWidth, 4, 12, list), m_list(list) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QStyleOptionViewItem opt = option;
        const bool focus = m_list->hasFocus();
        // The state is kept in column 0, whichever column is being painted.
        const unsigned state = index.siblingAtColumn(0).data(COwnerDrawnList::kStateRole).toUInt();
        const bool selected =
            DrawnSelected(opt.state & QStyle::State_Selected, focus, m_list->ShowsSelectionAlways());
        const int highlight = m_list->HighlightColumn();
        const bool current = highlight < 0 || highlight == index.column();
        const CellColours colours =
            highlight < 0 ? RowColours(selected, focus, state) : CellColoursOf(selected, focus, current, state);
        // The style fills a background for selected cells, so the flag follows the chosen colour
        // and not the real selection. A selected row's cell outside the current column gets the
        // window colour and is therefore drawn as unselected.
        const bool drawnSelected = colours.background != ListColour::Window;
        opt.state.setFlag(QStyle::State_Selected, drawnSelected);
        if (!current || !focus)
            opt.state &= ~QStyle::State_HasFocus;
        // The style picks the group by window activation, so both get the same colours. They are
        // read from option.palette, which stays unchanged while opt.palette is rewritten.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            opt.palette.setColor(group, QPalette::Highlight, ColourOf(option.palette, colours.background));
            opt.palette.setColor(group, QPalette::HighlightedText, ColourOf(option.palette, colours.text));
            opt.palette.setColor(group, QPalette::Text, ColourOf(option.palette, colours.text));
        }
        FitTextDelegate::paint(painter, opt, index);
    }

    QRect CheckRect(const QStyleOptionViewItem &option, const QModelIndex &index) const {
        QStyleOptionViewItem opt = option;
        // Brings in the item's check state, without which the style has no indicator to place.
        initStyleOption(&opt, index);
        const QWidget *widget = opt.widget;
        const QStyle *style = widget ? widget->style() : QApplication::style();
        return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
    }

private:
    COwnerDrawnList *m_list;
};

// State 0x1000 gives image 0 and unchecked, 0x2000 gives image 1 and checked. Without an image the
// value is invalid, and Qt then draws no check box.
QVariant CheckStateOf(unsigned state) {
    const int image = StateImageIndex(state);
    if (image < 0)
        return {};
    return image % 2 == 1 ? Qt::Checked : Qt::Unchecked;
}

} // namespace

COwnerDrawnList::COwnerDrawnList(QWidget *parent) : QTreeView(parent) {
    setModel(&m_model);
    ui::SetUpReportList(this);
    // StateImageRect casts the item delegate to this type, so another delegate must not be set.
    // The list owns it as its parent.
    setItemDelegate(new OwnerDrawnDelegate(this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    header()->setStretchLastSection(false);
    setIconSize(QSize(16, 16));
}

void COwnerDrawnList::SetColumns(const QStringList &titles, const std::vector<int> &widths, Qt::Alignment alignment) {
    m_model.setColumnCount(int(titles.size()));
    // This creates the header items that the loop dereferences. Columns beyond the end of widths
    // keep their present width.
    m_model.setHorizontalHeaderLabels(titles);
    for (int c = 0; c < int(titles.size()); ++c) {
        m_model.horizontalHeaderItem(c)->setTextAlignment(alignment | Qt::AlignVCenter);
        if (c < int(widths.size()))
            setColumnWidth(c, widths[std::size_t(c)]);
    }
}

std::vector<int> COwnerDrawnList::ColumnWidths() const {
    std::vector<int> widths;
    for (int c = 0; c < m_model.columnCount(); ++c)
        widths.push_back(columnWidth(c));
    return widths;
}

void COwnerDrawnList::SetRowCount(int rows) {
    m_model.setRowCount(rows);
    // Existing items keep their text and state; just the gaps are filled. New cells are centred
    // under a centred title, so a later change of the title's alignment does not reach them.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < m_model.columnCount(); ++c)
            if (!m_model.item(r, c)) {
                auto *item = new QStandardItem;
                item->setEditable(false);
                const QStandardItem *title = m_model.horizontalHeaderItem(c);
                if (title && (title->textAlignment() & Qt::AlignHCenter))
                    item->setTextAlignment(Qt::AlignCenter);
                m_model.setItem(r, c, item);
            }
}

QString COwnerDrawnList::Text(int row, int column) const {
    const QStandardItem *item = m_model.item(row, column);
    return item ? item->text() : QString();
}

void COwnerDrawnList::SetText(int row, int column, const QString &text) {
    if (QStandardItem *item = m_model.item(row, column); item && item->text() != text)
        item->setText(text);
}

unsigned COwnerDrawnList::State(int row) const {
    const QStandardItem *item = m_model.item(row, 0);
    return item ? item->data(kStateRole).toUInt() : 0;
}

void COwnerDrawnList::SetState(int row, unsigned state) {
    QStandardItem *item = m_model.item(row, 0);
    // An unset state reads as 0 too, so validity is tested as well; otherwise a first SetState
    // with 0 would return before the check role and the flags are set.
    if (!item || (item->data(kStateRole).isValid() && item->data(kStateRole).toUInt() == state))
        return;
    item->setData(state, kStateRole);
    item->setData(CheckStateOf(state), Qt::CheckStateRole);
    // Qt keeps a check only on checkable items; a click goes through the owner instead.
    item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    update(m_model.index(row, 0));
}

void COwnerDrawnList::SetSelectable(int row, bool selectable) {
    for (int c = 0; c < m_model.columnCount(); ++c)
        if (QStandardItem *item = m_model.item(row, c))
            item->setSelectable(selectable);
}

std::vector<int> COwnerDrawnList::SelectedRows() const {
    std::vector<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.push_back(index.row());
    // Qt promises no order for the selected rows, so they are sorted from top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool COwnerDrawnList::ToggleStateImage(int row) {
    const unsigned oldState = State(row);
    const unsigned newState = ToggledStateImage(oldState);
    // The owner is asked while State still gives the old value, and told of the change once the
    // new one is stored. Without a callback the toggle goes ahead.
    if (onStateImageChanging && !onStateImageChanging(row, oldState, newState))
        return false;
    SetState(row, newState);
    if (onStateImageChanged)
        onStateImageChanged(row, oldState, newState);
    return true;
}

QRect COwnerDrawnList::StateImageRect(int row) const {
    const QModelIndex index = m_model.index(row, 0);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The row's place on screen goes through the delegate's own style calculation, so the area
    // that takes clicks matches the mark as drawn.
    option.rect = visualRect(index);
    return static_cast<const OwnerDrawnDelegate *>(itemDelegate())->CheckRect(option, index);
}

void COwnerDrawnList::mousePressEvent(QMouseEvent *event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) {
        // Comes before the check mark test, so a click that toggles also moves the current column
        // in a cell list.
        OnCellPressed(index);
        const int row = index.row();
        if ((State(row) & kListStateMask) && event->button() == Qt::LeftButton &&
            StateImageRect(row).contains(event->position().toPoint())) {
            // A toggle leaves the selection as it is.
            ToggleStateImage(row);
            event->accept();
            return;
        }
    }
    QTreeView::mousePressEvent(event);
}

void COwnerDrawnList::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QTreeView::drawRow(painter, option, index);
    // Columns 300 wide in all, scrolled by 40, end at 260; in a viewport of 500 the remaining 240
    // are filled below.
    const int columnsEnd = header()->length() - header()->offset();
    const int right = viewport()->width();
    if (columnsEnd >= right)
        return;
    const bool focus = hasFocus();
    const bool selected = DrawnSelected(selectionModel()->isRowSelected(index.row(), index.parent()), focus,
                                        m_showSelectionAlways);
    // In a row list the strip continues the row's colour. In a cell list the highlight belongs to
    // one column, so the strip keeps the window colour.
    const CellColours colours = HighlightColumn() < 0 ? RowColours(selected, focus, State(index.row()))
                                                      : CellColours{ListColour::Window, ListColour::WindowText};
    painter->fillRect(QRect(columnsEnd, option.rect.y(), right - columnsEnd, option.rect.height()),
                      ColourOf(palette(), colours.background));
}

void CCellListCtrl::OnCellPressed(const QModelIndex &index) {
    if (index.column() == m_nCurrentColumn)
        return;
    m_nCurrentColumn = index.column();
    // The highlight moves in each selected row, not just in the pressed one, so the whole viewport
    // is repainted. A press in the same column has already returned and is not reported.
    viewport()->update();
    if (onCurrentColumnChanged)
        onCurrentColumnChanged(m_nCurrentColumn);
}

} // namespace lcr
