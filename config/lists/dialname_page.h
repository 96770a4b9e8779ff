#pragma once
// The phone book's list page: the entries sorted by name and number, and a context menu
// with the entry commands (new, edit, delete, find, area code, number prefix). The find
// box lives from the first "Eintrag &Suchen" until the search ends.

#include <memory>

#include <QPointer>

#include "config/editors/phonebook_page.h"
#include "config/frame/frame_command_target.h"
#include "config/lists/find_box.h"
#include "config/lists/list_page.h"

class QMenu;

class CDlg_LstData_DialName : public LogicListPage, public FrameCommandTarget {
public:
    CDlg_LstData_DialName(CData_All &data, std::uint32_t listId, const std::string &caption,
                          QWidget *parent = nullptr);
    ~CDlg_LstData_DialName() override;

    bool MoveDialog(int mode) override;
    void EditEntry() override;
    // A command of the context menu, of the main window's menu or of the find box.
    void OnCommand(int command);
    void OnFrameCommand(int commandId) override { OnCommand(commandId); }
    // The context menu as it would open now (items greyed by the book's state).
    std::unique_ptr<QMenu> ContextMenu();

    editors::PhonebookPageLogic &Phonebook() { return m_phonebook; }
    lists::CDlg_Find *FindBox() const { return m_find; }

protected:
    void contextMenuEvent(class QContextMenuEvent *event) override;

private:
    class Dialogs;

    void ShowBook();
    // The list's marked row into the logic, and back.
    void TakeMark();
    void ShowMark();
    void OnEntryFind();
    void OnFindAgain();
    void OnFindEnd();

    std::unique_ptr<editors::DialNameBook> m_book;
    std::unique_ptr<Dialogs> m_dialogs;
    editors::PhonebookPageLogic m_phonebook;
    QPointer<lists::CDlg_Find> m_find;
};
