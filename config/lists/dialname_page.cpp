/*
 * Connects the phone book's logic to its list widget and dialogs. Commands from the context menu,
 * the main window and the find box all meet in OnCommand(), which first hands the selected row to
 * m_phonebook and then lets it act. When the logic has new rows it calls onReload, and ShowBook()
 * redraws the list and restores the mark. In the other direction the logic asks for editors
 * through Dialogs, which runs them modally and reports the outcome.
 */
#include "config/lists/dialname_page.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTreeWidgetItem>

#include "config/controls/repbar_list.h"
#include "config/editor/object_editor_factory.h"
#include "config/editors/configuration_adapters.h"
#include "config/lists/number_prefix_dialog.h"
#include "data/object_id.h"
#include "data/trace.h"
#include "ui/beeper.h"

namespace {
using Logic = editors::PhonebookPageLogic;

constexpr const char *kTraceTag = "CDlg_LstData_DialName";

// Menu 5540, in its order.
constexpr struct {
    int command;
    const char *text;
} kMenu[] = {
    {Logic::kEntryNew, "Eintrag &Neu"},        {Logic::kEntryEdit, "Eintrag &Bearbeiten"},
    {Logic::kEntryDelete, "Eintrag &Löschen"}, {Logic::kEntryFind, "Eintrag &Suchen"},
    {Logic::kAreaCode, "&Ortsnetzkennzahl"},   {Logic::kNumberPrefix, "&Rufnummern Prefix"},
};
} // namespace

// The editors the commands open, made by the factory and run through the page's runner.
class CDlg_LstData_DialName::Dialogs final : public editors::PhonebookDialogs {
public:
    // Only stores the references, since the page is still under construction when it creates this
    // object.
    Dialogs(CData_All &data, CDlg_LstData_DialName &page) : m_data(data), m_page(page) {}

    // Returns nullopt when no dialog could be made for `id`, true when the user accepted and false
    // when the user cancelled.
    std::optional<bool> EditRecord(std::uint32_t id, const std::string &cell) override
    {
        // The caption names the row as the other list pages do: without the cell's blanks.
        const std::size_t first = cell.find_first_not_of(' ');
        // "  Eva " becomes "Eva": first is 2, the last non-blank is 4, so 4 + 1 - 2 = 3 characters
        // are kept. A blank cell needs its own case, because substr() throws when it starts at
        // npos.
        const std::string caption =
            first == std::string::npos ? std::string() : cell.substr(first, cell.find_last_not_of(' ') + 1 - first);
        // The editor is owned here and destroyed on return, also when it turns out not to be a
        // dialog.
        std::unique_ptr<QWidget> editor(CreateObjectDialog(m_data, id, false, caption, nullptr));
        auto *dialog = qobject_cast<QDialog *>(editor.get());
        if (!dialog)
            return std::nullopt;
        return m_page.Runner().Run(*dialog) == QDialog::Accepted;
    }
    // True means that the editor was run, even if the user cancelled it.
    bool EditAreaCode() override
    {
        return EditRecord(ObjectId::Make(ObjType::DialNameGlobal), {}).has_value();
    }
    std::optional<editors::PrefixRequest> AskPrefix() override
    {
        return lists::RunNumberPrefixDialog(m_page.Runner());
    }

private:
    CData_All &m_data;
    CDlg_LstData_DialName &m_page;
};

// m_phonebook keeps working with the book and the dialogs, so the header declares those two before
// it: they are built earlier and destroyed later.
CDlg_LstData_DialName::CDlg_LstData_DialName(CData_All &data, std::uint32_t listId, const std::string &caption,
                                             QWidget *parent)
    : LogicListPage(data, listId, caption, parent, std::make_unique<lists::DialNameListLogic>(data, listId)),
      m_book(std::make_unique<editors::AllDialNameBook>(data)),
      m_dialogs(std::make_unique<Dialogs>(data, *this)),
      m_phonebook(*m_book, *m_dialogs, ui::DefaultBeeper())
{
    m_phonebook.onReload = [this] { ShowBook(); };
}

// Defined here because the header only declares Dialogs, and unique_ptr needs the complete type to
// delete it.
CDlg_LstData_DialName::~CDlg_LstData_DialName() = default;

