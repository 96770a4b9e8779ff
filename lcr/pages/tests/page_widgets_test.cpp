// The pages and dialogs as the user sees them, offscreen, with fixture data.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include "lcr/core/lcr_image.h"
#include "lcr/pages/custom_provider_dlg.h"
#include "lcr/pages/digit_edit.h"
#include "lcr/pages/fix_numbers_dlg.h"
#include "lcr/pages/page_texts.h"
#include "lcr/pages/provider_charge_dlg.h"
#include "lcr/pages/provider_info_dlg.h"
#include "lcr/pages/provider_sel_dlg.h"
#include "lcr/pages/regions_dlg.h"
#include "lcr/pages/tests/page_fixtures.h"
#include "lcr/view/detail_page_table.h"
#include "lcr/view/item_data.h"
#include "picture.h"
#include "qt_app.h"
#include "ui/beeper.h"
#include "ui/dialog_runner.h"
#include "ui/file_chooser.h"

namespace lcr::test {
namespace {

constexpr std::uint8_t kSel = ProviderRecord::kSelected;
constexpr std::uint8_t kPre = ProviderRecord::kPreselected;

// Builds the contents of a town file: code, place and a filler x, each closed by a NUL. The sum
// starts with a std::string, so each '\0' is appended as a character.
std::string Town(const std::vector<std::pair<std::string, std::string>> &records) {
    std::string data;
    for (const auto &[code, place] : records)
        data += code + '\0' + place + '\0' + 'x' + '\0';
    return data;
}

// A block with charges in hour 0 and zones 0..highest for the first codes.
ByteVector Block(std::uint8_t b1, std::uint8_t b2, int highestZone) {
    ByteVector block = ChargeBlock(b1, b2);
    block[4] = 0;
    // 0xD is the nibble for "no zone", and each byte holds the zones of two codes, so this clears
    // them all up to the block's end.
    std::fill(block.begin() + kBlockZonesOffset, block.end(), 0xDD);
    // Zone z goes to the high nibble and the low one stays 0xD: z = 3 gives 0x3D. Every zone up to
    // the highest therefore has exactly one code.
    for (int z = 0; z <= highestZone; ++z)
        block[kBlockZonesOffset + std::size_t(z)] = std::uint8_t(z << 4 | 0xD);
    // The first cell, hour 0, becomes the nibbles 012 034: 0,12 in the first charge set and 0,34
    // in the second.
    block[kBlockCellsOffset] = 0x01;
    block[kBlockCellsOffset + 1] = 0x20;
    block[kBlockCellsOffset + 2] = 0x34;
    return block;
}

class PageWidgetTest : public PageTest {
protected:
    PageWidgetTest() : PageTest(3) {
        TestApp();
        ui::SetDefaultBeeper(&beeper);
    }
    // The beeper is a member and dies with the fixture, so the global pointer to it is dropped
    // first.
    ~PageWidgetTest() override { ui::SetDefaultBeeper(nullptr); }
    // Loads three providers: T-Net (01033) with zones 0 to 3, Eins (010123) with zones 0 to 9, and
    // Ohne, which has no charge block. The function is void because ASSERT_EQ returns from it on
    // failure.
    void LoadTable() {
        ASSERT_EQ(doc->OnNewLCRTable(Image({{0x33, 0xD0, "T-Net"}, {0x12, 0x35, "Eins"}, {0x70, 0xD0, "Ohne"}},
                                           {Block(0x33, 0xD0, 3), Block(0x12, 0x35, 9)}, Hex("00 1C 49 CC CD"),
                                           Hex("00 11 83 3A 01 20 34 D0"), Hex("00 89 AA AA AB 30 AA AA AB D0")),
                                     false),
                  0);
        // Set after loading, because the load builds the provider list.
        doc->m_pProviderList[0].flags = kSel | kPre;
    }

