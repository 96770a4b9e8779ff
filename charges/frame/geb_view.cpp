/*
 * Shows the document's displayed records as a header over a list and writes them to a text file on
 * request. OnUpdate drives the display: it creates the widgets when records first arrive, works
 * out the word of shown columns, rebuilds the header from it and hands the same word to the list.
 * Header and list share the caller's array of 15 widths, so a dragged section changes the list's
 * columns too. Clicks and drags come back as header positions, which are mapped to columns through
 * the word the header was last built with.
 */
#include "charges/frame/geb_view.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "charges/doc/geb_doc.h"
#include "charges/frame/list_box_records.h"
#include "charges/frame/view_logic.h"
#include "charges/records/charge_context.h"
#include "charges/records/charge_strings.h"
#include "charges/records/charge_text.h"
#include "data/trace.h"
#include "platform/files.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"

namespace {

constexpr const char *kTag = "CGebView";

// Keeps empty titles and adds the last one after the loop, so the result has one entry more than
// there are separators: "a,,b" gives three, an empty text gives one. The constructor relies on
// this to check the count.
std::vector<std::string> SplitTitles(const std::string &text) {
    std::vector<std::string> titles;
    std::string current;
    for (char c : text) {
        if (c == ',' || c == ';') {
            titles.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    titles.push_back(current);
    return titles;
}

} // namespace

CGebView::CGebView(charges::CGebDoc &doc, charges::ChargeContext &context, std::array<int, 15> &widths,
                   QWidget *parent)
    : QWidget(parent), m_doc(doc), m_context(context), m_widths(widths) {
    setObjectName("CGebView");
    m_titles = SplitTitles(charges::ChargeTexts().text(44426));
    if (m_titles.size() != 15) {
        QMessageBox::warning(this, {}, "Error while parsing resource string IDS_DATA_DISPLAY_TITLES");
        // Columns index this vector with 0 to 14, so it must have 15 entries even when the titles
        // are unusable.
        m_titles.assign(15, std::string());
    }
    setAutoFillBackground(true);
    QFont font = this->font();
    font.setPointSize(9);
    setFont(font);
}

CGebView::~CGebView() = default;

// Runs once, from OnUpdate; m_setUp prevents a second layout and a second set of widgets.
void CGebView::SetUp() {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_headerModel = new QStandardItemModel(this);
    m_header = new QHeaderView(Qt::Horizontal, this);
    m_header->setObjectName("header12233");
    m_header->setModel(m_headerModel);
    m_header->setSectionsClickable(true);
    m_header->setStretchLastSection(false);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    // Without this the style's minimum size would widen columns whose kept width is smaller.
    m_header->setMinimumSectionSize(0);
    m_header->setFixedHeight(fontMetrics().height() + 3 + 4);
    m_list = new CListBox_Records(m_widths, this);
    m_list->onContextMenu = [this](const QPoint &at) {
        if (contextMenu)
            contextMenu(at);
    };
    layout->addWidget(m_header);
    layout->addWidget(m_list, 1);
    m_header->show();
    m_list->show();
    connect(m_header, &QHeaderView::sectionClicked, this, [this](int item) {
        const int column = ColumnOfHeaderItem(item);
        if (column >= 0 && column <= 14)
            m_doc.SortBy(column);
    });
    connect(m_header, &QHeaderView::sectionResized, this,
            [this](int item, int, int size) { OnSectionResized(item, size); });
    m_setUp = true;
}

// Uses m_headerWord, not m_shownWord: a position has meaning only for the columns the header was
// built with.
int CGebView::ColumnOfHeaderItem(int item) const { return charges::ColumnOfHeaderItem(m_headerWord, item); }

void CGebView::OnSectionResized(int item, int newSize) {
    // BuildHeader's own resizing also arrives here, while m_headerWord still describes the old
    // header. Storing those sizes could put them under the wrong column.
    if (m_building)
        return;
    const int column = ColumnOfHeaderItem(item);
    if (column < 0)
        return;
    m_widths[column] = newSize;
    // The list reads its widths from this same array, so a repaint is enough.
    m_list->viewport()->update();
}

void CGebView::BuildHeader() {
    m_building = true;
    const std::vector<int> columns = charges::ShownColumns(m_shownWord, m_context.showEuro != 0);
    m_headerModel->clear();
    m_headerModel->setColumnCount(static_cast<int>(columns.size()));
    for (std::size_t item = 0; item < columns.size(); ++item) {
        const int column = columns[item];
        auto *header = new QStandardItem(QString::fromStdString(m_titles[column]));
        header->setTextAlignment(charges::IsRightAligned(column) ? Qt::AlignRight | Qt::AlignVCenter
                                                                 : Qt::AlignLeft | Qt::AlignVCenter);
        std::string tip = m_titles[column];
        if (column == 7)
            tip = charges::ChargeTexts().text(charges::kTextDirectionLegend);
        else if (column == 8)
            tip = charges::ChargeTexts().text(charges::kTextModeLegend);
        header->setToolTip(QString::fromStdString(tip));
        m_headerModel->setHorizontalHeaderItem(static_cast<int>(item), header);
    }
    // Widths are kept per column, not per position: if columns 0, 2 and 5 are shown, item 1 gets
    // m_widths[2].
    for (std::size_t item = 0; item < columns.size(); ++item)
        m_header->resizeSection(static_cast<int>(item), m_widths[columns[item]]);
    m_headerWord = m_shownWord;
    m_building = false;
}

void CGebView::OnUpdate() {
    if (!m_setUp) {
        // Applies only before the widgets exist. Once set up, the view stays and shows an emptied
        // document through the list.
        if (m_doc.IsEmpty())
            return;
        SetUp();
    }
    const bool euro = m_context.showEuro != 0;
    m_shownWord = charges::ShownColumnWord(m_doc, euro);
    BuildHeader();
    // The third argument is true when the document has records but none are displayed, which the
    // list reports in its extra row.
    m_list->SetRecords(&m_doc.Displayed(), m_shownWord, !m_doc.IsEmpty() && !m_doc.HasDisplayed(),
                       m_context.displayLimit, euro);
    update();
}

bool CGebView::OnUpdateNeedRecords() const { return m_doc.HasDisplayed(); }

void CGebView::OnExport(ui::FileChooser &chooser, ui::Prompter &prompter) {
    data::Trace(kTag, "OnExport()");
    const std::optional<std::string> path =
        chooser.ChooseSave("Exportieren", "Textdateien (*.txt);;Alle Dateien (*)", {});
    if (!path)
        return;
    std::string text;
    // 210 bytes per record is only a reservation; longer lines make the string grow.
    text.reserve(m_doc.Displayed().Count() * 210 + 1);
    // m_shownWord is 0 until an update has got past SetUp, so the word is then worked out here.
    m_doc.Displayed().WriteText(&text, m_shownWord ? m_shownWord : charges::ShownColumnWord(m_doc, m_context.showEuro));
    if (!platform::saveFileAtomically(*path, text)) {
        std::string message = charges::ChargeTexts().text(44407);
        // A message without "%s" is shown as it is, without the path.
        if (const std::size_t at = message.find("%s"); at != std::string::npos)
            message.replace(at, 2, *path);
        prompter.Tell(message, ui::Severity::Error, charges::ChargeTexts().text(charges::kTextError));
    }
}
