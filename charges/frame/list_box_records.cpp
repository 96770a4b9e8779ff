/*
 * Draws the record list row by row straight from the record list given to SetRecords. The Qt model
 * carries nothing but a row count; the Delegate asks CellTexts for a row's cut texts and paints
 * them side by side at the shared column widths. Rows from shownRows on hold a note instead of a
 * record. Painting and CellTexts both derive their columns from the same word and euro flag, so
 * the two have to stay in step. A right click selects the row under it and opens the menu on
 * release.
 */
#include "charges/frame/list_box_records.h"

#include <QAbstractListModel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "charges/records/charge_rec_list.h"
#include "platform/text.h"

class CListBox_Records::Model final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    // One row exists before the first SetRecords; as there is no list yet, it is painted as the
    // note row.
    int rows = 1;
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : rows; }
    QVariant data(const QModelIndex &, int) const override { return {}; }
    // The count changes between begin and end so that attached views discard their old indexes and
    // selection and ask for the rows again.
    void Reset(int count) {
        beginResetModel();
        rows = count;
        endResetModel();
    }
};

class CListBox_Records::Delegate final : public QStyledItemDelegate {
public:
    explicit Delegate(CListBox_Records &box) : QStyledItemDelegate(&box), m_box(box) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
        // Only the height carries information, one line of text; the width of 1 keeps rows from
        // asking for horizontal scrolling.
        return {1, option.fontMetrics.height()};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &palette = option.palette;
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        const int row = index.row();
        // With shownRows at 3, rows 0 to 2 are records and row 3 is the note.
        if (row >= m_box.m_rows.shownRows || !m_box.m_list) {
            const std::string text = charges::ExtraRowText(m_box.m_allFiltered, m_box.m_rows.hiddenRecords);
            painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(text));
            return;
        }
        const QFontMetrics metrics(option.font);
        // Record texts are cp1252 bytes and are cut as such, but must be measured as they will be
        // drawn, so they are converted first.
        auto width = [&metrics](const std::string &bytes) {
            return metrics.horizontalAdvance(QString::fromStdString(platform::cp1252ToUtf8(bytes)));
        };
        const int padding = charges::CellPadding(option.rect.height());
        const std::vector<std::string> texts = m_box.CellTexts(row, width);
        int left = option.rect.left();
        std::size_t cell = 0;
        for (int column : charges::ShownColumns(m_box.m_columnWord, m_box.m_showEuro)) {
            const int columnWidth = m_box.m_widths[column];
            // texts has one entry per shown column in the same order, empty ones included, which
            // is why cell advances for blank cells too.
            const QString text = QString::fromStdString(platform::cp1252ToUtf8(texts[cell++]));
            if (!text.isEmpty()) {
                // A column of 100 with padding 3 leaves 94 for the text; one narrower than both
                // paddings gets 0 instead of a negative width.
                const QRect box(left + padding, option.rect.top(), std::max(0, columnWidth - 2 * padding),
                                option.rect.height());
                painter->drawText(box, (charges::IsRightAligned(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop,
                                  text);
            }
            left += columnWidth;
        }
        // The outline is drawn one pixel past the right and bottom of its rectangle, so it is
        // shrunk to stay inside the row.
        if (option.state & QStyle::State_HasFocus)
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }

private:
    CListBox_Records &m_box;
};

// The widths are kept by reference: the array must outlive the list, and a change to it shows at
// the next repaint.
CListBox_Records::CListBox_Records(const std::array<int, 15> &widths, QWidget *parent)
    : QListView(parent), m_widths(widths), m_model(new Model(this)) {
    setModel(m_model);
    setItemDelegate(new Delegate(*this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

CListBox_Records::~CListBox_Records() = default;

void CListBox_Records::SetRecords(const charges::CChargeRecList *list, std::uint32_t columnWord, bool allFiltered,
                                  int displayLimit, bool showEuro) {
    // The list is not owned and is read at every paint, so it must stay valid until another one is
    // set. The fields are set before Reset, so that whatever the reset triggers sees the new
    // state.
    m_list = list;
    m_columnWord = columnWord;
    m_allFiltered = allFiltered;
    m_showEuro = showEuro;
    m_rows = charges::CountRows(list ? list->Count() : 0, displayLimit);
    m_model->Reset(m_rows.rowCount);
}

std::vector<std::string> CListBox_Records::CellTexts(int row, const std::function<int(const std::string &)> &width) const {
    std::vector<std::string> texts;
    const charges::CChargeRec *record = m_list ? m_list->GetAt(static_cast<std::size_t>(row)) : nullptr;
    // sizeHintForRow gives -1 when there is no row 0; the font height then stands in for it.
    const int padding = charges::CellPadding(sizeHintForRow(0) > 0 ? sizeHintForRow(0) : fontMetrics().height());
    for (int column : charges::ShownColumns(m_columnWord, m_showEuro)) {
        std::string text = record ? record->FormatField(column) : std::string();
        // For a text of blanks only, npos + 1 wraps to 0 and the whole text is erased; "ab  " is
        // erased from index 2.
        text.erase(text.find_last_not_of(' ') + 1);
        texts.push_back(charges::CutToWidth(std::move(text), m_widths[column] - 2 * padding, width));
    }
    return texts;
}

void CListBox_Records::mousePressEvent(QMouseEvent *event) {
    QListView::mousePressEvent(event);
    if (event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && index.row() < m_rows.shownRows)
            setCurrentIndex(index);
    }
}

void CListBox_Records::mouseReleaseEvent(QMouseEvent *event) {
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::RightButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return; // beside the rows: no menu
    setCurrentIndex(index);
    // Mouse positions arrive relative to the viewport, while the menu needs a global one.
    if (onContextMenu)
        onContextMenu(viewport()->mapToGlobal(event->position().toPoint()));
}
