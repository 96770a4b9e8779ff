/*
 * Makes list pages through the program's factory and reads back what their report list shows, as
 * plain bytes and ids that tests can compare. The fixture holds one configuration, one parent
 * window, a counting beeper and a scripted runner for its pages. Fake editors note the id and
 * caption they were asked for in their own vectors, so a test must keep them alive while it opens
 * rows.
 */
#include "config/lists/tests/list_fixture.h"

#include <QDialog>
#include <QTreeWidgetItem>

#include "config/controls/repbar_list.h"
#include "config/editor/dlgp_lstdata.h"
#include "config/editor/object_editor_factory.h"
#include "config/lists/register_lists.h"
#include "ui/pabx_text.h"
#include "ui/tests/qt_app.h"

namespace listtest {

std::vector<ShownRow> ShownRows(CDlgP_LstData &page)
{
    std::vector<ShownRow> rows;
    CListCtrl_RepBar &list = page.List();
    for (int r = 0; r < list.topLevelItemCount(); ++r) {
        ShownRow row;
        for (int c = 0; c < list.columnCount(); ++c)
            row.cells.push_back(ui::PabxBytes(list.topLevelItem(r)->text(c)));
        // The record id is kept in the first column's item data; a row without one reads as 0.
        row.id = list.topLevelItem(r)->data(0, Qt::UserRole).toUInt();
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> ShownTitles(CDlgP_LstData &page)
{
    std::vector<std::string> titles;
    for (int c = 0; c < page.List().columnCount(); ++c)
        titles.push_back(ui::PabxBytes(page.List().headerItem()->text(c)));
    return titles;
}

// The registered makers hold a pointer to this object, so they are replaced before it goes.
FakeEditors::~FakeEditors()
{
    for (const std::string &name : m_classes)
        RegisterNone(name.c_str());
}

void FakeEditors::Register(const char *className)
{
    m_classes.push_back(className);
    RegisterEditor(className, [this](CData_All &, std::uint32_t id, const std::string &caption,
                                        QWidget *parent) -> QWidget * {
        madeFor.push_back(id);
        captions.push_back(caption);
        return new QDialog(parent);
    });
}

void FakeEditors::RegisterNone(const char *className)
{
    RegisterEditor(className, [](CData_All &, std::uint32_t, const std::string &, QWidget *) -> QWidget * {
        return nullptr;
    });
}

ListPageTest::ListPageTest()
{
    RegisterListPages();
    ui::SetDefaultBeeper(&beeper);
    view.resize(700, 520);
    view.show();
}

ListPageTest::~ListPageTest()
{
    pages.clear();
    ui::SetDefaultBeeper(nullptr);
}

CDlgP_LstData *ListPageTest::Page(std::uint32_t listId)
{
    auto *page = dynamic_cast<CDlgP_LstData *>(CreateObjectDialog(data, listId, true, "", &view));
    if (!page)
        return nullptr;
    // Deleting a page takes it out of its parent window, so the window does not delete it a second
    // time.
    pages.emplace_back(page);
    page->setPaneText = [this](const std::string &text) { pane = text; };
    page->SetDialogRunner(&runner);
    page->setGeometry(view.rect());
    page->MoveDialog(2);
    page->show();
    return page;
}

} // namespace listtest
