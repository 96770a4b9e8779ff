/*
 * Checks how an object id leads to an editor page. The first test maps ids to class names alone;
 * the second registers the generic list page, has the factory build it for an id, loads it from
 * the data and follows the record count into the status pane. Registration comes before creation.
 */
#include <QApplication>

#include <gtest/gtest.h>

#include "config/controls/repbar_list.h"
#include "config/editor/dlgp_lstdata.h"
#include "config/editor/object_editor_factory.h"
#include "data/all/cdata_all.h"
#include "ui/tests/qt_app.h"

namespace {

// An empty name marks an id for which no class name is expected.
TEST(EditorFactory, ClassPerIdTable) {
    struct {
        std::uint32_t id;
        const char *name;
    } cases[] = {
        {0x02000000, "CDlgP_Modul"},         {0x07000102, "CDlg_PortS0"},      {0x0F000100, ""},
        {0x12000000, "CDlg_TlnLst"},         {0x20000000, "CDlg_MsnExt"},      {0x73000000, "CDlg_PinChange"},
        {0x01000000, ""},                    {0x06000000, ""},                 {0x25000000, ""},
        {0x74000000, ""},                    {0x86000000, "CDlg_LstData_Port"}, {0x88000000, "CDlg_LstData_Port"},
        {0xA5000000, "CDlg_LstData_Display"}, {0x9C000000, "CDlgP_LstData"},   {0x8F000000, "CDlg_LstData_IntTln"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EditorClassName(c.id), c.name) << std::hex << c.id;
}

TEST(EditorFactory, GenericListPageShowsTheRecordsAndTheirCount) {
    TestApp();
    RegisterGenericListPage();
    CData_All data;
    QWidget parent;
    parent.resize(600, 500);
    EXPECT_EQ(CreateObjectDialog(data, 0x0F000100, true, "", &parent), nullptr);
    EXPECT_EQ(CreateIntTlnSheet(data, 0x8F000000, true, "", &parent), nullptr);
    // Declared after parent, so the page is deleted first and leaves its parent's child list;
    // otherwise both would delete it.
    std::unique_ptr<QWidget> made(CreateObjectDialog(data, 0x9C000000, true, "", &parent));
    auto *page = dynamic_cast<CDlgP_LstData *>(made.get());
    ASSERT_NE(page, nullptr);
    std::string pane;
    page->setPaneText = [&](const std::string &text) { pane = text; };
    ASSERT_TRUE(page->MoveDialog(CDlgP::kLoad));
    EXPECT_EQ(page->List().topLevelItemCount(), static_cast<int>(data.DialInd().GetCount()));
    EXPECT_EQ(page->List().topLevelItem(0)->data(0, Qt::UserRole).toUInt(), data.DialInd().GetFirst()->GetId());
    EXPECT_TRUE(page->List().topLevelItem(0)->text(0).startsWith("  "));
    page->ShowStatus();
    EXPECT_TRUE(pane.empty()); // hidden pages leave the pane alone
    parent.show();
    page->show();
    // No ShowStatus call follows the show, so showing the page must itself fill the pane.
    EXPECT_EQ(pane, "Anzahl " + std::to_string(data.DialInd().GetCount()));

    EXPECT_EQ(CDlgP_LstData::StatusText("Anzahl 0000", 7), "Anzahl 7");
    // Without a blank in the text, the count replaces all of it.
    EXPECT_EQ(CDlgP_LstData::StatusText("Anzahl", 7), "7");
}

} // namespace
