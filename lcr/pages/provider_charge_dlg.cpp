/*
 * Shows one provider's charges as a table of hours by zones and lists an international zone's
 * countries in a popup on a right click. An update goes to the page logic first; when that reports
 * new content, the popups are refilled, columns are shown or hidden to fit, and the cells are
 * rewritten. Columns are hidden rather than removed, and m_widths holds their widths meanwhile, so
 * that the destructor can store a full set.
 */
#include "lcr/pages/provider_charge_dlg.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

#include "lcr/core/lcr_trace.h"
#include "lcr/pages/column_setting.h"
#include "lcr/pages/page_texts.h"

namespace lcr {

// Qt fills item views with the Base colour and plain widgets with Window, so both are set.
void PaintPaleYellow(QWidget *widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, QColor(255, 255, 192));
    palette.setColor(QPalette::Window, QColor(255, 255, 192));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

CZonePopupDlg::CZonePopupDlg(QWidget *parent) : QDialog(parent, Qt::Popup), m_list(new QListWidget(this)) {
    m_list->setObjectName(QStringLiteral("list1044"));
    PaintPaleYellow(m_list);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    resize(220, 160);
}

// Return, Enter and Escape only hide the popup; the page keeps the object for the next right
// click.
void CZonePopupDlg::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDialog::keyPressEvent(event);
}

CProviderChargeDlg::CProviderChargeDlg(const PageContext &context, QWidget *parent)
    : CDetailPageDlg(141, context, parent), m_services(context.document, nullptr, &context.prompter),
      m_logic(m_services), m_list(FillPageWithList(this, "list1035")), m_widths({}) {
    const QStringList titles = Titles(m_services, kTextChargeColumns, kChargeColumns);
    // The stored widths need the list and its titles, so m_widths starts empty and gets its real
    // value here.
    m_widths = ChargeColumnWidths(StoredColumnWidths(m_services, *m_list, titles, kProviderChargeColumns));
    m_list->SetColumns(titles, m_widths.Widths(), Qt::AlignHCenter);
    m_list->SetRowCount(kChargeHours);
    // The hour titles are set once; OnUpdate writes from column 1 on and leaves them alone.
    for (int h = 0; h < kChargeHours; ++h)
        m_list->SetText(h, 0, Utf8(HourTitle(h)));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        const QModelIndex index = m_list->indexAt(point);
        if (index.isValid())
            OnRClick(index.column(), m_list->viewport()->mapToGlobal(point));
    });
    // OnUpdate and OnRClick use the popups without a null check, so they are created before
    // OnInitDialog.
    for (auto &popup : m_popups)
        popup = std::make_unique<CZonePopupDlg>(this);
    OnInitDialog();
}

// Widths are taken from the list for the shown columns only, since a hidden Qt column reports 0.
// The others keep the width noted when they were hidden.
CProviderChargeDlg::~CProviderChargeDlg() {
    for (int c = 0; c < m_columnCount; ++c)
        m_widths.Keep(c, m_list->columnWidth(c));
    StoreColumnWidths(m_services, m_widths.Widths(), kProviderChargeColumns);
}

// At most one of the two loops runs. Going from 6 to 4 columns hides column 5, then column 4.
void CProviderChargeDlg::SetColumnCount(int count) {
    for (int c = m_columnCount; c < count; ++c) {
        m_list->setColumnHidden(c, false);
        m_list->setColumnWidth(c, m_widths.Width(c));
        Trace(2, "add column " + std::to_string(c) + " (width " + std::to_string(m_widths.Width(c)) + ")");
    }
    for (int c = m_columnCount - 1; c >= count; --c) {
        // The width has to be read before the column is hidden.
        m_widths.Keep(c, m_list->columnWidth(c));
        Trace(2, "delete column " + std::to_string(c) + " (width " + std::to_string(m_widths.Width(c)) + ")");
        m_list->setColumnHidden(c, true);
    }
    m_columnCount = count;
    Trace(2, "column count " + std::to_string(count));
}

void CProviderChargeDlg::OnUpdate(std::uint32_t hint) {
    // The hint is widened with its sign, so 0xFFFFFFFF reaches the logic as -1.
    if (!m_logic.OnUpdate(std::int64_t(std::int32_t(hint))))
        return;
    const ChargePageContent &content = m_logic.Content();
    for (int z = 0; z < kInternationalZones; ++z) {
        QListWidget &list = m_popups[std::size_t(z)]->List();
        list.clear();
        for (const std::string &country : content.countries[std::size_t(z)])
            list.addItem(FromCp1252(country));
    }
    SetColumnCount(content.columnCount);
    // Cells beyond the current column count are emptied, so hidden columns hold no texts of the
    // previous provider.
    for (int h = 0; h < kChargeHours; ++h)
        for (int c = 1; c < kChargeColumns; ++c)
            m_list->SetText(h, c, c < content.columnCount ? Utf8(content.cells[std::size_t(h)][std::size_t(c)]) : QString());
}

void CProviderChargeDlg::OnRClick(int column, QPoint globalPoint) {
    if (column < kFirstInternationalColumn || column >= kChargeColumns)
        return;
    ShowAtPoint(m_popups[std::size_t(column - kFirstInternationalColumn)].get(), globalPoint);
}

} // namespace lcr
