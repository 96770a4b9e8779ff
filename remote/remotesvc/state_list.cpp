/*
 * Keeps two list widgets whose rows each carry data the service libraries use to find them again.
 * Each list holds a vector beside its model, with entry i belonging to row i, so adding and
 * deleting must always change both. Row numbers shift when an earlier row goes, so callers should
 * look rows up by their data instead of storing numbers.
 */
#include "remote/remotesvc/state_list.h"

#include "remote/remotesvc/icons.h"
#include "remote/remotesvc/rsres_ids.h"
#include "ui/column_widths.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace remotesvc {
namespace {

constexpr int kStateImages[] = {kIconStateIdentify, kIconStateConnection, kIconService};
constexpr int kServiceImages[] = {kIconService, kIconIdle};

// An index outside the table gives an empty icon. The count passed in must match the table's
// length.
QIcon ImageOf(const int *images, int count, int image)
{
    return image >= 0 && image < count ? IconOf(images[image]) : QIcon();
}

} // namespace

CStateList::CStateList(QWidget *parent) : CListCtrlRowSel(parent) { Model().setColumnCount(5); }

void CStateList::SetUp(const std::vector<std::string> &headers, const std::optional<std::string> &storedWidths)
{
    QStringList labels;
    std::vector<int> headerWidths;
    // The first four columns start at their header's text width plus 12 pixels of room.
    for (std::size_t i = 0; i < 4 && i < headers.size(); ++i)
        headerWidths.push_back(fontMetrics().horizontalAdvance(QString::fromStdString(headers[i])) + 12);
    for (const auto &header : headers)
        labels << QString::fromStdString(header);
    Model().setHorizontalHeaderLabels(labels);
    // Five widths are stored; the fifth column takes the rest.
    std::vector<int> five = headerWidths;
    // The fifth entry only brings the list to the stored count of five; its width is worked out
    // below.
    five.push_back(0);
    auto widths = ui::ColumnWidthsFromValue(storedWidths, five);
    int used = 0;
    for (int column = 0; column < 4; ++column) {
        setColumnWidth(column, widths[static_cast<std::size_t>(column)]);
        used += widths[static_cast<std::size_t>(column)];
    }
    // With a viewport of 560 and 430 used, the last column gets 130; with 540 used it gets the
    // minimum of 40, not 20.
    setColumnWidth(4, std::max(40, viewport()->width() - used));
}

std::vector<int> CStateList::ColumnWidths() const
{
    std::vector<int> widths;
    for (int column = 0; column < 5; ++column)
        widths.push_back(columnWidth(column));
    return widths;
}

int CStateList::AddRow(const std::string &text, int image, const remote::StateRowData &data)
{
    QList<QStandardItem *> items;
    auto *first = new QStandardItem(ImageOf(kStateImages, 3, image), QString::fromStdString(text));
    items << first;
    for (int column = 1; column < 5; ++column)
        items << new QStandardItem();
    Model().appendRow(items);
    // The data is added before the callback runs, because RowCount() counts this vector and the
    // callback may show the window by that number.
    m_data.push_back(data);
    if (onRowsChanged)
        onRowsChanged(RowCount());
    return RowCount() - 1;
}

// Returns the first row with equal data, or -1, which SetText() and DeleteRow() ignore.
int CStateList::FindRow(const remote::StateRowData &data) const
{
    for (std::size_t i = 0; i < m_data.size(); ++i)
        if (m_data[i] == data)
            return static_cast<int>(i);
    return -1;
}

void CStateList::SetText(int row, int column, const std::string &text)
{
    if (row < 0 || row >= RowCount() || column < 0 || column >= 5)
        return;
    Model().item(row, column)->setText(QString::fromStdString(text));
}

void CStateList::DeleteRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    Model().removeRow(row);
    // Erased together with the model row; otherwise the later rows would answer to the wrong data.
    m_data.erase(m_data.begin() + row);
    if (onRowsChanged)
        onRowsChanged(RowCount());
}

int CStateList::RowCount() const { return static_cast<int>(m_data.size()); }

// Delete hangs up the selected connection. The row is not removed here, and after SetPort(nullptr)
// the key does nothing but reach the base class.
void CStateList::keyReleaseEvent(QKeyEvent *event)
{
    const int row = SelectedRow();
    // Only a connection's row names a call the port knows; the manager's own rows name
    // objects of its own, which are not handles.
    if (event->key() == Qt::Key_Delete && row >= 0 && m_port &&
        m_data[static_cast<std::size_t>(row)].kind == remote::StateRowData::Kind::Connection)
        m_port->DisConnect(m_data[static_cast<std::size_t>(row)].connection);
    CListCtrlRowSel::keyReleaseEvent(event);
}

CServiceList::CServiceList(const std::string &header, QWidget *parent) : CListCtrlRowSel(parent)
{
    Model().setHorizontalHeaderLabels({QString::fromStdString(header)});
}

int CServiceList::AddRow(const std::string &text, int image, platform::Handle window)
{
    Model().appendRow(new QStandardItem(ImageOf(kServiceImages, 2, image), QString::fromStdString(text)));
    m_windows.push_back(window);
    return RowCount() - 1;
}

// Returns the first row of that window, or -1 when it has none.
int CServiceList::FindRow(platform::Handle window) const
{
    for (std::size_t i = 0; i < m_windows.size(); ++i)
        if (m_windows[i] == window)
            return static_cast<int>(i);
    return -1;
}

// Gives 0 for a row out of range, so a failed FindRow() result can be passed straight in.
platform::Handle CServiceList::RowWindow(int row) const
{
    return row >= 0 && row < RowCount() ? m_windows[static_cast<std::size_t>(row)] : 0;
}

void CServiceList::DeleteRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    Model().removeRow(row);
    m_windows.erase(m_windows.begin() + row);
}

int CServiceList::RowCount() const { return static_cast<int>(m_windows.size()); }

} // namespace remotesvc
