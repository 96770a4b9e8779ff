// The list page's editing of a row and the place of its button and texts.

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "config/controls/repbar_list.h"
#include "config/editor/dlgp_lstdata.h"
#include "config/editor/object_editor_factory.h"
#include "data/all/cdata_all.h"
#include "data/edition_context.h"
#include "data/records/number_records.h"
#include "ui/beeper.h"
#include "ui/dialog_runner.h"
#include "ui/tests/qt_app.h"

namespace {

// The editor factory maps ids with this top byte to CDlgP_LstData.
constexpr std::uint32_t kSpeedDialList = 0x9C000000;

class ListPage : public ::testing::Test {
protected:
    // The default beeper is global. It is taken back in TearDown because it points to a fixture
    // member that dies with the test.
    void SetUp() override {
        ui::SetDefaultBeeper(&beeper);
        parent.resize(700, 600);
    }
    void TearDown() override { ui::SetDefaultBeeper(nullptr); }
    // Returns a loaded page as the window would show it. The compact flag in context must be set
    // before, as the page is laid out on the way. The caller's pointer dies before parent, so the
    // page is not deleted twice.
    std::unique_ptr<CDlgP_LstData> Page() {
        auto page = std::make_unique<CDlgP_LstData>(data, kSpeedDialList, "", &parent);
        page->resize(parent.size());
        page->SetDialogRunner(&runner);
        page->MoveDialog(CDlgP::kLoad);
        return page;
    }
    // Finds the hint by its text, as the label is not reached by a member here. Null if the text
    // differs, so callers check it first.
    QLabel *Hint(CDlgP_LstData &page) {
        for (QLabel *label : page.findChildren<QLabel *>())
            if (label->text() == QStringLiteral("Eintrag zum Bearbeiten markieren."))
                return label;
        return nullptr;
    }
    // Must stay the first member: Qt needs its application object before the widget parent is
    // built.
    QApplication &qt = TestApp();
    EditionContext context;
    ScopedEditionContext scope{context};
    CData_All data;
    QWidget parent;
    ui::CountingBeeper beeper;
    ui::ScriptedDialogRunner runner;
};

TEST_F(ListPage, LayoutPutsTheButtonAndHintBelowTheListOrHidesThemWhenCompact) {
    context.props.m_fListCompact = 0;
    auto page = Page();
    QPushButton *button = page->findChild<QPushButton *>();
    QLabel *hint = Hint(*page);
    ASSERT_TRUE(button && hint);
    const QRect list = page->List().geometry();
    EXPECT_EQ(button->x(), list.x());
    // The button sits 10 pixels below the list, and the hint 10 pixels to the right of the button
    // and 5 lower.
    EXPECT_EQ(button->y(), list.y() + list.height() + 10);
    EXPECT_EQ(hint->x(), button->x() + button->width() + 10);
    EXPECT_EQ(hint->y(), button->y() + 5);
    EXPECT_FALSE(button->isHidden());

    context.props.m_fListCompact = 1;
    // Changing the flag alone moves nothing; the page reads it again during the layout.
    page->LayoutPage();
    EXPECT_TRUE(button->isHidden());
    EXPECT_TRUE(hint->isHidden());
}

TEST_F(ListPage, EditEntryBeepsWithoutARowOrEditorAndReloadsAfterOk) {
    auto page = Page();
    page->EditEntry();
    EXPECT_EQ(beeper.Count(), 1) << "no row marked";
    page->List().topLevelItem(1)->setSelected(true);
    // A row is marked now, but no maker for its dialog has been registered yet. This must
    // therefore run before the RegisterEditor call below.
    page->EditEntry();
    EXPECT_EQ(beeper.Count(), 2) << "no editor for the row";
    EXPECT_EQ(runner.Runs(), 0);

    // The maker stays registered for the process: it keeps nothing of this test.
    static std::uint32_t edited;
    // A static keeps its value when the test is repeated in one process, so it is cleared here.
    edited = 0;
    RegisterEditor("CDlg_DialInd", [](CData_All &all, std::uint32_t id, const std::string &, QWidget *parent) {
        edited = id;
        auto *dialog = new QDialog(parent);
        // What the user typed goes into the data on OK.
        QObject::connect(dialog, &QDialog::accepted, [&all, id] {
            static_cast<CData_DialInd *>(all.GetData(id))->sMsnExt = "0301234";
        });
        return dialog;
    });
    // The script accepts the dialog itself, since the accepted signal is what writes the number
    // into the data.
    runner.Queue(QDialog::Accepted, [](QDialog &dialog) { dialog.accept(); });
    // Enter on the page edits the marked row too.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent straight to the page, so the test does not depend on which widget has the focus.
    QCoreApplication::sendEvent(page.get(), &enter);
    EXPECT_EQ(runner.Runs(), 1);
    // The maker must get the id stored in the marked row, not the id of the list.
    EXPECT_EQ(edited, page->List().topLevelItem(1)->data(0, Qt::UserRole).toUInt());
    EXPECT_EQ(page->List().topLevelItem(1)->text(1), QStringLiteral("  0301234"));
    EXPECT_EQ(beeper.Count(), 2);

    // Cancel leaves the rows as they are.
    static_cast<CData_DialInd *>(data.GetData(edited))->sMsnExt = "999";
    runner.Queue(QDialog::Rejected);
    page->EditEntry();
    // The data holds 999 by now. The old number in the row shows that the list was not reloaded
    // after the cancel.
    EXPECT_EQ(page->List().topLevelItem(1)->text(1), QStringLiteral("  0301234"));
}

} // namespace