// Only kLoad does any work; other modes report success and leave the list alone. The mark is taken
// before the reload because redrawing can lose the selection, and the drawing itself is left to
// onReload.
bool CDlg_LstData_DialName::MoveDialog(int mode)
{
    if (!Logic().List())
        return false;
    if (mode == kLoad) {
        TakeMark();
        m_phonebook.Reload();
    }
    return true;
}

// The order matters: columns first, then rows, and the mark last, since it needs the row's item to
// exist.
void CDlg_LstData_DialName::ShowBook()
{
    InitColumns();
    LayoutPage();
    ShowRows(m_phonebook.Rows());
    ShowMark();
}

// Without a selection the mark is cleared, so a command cannot act on a row marked earlier.
void CDlg_LstData_DialName::TakeMark()
{
    const QList<QTreeWidgetItem *> selected = m_wndList->selectedItems();
    if (selected.isEmpty())
        m_phonebook.Mark(std::nullopt);
    else
        m_phonebook.Mark(m_wndList->indexOfTopLevelItem(selected.front()));
}

// topLevelItem() gives null for an index outside the list, so a mark beyond the last row is
// ignored like no mark at all.
void CDlg_LstData_DialName::ShowMark()
{
    const std::optional<int> marked = m_phonebook.Marked();
    QTreeWidgetItem *item = marked ? m_wndList->topLevelItem(*marked) : nullptr;
    if (!item)
        return;
    m_wndList->setCurrentItem(item);
    item->setSelected(true);
    m_wndList->scrollToItem(item);
}

// Goes through OnCommand() so that the mark and the status line are brought up to date as for a
// menu command.
void CDlg_LstData_DialName::EditEntry() { OnCommand(Logic::kEntryEdit); }

// The mark is taken before the switch because the entry commands and the search start from the row
// selected now. Unknown commands change nothing in the book but still refresh the status.
void CDlg_LstData_DialName::OnCommand(int command)
{
    TakeMark();
    switch (command) {
    case Logic::kEntryNew: m_phonebook.OnEntryNew(); break;
    case Logic::kEntryEdit: m_phonebook.OnEntryEdit(); break;
    case Logic::kEntryDelete: m_phonebook.OnEntryDelete(); break;
    case Logic::kEntryFind: OnEntryFind(); break;
    case Logic::kAreaCode: m_phonebook.OnAreaCode(); break;
    case Logic::kNumberPrefix: m_phonebook.OnNumberPrefix(); break;
    case Logic::kFindAgain: OnFindAgain(); break;
    case Logic::kFindEnd: OnFindEnd(); break;
    default: break;
    }
    ShowStatus();
}

// Built anew for each opening, so the greying reflects the book's current state. The page is the
// Qt parent, but the caller owns the menu; deleting it early also removes it from the page.
std::unique_ptr<QMenu> CDlg_LstData_DialName::ContextMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    for (const auto &item : kMenu) {
        QAction *action = menu->addAction(QString::fromUtf8(item.text));
        action->setEnabled(m_phonebook.IsMenuEnabled(item.command));
        const int command = item.command;
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    }
    return menu;
}

void CDlg_LstData_DialName::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu = ContextMenu();
    // exec() blocks until the menu closes, so the menu outlives the command it triggers.
    menu->exec(event->globalPos());
    event->accept();
}

void CDlg_LstData_DialName::OnEntryFind()
{
    // An open box is reused and keeps its text and direction; after OnFindEnd() the pointer is
    // null and a fresh one is made.
    if (!m_find)
        m_find = new lists::CDlg_Find(this, [this](int command) { OnCommand(command); });
    m_find->show();
    m_find->raise();
}

// The command can arrive without a box, and then there is no text to search for. OnCommand() has
// already set the mark to the selected row; afterwards ShowMark() selects the row the logic has
// marked.
void CDlg_LstData_DialName::OnFindAgain()
{
    data::Trace(kTraceTag, "OnFindAgain()");
    if (!m_find)
        return;
    m_phonebook.OnFindAgain(m_find->Logic().m_sText, m_find->Logic().Down());
    ShowMark();
    m_wndList->setFocus();
}

void CDlg_LstData_DialName::OnFindEnd()
{
    data::Trace(kTraceTag, "OnFindEnd()");
    // The box is still inside its own handler: it goes once that has returned.
    if (m_find)
        m_find->deleteLater();
    // Cleared at once, without waiting for the deferred deletion, so that a new search in between
    // does not reuse the dying box.
    m_find = nullptr;
}
