/*
 * Shows the records of one list as rows and opens an editor for the marked row. MoveDialog looks
 * up the list, sets up columns and layout, fills the rows and writes the count. Each row keeps its
 * record's id as user data in column 0, and EditEntry uses it to have the factory make the editor.
 * An accepted dialog leads back to MoveDialog, so the rows show the new values.
 */
#include "config/editor/dlgp_lstdata.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <memory>
#include <vector>

#include "config/app/pabxcfg_strings.h"
#include "config/controls/repbar_list.h"
#include "config/editor/object_editor_factory.h"
#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/object_id.h"
#include "ui/beeper.h"
#include "ui/dialog_runner.h"
#include "ui/pabx_text.h"

CDlgP_LstData::CDlgP_LstData(CData_All &data, std::uint32_t listId, const std::string &, QWidget *parent)
    : CDlgP(listId, parent), m_pData(&data), m_idList(listId) {
    m_wndList = new CListCtrl_RepBar(this);
    m_button = new QPushButton(QStringLiteral("Eintrag bearbeiten"), this);
    m_hint = new QLabel(QStringLiteral("Eintrag zum Bearbeiten markieren."), this);
    m_info = new QLabel(this);
    m_button->adjustSize();
    m_hint->adjustSize();
    connect(m_button, &QPushButton::clicked, this, [this] { EditEntry(); });
    connect(m_wndList, &QTreeWidget::itemDoubleClicked, this, [this] { EditEntry(); });
    connect(m_wndList, &QTreeWidget::itemSelectionChanged, this, [this] { ShowStatus(); });
    GetObject();
}

// Looks the list up again on each call, and m_pList is null after a failure, so callers test the
// result before using it. It hides the base's GetObject and does not override it: through a CDlgP
// pointer the caller still gets the id.
bool CDlgP_LstData::GetObject() {
    if (!(m_idList & 0x80000000u)) {
        m_pList = nullptr;
        return false;
    }
    m_pList = dynamic_cast<CData_LstData *>(m_pData->GetData(m_idList));
    return m_pList != nullptr;
}

// A page with an info line overrides this, fills the text and returns true; otherwise the label
// stays hidden.
bool CDlgP_LstData::GetInfoText(std::string *text) {
    text->clear();
    return false;
}

// The columns come from a record, not from the list. An empty list borrows them from a new record
// of its type: the mask turns 0x89000000 into 0x09000000. The first column without a width ends
// the set, at ten at the latest.
void CDlgP_LstData::InitColumns() {
    if (!GetObject())
        return;
    std::unique_ptr<CData> fresh;
    const CData *source = m_pList->GetFirst();
    if (!source) {
        fresh = CData_All::NewData(m_idList & 0x7F000000u);
        source = fresh.get();
    }
    std::vector<std::string> titles;
    std::vector<RepBarColumn> columns;
    for (int c = 0; source && c < 10 && source->GetColumnWidth(c) > 0; ++c)
        titles.push_back(ui::QtText(source->GetColumnTitle(c)).toStdString());
    // A second loop is needed because the columns hold pointers into `titles`. Growing that vector
    // while taking c_str() would leave earlier pointers dangling.
    for (int c = 0; c < static_cast<int>(titles.size()); ++c)
        columns.push_back({titles[c].c_str(), source->GetColumnWidth(c)});
    const bool compact = EditionContext::Current().props.m_fListCompact != 0;
    // An empty list still gets one row, which MoveDialog blanks and ShowCount counts as none.
    int rows = std::max(1, static_cast<int>(m_pList->GetCount()));
    m_wndList->ColumnInit(static_cast<int>(columns.size()), rows, 10, columns.data(), 1, compact ? 20 : 35, 20, 20);
}

void CDlgP_LstData::LayoutPage() {
    const bool compact = EditionContext::Current().props.m_fListCompact != 0;
    m_button->setVisible(!compact);
    m_hint->setVisible(!compact);
    std::string info;
    m_info->setVisible(!compact && GetInfoText(&info));
    if (compact)
        return;
    QRect list = m_wndList->geometry();
    // QRect's bottom is the last row inside it, hence the extra 1: a list at y 20 with height 100
    // ends at 119, and the button goes to 130.
    m_button->move(list.left(), list.bottom() + 1 + 10);
    m_hint->move(m_button->geometry().right() + 1 + 10, m_button->y() + 5);
    m_info->move(m_button->x() + 5, m_button->geometry().bottom() + 1 + 10);
    m_info->setText(ui::QtText(info));
    m_info->adjustSize();
}