    ui::CountingBeeper beeper;
    ui::ScriptedDialogRunner dialogs;
    ui::ScriptedFileChooser files;
    // Members are initialised in the order of their declaration, so dialogs and files must stay
    // above the context that takes them.
    PageContext context{*doc, platform::AppProfile::inRegistry("Dravo", "Tarifload"), prompter, dialogs, files};
};

// The state holds the number of the check image in bits 12 to 15: 1 is unticked, 2 ticked, 9 and
// 10 the same two in grey and locked. A click on the image has to change the document's provider
// as well as the row.
TEST_F(PageWidgetTest, ProviderSelectionTogglesAChecksWithoutChangingTheSelection) {
    LoadTable();
    CProviderSelDlg page(context, nullptr);
    page.resize(640, 200);
    page.show();
    page.OnUpdate(kPageProviderSelection);
    CRowListCtrl &list = page.List();
    ASSERT_EQ(list.RowCount(), 3);
    // The bytes 0x12 0x35 give the digits 1, 2 and 3 behind the prefix 010; the last nibble, 5,
    // holds info bits and is no digit.
    EXPECT_EQ(list.Text(1, 1), "010123");
    EXPECT_EQ(list.State(2), 0x9000u); // no charge block: grey and locked
    // Row 0 is selected first, so that a click on row 1's check would show if it moved the
    // selection.
    list.selectionModel()->select(list.Model().index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.StateImageRect(1).center());
    EXPECT_EQ(list.State(1), 0x1000u);
    EXPECT_FALSE(doc->m_pProviderList[1].IsSelected());
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{0});
    // The preselected provider and the locked one keep their checks.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.StateImageRect(0).center());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.StateImageRect(2).center());
    EXPECT_EQ(list.State(0), 0x2000u);
    EXPECT_EQ(list.State(2), 0x9000u);
    EXPECT_TRUE(doc->IsModified());

