#include "config/dialogs/register_dialogs.h"

#include <memory>

#include <QPushButton>

#include "config/dialogs/aws_dialog.h"
#include "config/dialogs/tests/dialog_fixture.h"
#include "config/editor/object_editor_factory.h"
#include "data/records/aws.h"

namespace dialogs::test {
namespace {

struct FactoryCase {
    std::uint32_t id;
    const char *className;
};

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
        EXPECT_TRUE(editor->isWindow());
    }
    // An id that names no record gives no dialog (the caller beeps).
    EXPECT_EQ(CreateObjectDialog(Data(), 0x1C0000FE, false, "", nullptr), nullptr);
    EXPECT_EQ(CreateObjectDialog(Data(), 0x23000009, false, "", nullptr), nullptr);
}

TEST_F(DialogTest, FactoryCallForwardingSendsThroughTheProgramsHook)
{
    CData_All *sent = nullptr;
    RegisterConfigDialogs([&](CData_All &data) { sent = &data; });
    std::unique_ptr<QWidget> editor(CreateObjectDialog(Data(), AwsEditorId(0x0E000302), false, "", nullptr));
    auto *aws = dynamic_cast<CDlg_Aws *>(editor.get());
    ASSERT_NE(aws, nullptr);
    aws->Form().ControlAs<QPushButton>(AwsLogic::kSend)->click();
    EXPECT_EQ(sent, &Data());
    EXPECT_EQ(Data().Aws().GetId(), 0x00000302u);
    RegisterConfigDialogs();
}

} // namespace
} // namespace dialogs::test
