/*
 * Builds a window with a count field, a report list and two closing buttons around a
 * DisplayListLogic. The constructor makes the widgets first and calls Show() last, which loads the
 * logic, lays out the list and copies the texts into its rows. When the id names no list, count
 * and list stay empty.
 */
#include "config/dialogs/display_list_dialog.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/controls/ok_cancel_buttons.h"
#include "config/controls/repbar_list.h"
#include "ui/pabx_text.h"

CDlg_LstData_Display::CDlg_LstData_Display(CData_All &data, std::uint32_t id, const std::string &okText,
                                           QWidget *parent)
    : QDialog(parent), m_logic(data, id)
{
    setWindowTitle(QStringLiteral("Display Texte für Talvo Steuerung"));
    auto *layout = new QVBoxLayout(this);
    auto *head = new QFormLayout;
    m_count = new QLineEdit(this);
    m_count->setReadOnly(true);
    head->addRow(QStringLiteral("Anzahl"), m_count);
    layout->addLayout(head);
    m_list = new CListCtrl_RepBar(this);
    layout->addWidget(m_list, 1);
    QDialogButtonBox *buttons = MakeOkCancelButtons(*this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // An empty text keeps the caption that Qt gives the button.
    if (!okText.empty())
        m_ok->setText(ui::QtText(okText));
    layout->addWidget(buttons);
    Show();
}

void CDlg_LstData_Display::Show()
{
    m_logic.Load();
    if (!m_logic.GetObject())
        return;
    std::vector<std::string> titles;
    std::vector<RepBarColumn> columns;
    // The columns below keep c_str() pointers into `titles`, so it is filled completely in a loop
    // of its own; a string added later could move the others and leave those pointers dangling.
    for (const editors::ListColumn &column : m_logic.columns)
        titles.push_back(ui::QtText(column.title).toStdString());
    for (std::size_t c = 0; c < titles.size(); ++c)
        columns.push_back({titles[c].c_str(), m_logic.columns[c].width});
    // ColumnInit refuses a count of 0, so an empty list asks for one row, which stays blank.
    const int rows = std::max<int>(1, static_cast<int>(m_logic.rows.size()));
    m_list->ColumnInit(static_cast<int>(columns.size()), rows, 10, columns.data(), 1, 35, 20, 20);
    // The layout would squeeze the list to its default width and hide the last columns:
    // there is no horizontal scroll bar to reach them.
    m_list->setMinimumSize(m_list->size());
    m_count->setText(QString::fromStdString(m_logic.count));
    for (int r = 0; r < static_cast<int>(m_logic.rows.size()); ++r) {
        QTreeWidgetItem *item = m_list->topLevelItem(r);
        if (!item)
            break;
        const editors::ListRow &row = m_logic.rows[r];
        // Cells beyond the last column are dropped.
        for (int c = 0; c < static_cast<int>(row.cells.size()) && c < m_list->columnCount(); ++c)
            item->setText(c, ui::QtText(row.cells[c]));
        item->setData(0, Qt::UserRole, row.id);
    }
}
