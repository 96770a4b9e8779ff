/*
 * Checks that an object id leads to the right dialog once the dialogs are registered. A table
 * drives the factory over ids of many types, and two further tests follow call forwarding: one
 * through the send hook given at registration, one from a list page to the dialog its edit command
 * opens. Registration outlasts a single dialog, so a test that installs its own hook registers
 * again before it ends.
 */
#include "config/dialogs/register_dialogs.h"

#include <memory>

#include <QPushButton>

#include "config/dialogs/aws_dialog.h"
#include "config/dialogs/tests/dialog_fixture.h"
#include "config/controls/repbar_list.h"
#include "config/editor/dlgp_lstdata.h"
#include "config/editor/object_editor_factory.h"
#include "config/frame/tree_items.h"
#include "config/lists/register_lists.h"
#include "data/object_id.h"
#include "data/records/end_points.h"
#include "ui/dialog_runner.h"
#include "data/records/aws.h"

namespace dialogs::test {
namespace {

struct FactoryCase {
    std::uint32_t id;
    const char *className;
};

// The leading byte of the id decides the class: 0x10, 0x11 and 0x12 share CDlg_TlnLst, while 0x13
// and 0x14 part into input and output. Only the display entry carries the list bit.
const FactoryCase kFactoryCases[] = {
    {0x10000001, "CDlg_TlnLst"},         {0x12000500, "CDlg_TlnLst"},
    {0x11000000, "CDlg_TlnLst"},         {0x13000001, "CDlg_SignalIn"},
    {0x14000001, "CDlg_SignalOut"},      {0x15000100, "CDlg_TimerVariant"},
    {0x1B000000, "CDlg_DirectCall"},     {0x1C000005, "CDlg_DialInd"},
    {0x1D000300, "CDlg_Aws"},            {0x1F000001, "CDlg_LcrCarrier"},
    {0x22000000, "CDlg_DialNameGlobal"}, {0xA5000000, "CDlg_LstData_Display"},
};

TEST_F(DialogTest, FactoryMakesEachDialogOnItsRecord)
{
    DoorIntercoms();
    RegisterConfigDialogs();
    for (const FactoryCase &c : kFactoryCases) {
        SCOPED_TRACE(c.className);
        ASSERT_EQ(EditorClassName(c.id), c.className);
        std::unique_ptr<QWidget> editor(CreateObjectDialog(Data(), c.id, false, "", nullptr));
        ASSERT_NE(editor, nullptr);
        // With a null parent the result must be a window of its own; the unique_ptr owns it, as no
        // parent would delete it.
        EXPECT_TRUE(editor->isWindow());
    }
    // An id that names no record gives no dialog (the caller beeps).
    EXPECT_EQ(CreateObjectDialog(Data(), 0x1C0000FE, false, "", nullptr), nullptr);
    EXPECT_EQ(CreateObjectDialog(Data(), 0x23000009, false, "", nullptr), nullptr);
}

TEST_F(DialogTest, FactoryCallForwardingSendsThroughTheProgramsHook)
{
    CData_All *sent = nullptr;
    // The hook captures a local by reference, so it must not stay registered after this test; the
    // plain registration at the end replaces it.
    RegisterConfigDialogs([&](CData_All &data) { sent = &data; });
    std::unique_ptr<QWidget> editor(CreateObjectDialog(Data(), ObjectId::AwsOf(0x0E000302), false, "", nullptr));
    auto *aws = dynamic_cast<CDlg_Aws *>(editor.get());
    ASSERT_NE(aws, nullptr);
    aws->Form().ControlAs<QPushButton>(AwsLogic::kSend)->click();
    EXPECT_EQ(sent, &Data());
    // AwsOf turns the number's id 0x0E000302 into the id of its call forwarding order, and the
    // record then holds just the entry part, 0x302.
    EXPECT_EQ(Data().Aws().GetId(), 0x00000302u);
    RegisterConfigDialogs();
}

TEST_F(DialogTest, CallForwardingEditionOpensTheOrderOfTheNumberChosenOnItsPage)
{
    context.edition.m_fEditionCfg = 0;
    context.edition.m_fEditionAws = 1;
    const std::vector<TreeItem> tree = TreeItemsFor(context);
    EXPECT_TRUE(std::any_of(tree.begin(), tree.end(), [](const TreeItem &item) { return item.id == 0x8E000000; }));

    auto *number = dynamic_cast<CData_EndPointExtS0 *>(Data().EndPoints().GetFirst());
    ASSERT_NE(number, nullptr);
    number->sMsnExt = "4711";
    RegisterListPages();
    RegisterConfigDialogs();
    std::unique_ptr<QWidget> widget(CreateObjectDialog(Data(), 0x8E000000, true, "", nullptr));
    auto *page = dynamic_cast<CDlgP_LstData *>(widget.get());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->MoveDialog(CDlgP::kLoad));
    bool callForwarding = false;
    ui::ScriptedDialogRunner runner;
    // The queued step looks at the dialog while it is open and then rejects it, so nothing blocks
    // waiting for a user. The cast yields null, hence false, for a dialog of another class.
    runner.Queue(QDialog::Rejected, [&](QDialog &dialog) { callForwarding = dynamic_cast<CDlg_Aws *>(&dialog); });
    page->SetDialogRunner(&runner);
    // EditEntry works on the selected row, so the selection has to come first.
    page->List().topLevelItem(0)->setSelected(true);
    page->EditEntry();
    EXPECT_EQ(runner.Runs(), 1);
    EXPECT_TRUE(callForwarding);
    EXPECT_EQ(Data().Aws().GetId(), static_cast<std::uint32_t>(ObjectId::Entry(number->GetId())));
}

} // namespace
} // namespace dialogs::test