    const auto menu = page.MenuFor(0, 5);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    EXPECT_FALSE(menu->actions()[1]->isEnabled()); // 32780 on the preselected row
    // The locked row gets no menu at all, not one with grey entries.
    EXPECT_FALSE(page.MenuFor(2, 5));
    const auto option = page.MenuFor(1, 6);
    ASSERT_TRUE(option);
    option->actions()[1]->trigger();
    EXPECT_TRUE(doc->m_pProviderList[1].flags & ProviderRecord::kOption);
    EXPECT_EQ(list.Text(1, 6), QString::fromStdString(Text(kTextOptionOn)));
    // The return value tells whether the page handles the command.
    EXPECT_TRUE(page.OnCommand(32778));
    EXPECT_FALSE(page.OnCommand(32774));
    SavePicture(page, "lcr_provider_selection");
}

TEST_F(PageWidgetTest, ProviderInfoShowsTheChargeBlocksProvider) {
    LoadTable();
    CProviderInfoDlg page(context, nullptr);
    page.show();
    // The high word is the number of the charge block, counted from 1, and the low word the page.
    // Block 2 belongs to Eins.
    page.OnUpdate(2 << 16 | kPageProviderInfo);
    EXPECT_EQ(page.ControlText(1039), "Eins");
    EXPECT_EQ(page.ControlText(1040), "010123");
    // The info nibble of Eins is 5, or 0x4 | 0x1. Of the three bits shown, only 0x4 is set, and
    // that is the one in control 1041.
    EXPECT_EQ(page.ControlText(1042), QString::fromStdString(Text(kTextInfoClear)));
    EXPECT_EQ(page.ControlText(1041), QString::fromStdString(Text(kTextInfoSet)));
    SavePicture(page, "lcr_provider_info");
}

TEST_F(PageWidgetTest, RegionsWithPlacesSortByAClickedColumn) {
    LoadTable();
    // The file holds one byte per character, with 0xFC for the umlaut, while the list must show it
    // as Unicode.
    WriteFile(ProgramFile("TownN.dat"), Town({{"40", "Hamburg"}, {"89", "M\xFCnchen"}, {"30", "Berlin"}}));
    CRegionsDlg page(context, nullptr);
    page.resize(400, 200);
    page.show();
    page.OnUpdate(0x10006);
    CRowListCtrl &list = page.List();
    ASSERT_EQ(list.RowCount(), 3);
    EXPECT_EQ(list.Text(1, 0), QString::fromUtf8("München"));
    EXPECT_EQ(list.Text(0, 2), QString::fromStdString(Text(303)));
    // The header's viewport takes the click, so the position is the section's place in it, a few
    // pixels inside the left edge.
    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {},
                      QPoint(list.header()->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(list.Text(0, 0), "Hamburg"); // column 0 is the remembered sort column
    // Sorting by another column does reorder the rows: Berlin has the lowest code, 30, against 40
    // and 89.
    page.OnColumnClick(1);
    EXPECT_EQ(list.Text(0, 0), "Berlin");
    SavePicture(page, "lcr_regions");
}

TEST_F(PageWidgetTest, FixNumbersShowTheirCharges) {
    LoadTable();
    CFixNumbersDlg page(context, nullptr);
    page.resize(500, 150);
    page.show();
    page.OnUpdate(kPageFixNumbers);
    ASSERT_EQ(page.List().RowCount(), 1);
    EXPECT_EQ(page.List().Text(0, 0), "11833");
    // The entry has type 0xA with the two charges 0,12 and 0,34. They are repeated to fill four,
    // so the last charge column shows 0,34 again.
    EXPECT_EQ(page.List().Text(0, 5), "0,34");
    SavePicture(page, "lcr_fix_numbers");
}

// The column count is the block's highest zone plus 9: 3 gives 12 for T-Net and 9 gives 18 for
// Eins. Columns beyond the count are hidden in the list, and their widths must survive a switch to
// a block with fewer zones and back.
TEST_F(PageWidgetTest, ChargePageColumnsFollowTheHighestZoneAndKeepTheirWidths) {
    LoadTable();
    CProviderChargeDlg page(context, nullptr);
    page.resize(900, 300);
    page.show();
    page.OnUpdate(1 << 16 | kPageProviderCharge);
    EXPECT_EQ(page.ColumnCount(), 12);
    EXPECT_TRUE(page.List().isColumnHidden(12));
    EXPECT_EQ(page.List().Text(0, 1), "0,12");
    EXPECT_EQ(page.List().Text(1, 1), "-");
    // Block() gives each zone a single code, so the popup of the highest zone lists one entry.
    EXPECT_EQ(page.Popup(3).List().count(), 1);
    page.OnUpdate(2 << 16 | kPageProviderCharge);
    EXPECT_EQ(page.ColumnCount(), 18);
    EXPECT_FALSE(page.List().isColumnHidden(17));
    EXPECT_EQ(page.Popup(9).List().count(), 1);
    // A column taken away comes back with the width it had.
    page.List().setColumnWidth(15, 66);
    page.OnUpdate(1 << 16 | kPageProviderCharge);
    EXPECT_TRUE(page.List().isColumnHidden(15));
    page.OnUpdate(2 << 16 | kPageProviderCharge);
    EXPECT_EQ(page.List().columnWidth(15), 66);
    EXPECT_TRUE(traces.Has("delete column 15 (width 66)"));
    EXPECT_TRUE(traces.Has("add column 15 (width 66)"));
    // The second charge set.
    page.OnUpdate(std::uint32_t(0x80020000u | kPageProviderCharge));
    EXPECT_EQ(page.List().Text(0, 1), "0,34");
    SavePicture(page, "lcr_provider_charges");
}

// Follows a custom provider through the whole dialog: typing charges, the check of the code on OK,
// saving, clearing, loading again and handing over to the document. The steps build on each other,
// so their order matters.
TEST_F(PageWidgetTest, CustomProviderValueTextFillsTheSelectedRows) {
    CCustomProviderDlg dialog(context, nullptr);
    dialog.show();
    // The dialog was opened without a provider to edit, so only the command for a new one exists.
    EXPECT_EQ(dialog.CommandAction(kCommandHandOffEdited), nullptr);
    ASSERT_NE(dialog.CommandAction(kCommandHandOffNew), nullptr);
    CCellListCtrl &table = dialog.Table(0);
    table.selectionModel()->select(table.Model().index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    table.selectionModel()->select(table.Model().index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The right click sets the current column to 3 and must leave rows 2 and 4 selected, as the
    // typed value goes to that column of the selected rows.
    QTest::mouseClick(table.viewport(), Qt::RightButton, {}, table.visualRect(table.Model().index(4, 3)).center());
    EXPECT_EQ(table.CurrentColumn(), 3);
    table.setFocus();
    QTest::keyClicks(&table, "12");
    // The first two digits were typed into the table and reached the value field. The 3 completes
    // the charge; the 4 is refused with a beep, since a charge has three digits.
    QTest::keyClicks(&dialog.ValueText(), "34");
    EXPECT_EQ(dialog.ValueText().text(), "123");
    EXPECT_EQ(beeper.Count(), 1);
    EXPECT_EQ(table.Text(2, 3), "1,23");
    EXPECT_EQ(table.Text(4, 3), "1,23");
    EXPECT_EQ(table.Text(3, 3), "");
    SavePicture(dialog, "lcr_custom_provider");

    // OK keeps the dialog open until the code is whole.
    dialog.accept();
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(AskedTexts().back(), kIncompleteCodeText);
    // The field already holds the prefix 010, so this makes 010123.
    QTest::keyClicks(&dialog.CodeEdit(), "123");
    dialog.NameEdit().setText(QString::fromUtf8("Mein Tarif"));
    // The scripted chooser's answer has to be queued before the command that asks for a file.
    files.Queue((dataFolder / "tarif.pcd").string());
    dialog.OnCommand(kCommandSavePcd);
    EXPECT_EQ(dialog.windowTitle(), "tarif.pcd - Eigener Provider");
    // Ten bytes of name, its closing NUL and a block of 1381 bytes.
    EXPECT_EQ(ReadFile(dataFolder / "tarif.pcd").size(), 10u + 1382u);
    // The form is emptied first, so that what appears after opening can only come from the file.
    dialog.OnCommand(kCommandNewPcd);
    EXPECT_EQ(dialog.CodeEdit().text(), "010");
    files.Queue((dataFolder / "tarif.pcd").string());
    dialog.OnCommand(kCommandOpenPcd);
    EXPECT_EQ(dialog.NameEdit().text(), "Mein Tarif");
    EXPECT_EQ(dialog.Table(0).Text(4, 3), "1,23");
    dialog.OnCommand(kCommandHandOffNew);
    ASSERT_NE(doc->m_pCustomProviders, nullptr);
    // The code bytes are 0x12 and 0x3n, the first in the low byte. The info nibble n is masked
    // out, which leaves 0x3012.
    EXPECT_EQ(doc->m_pCustomProviders->m_dwValue, 0x3012u);
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}

// Ticks and the form's zone array must agree both ways: opening the dialog reads the array, and
// toggling a row writes it. Unticking stores kNoZone.
TEST_F(PageWidgetTest, ZoneDialogTicksTheCodesOfTheZone) {
    CCustomProviderDlg dialog(context, nullptr);
    dialog.show();
    dialog.SecondSetCheck().setChecked(true);
    dialog.TableRadio(1).click();
    EXPECT_EQ(dialog.Form().CurrentTable(), 1);
    EXPECT_TRUE(dialog.Table(1).isVisible());
    dialog.Form().Zones().fill(kNoZone);
    dialog.Form().Zones()[1] = 4;
    CZoneAssignDlg &zones = dialog.ZoneDialog();
    zones.ShowZone(4, QPoint(10, 10));
    ASSERT_EQ(zones.List().RowCount(), 274);
    EXPECT_EQ(zones.List().Text(1, 0), "007");
    EXPECT_EQ(zones.List().State(1), 0x2000u);
    EXPECT_EQ(zones.List().State(0), 0x1000u);
    // Zones count from 0 inside and from 1 in the title, so zone 4 is shown as 5.
    EXPECT_EQ(zones.windowTitle(), "Auslandszone 5");
    zones.List().ToggleStateImage(0);
    zones.List().ToggleStateImage(1);
    EXPECT_EQ(dialog.Form().Zones()[0], 4);
    EXPECT_EQ(dialog.Form().Zones()[1], kNoZone);
    SavePicture(zones, "lcr_zone_assignment");
}

TEST_F(PageWidgetTest, TheProviderPagesAndTheDialogAreRegistered) {
    DetailPageTable table;
    RegisterProviderPages(table);
    for (unsigned page : {2u, 4u, 5u, 6u, 7u})
        EXPECT_TRUE(table.Has(page)) << page;
    EXPECT_FALSE(table.Has(0));
    // The check runs while the scripted runner has the dialog in hand, which proves that the table
    // created the right one.
    dialogs.Queue(0, [](QDialog &dialog) { EXPECT_EQ(dialog.objectName(), "dialog165"); });
    EXPECT_TRUE(table.EditCustomProvider(context, nullptr, nullptr));
    EXPECT_EQ(dialogs.Runs(), 1);
}

} // namespace
} // namespace lcr::test
