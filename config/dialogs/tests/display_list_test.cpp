/*
 * Checks the dialog that lists display texts, first on an empty store and then on three texts the
 * test adds. The texts go into Data() before the dialog is built, because the assertions read the
 * header, count field and rows straight after construction. A last dialog gets an id without the
 * list bit and stays blank.
 */
#include <QLineEdit>
#include <QPushButton>

#include "config/controls/repbar_list.h"
#include "config/dialogs/display_list_dialog.h"
#include "config/dialogs/tests/dialog_fixture.h"
#include "data/object_id.h"
#include "data/records/directories.h"
#include "ui/tests/picture.h"

namespace dialogs::test {
namespace {

// The list bit 0x80000000 set on top of 0x25000000, so the id stands for the whole list and not
// for one entry.
constexpr std::uint32_t kDisplays = 0xA5000000;

TEST_F(DialogTest, DisplayListOnAnEmptyListShowsCountZeroAndOneBlankRow)
{
    CDlg_LstData_Display dialog(Data(), kDisplays, "Senden", nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Display Texte für Talvo Steuerung"));
    EXPECT_EQ(dialog.OkButton().text(), QStringLiteral("Senden"));
    EXPECT_EQ(dialog.Count().text(), QStringLiteral("0"));
    EXPECT_TRUE(dialog.Count().isReadOnly());
    ASSERT_EQ(dialog.List().columnCount(), 3);
    EXPECT_EQ(dialog.List().headerItem()->text(0), QStringLiteral("Nr."));
    EXPECT_EQ(dialog.List().headerItem()->text(1), QStringLiteral("Display Text"));
    EXPECT_EQ(dialog.List().headerItem()->text(2), QStringLiteral("Länge"));
    // Has to stop the test on failure, since the next check dereferences row 0.
    ASSERT_EQ(dialog.List().topLevelItemCount(), 1);
    EXPECT_EQ(dialog.List().topLevelItem(0)->text(1), QString());
}

TEST_F(DialogTest, DisplayListShowsOneRowPerTextWithItsId)
{
    for (int i = 0; i < 3; ++i) {
        auto text = std::make_unique<CData_Display>(i);
        text->sText = "Text " + std::to_string(i);
        Data().Displays().Add(std::move(text));
    }
    CDlg_LstData_Display dialog(Data(), kDisplays, "", nullptr);
    EXPECT_EQ(dialog.Count().text(), QStringLiteral("3"));
    ASSERT_EQ(dialog.List().topLevelItemCount(), 3);
    EXPECT_EQ(dialog.List().topLevelItem(0)->text(0), QStringLiteral("  001"));
    EXPECT_EQ(dialog.List().topLevelItem(2)->text(1), QStringLiteral("  Text 2"));
    // The length counts the text alone: "Text 2" has 6 characters, and the two blanks put before
    // it in its cell are left out.
    EXPECT_EQ(dialog.List().topLevelItem(2)->text(2), QStringLiteral("  6"));
    // The number shown counts from 1 (row 0 reads 001), but the id stored with a row counts from
    // 0, so row 1 carries entry 1.
    EXPECT_EQ(dialog.List().topLevelItem(1)->data(0, Qt::UserRole).toUInt(), ObjectId::MakeEntry(ObjType::Display, 1));
    SavePicture(dialog, "CDlg_LstData_Display");
    // Laid out, the list still shows every column: it has no horizontal scroll bar.
    int columnsWidth = 0;
    for (int c = 0; c < dialog.List().columnCount(); ++c)
        columnsWidth += dialog.List().columnWidth(c);
    EXPECT_GE(dialog.List().viewport()->width(), columnsWidth);

    // Without the list bit the id names no list: the dialog shows nothing.
    CDlg_LstData_Display none(Data(), 0x25000000, "", nullptr);
    EXPECT_FALSE(none.Logic().GetObject());
    EXPECT_EQ(none.Count().text(), QString());
}

} // namespace
} // namespace dialogs::test