bool CDlgP_LstData::MoveDialog(int mode) {
    if (!GetObject())
        return false;
    // Nothing to save here, because the row editors work on the configuration themselves.
    if (mode == kSave)
        return true;
    InitColumns();
    LayoutPage();
    // Blanks the first row and gives it id 0, the state an empty list is left in. With records,
    // the loop below overwrites it.
    QTreeWidgetItem *first = m_wndList->topLevelItem(0);
    for (int c = 0; first && c < 3; ++c)
        first->setText(c, QString());
    if (first)
        first->setData(0, Qt::UserRole, 0u);
    int row = 0;
    for (CData *record = m_pList->GetFirst(); record; record = m_pList->GetNext(), ++row) {
        QTreeWidgetItem *item = m_wndList->topLevelItem(row);
        if (!item)
            break;
        // The two leading blanks also keep a record with an empty first column from looking like
        // the blank row in ShowCount. EditEntry trims them off for the caption.
        for (int c = 0; record->GetColumnWidth(c) > 0 && c < m_wndList->columnCount(); ++c)
            item->setText(c, QStringLiteral("  ") + ui::QtText(record->GetColumnText(c)));
        item->setData(0, Qt::UserRole, record->GetId());
    }
    ShowCount();
    return true;
}

// Cuts the template at its first zero and appends the number: "Anzahl 0000" with 12 rows gives
// "Anzahl 12". Without a zero only the number is left.
std::string CDlgP_LstData::StatusText(const std::string &paneTemplate, int rows) {
    std::size_t zero = paneTemplate.find('0');
    return paneTemplate.substr(0, zero == std::string::npos ? 0 : zero) + std::to_string(rows);
}

bool CDlgP_LstData::ShowCount() {
    // Only the page on show speaks for the status bar.
    if (!setPaneText || !isVisible())
        return false;
    int rows = m_wndList->topLevelItemCount();
    if (rows == 1 && m_wndList->topLevelItem(0)->text(0).isEmpty())
        rows = 0;
    setPaneText(StatusText(PabxcfgStrings().text(5520), rows));
    return true;
}

// Takes the focus only when the count was written, so a hidden page does not pull it away from the
// visible one.
void CDlgP_LstData::ShowStatus() {
    if (ShowCount())
        m_wndList->setFocus();
}

namespace {
// The call-forwarding edition edits an external number's call forwarding, not its
// assignment.
std::uint32_t EditorIdOfRow(std::uint32_t id) {
    const EditionSettings &e = EditionContext::Current().edition;
    if (e.m_fEditionAws && !e.m_fEditionCfg && ObjectId::TypeOf(id) == ObjType::EndPointExtS0)
        return ObjectId::AwsOf(id);
    return id;
}
} // namespace

void CDlgP_LstData::EditEntry() {
    QList<QTreeWidgetItem *> selected = m_wndList->selectedItems();
    if (selected.isEmpty()) {
        ui::DefaultBeeper().Beep();
        return;
    }
    // Id and caption are copied out of the row before the editor runs, since the reload afterwards
    // sets the rows up again.
    std::uint32_t id = EditorIdOfRow(selected.front()->data(0, Qt::UserRole).toUInt());
    std::string caption = ui::PabxBytes(selected.front()->text(0).trimmed());
    std::unique_ptr<QWidget> editor(CreateObjectDialog(*m_pData, id, false, caption, nullptr));
    // Internal subscribers have no entry in the factory's record table, so the first call gives
    // null for them and the sheet is tried next.
    if (!editor)
        editor.reset(CreateIntTlnSheet(*m_pData, id, false, caption, nullptr));
    if (!editor) {
        ui::DefaultBeeper().Beep();
        return;
    }
    // The record editors are dialogs; they arrive with their own classes.
    if (auto *dialog = qobject_cast<QDialog *>(editor.get())) {
        ui::QtDialogRunner qtRunner;
        if ((m_runner ? *m_runner : qtRunner).Run(*dialog) == QDialog::Accepted)
            MoveDialog(kLoad);
    }
    ShowStatus();
}

void CDlgP_LstData::resizeEvent(QResizeEvent *event) {
    CDlgP::resizeEvent(event);
    ShowStatus();
    InitColumns();
    LayoutPage();
}

// Enter opens the marked row here, so it must be caught before the base swallows it. Escape still
// goes to the base and does nothing.
void CDlgP_LstData::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        EditEntry();
        event->accept();
        return;
    }
    CDlgP::keyPressEvent(event);
}

void RegisterGenericListPage() {
    RegisterEditor("CDlgP_LstData", [](CData_All &data, std::uint32_t id, const std::string &caption,
                                       QWidget *parent) -> QWidget * { return new CDlgP_LstData(data, id, caption, parent); });
}
