// The display-text commands: import into a file, send from a file.

#include <QDialog>

#include <filesystem>
#include <gtest/gtest.h>

#include "config/editor/object_editor_factory.h"
#include "config/frame/command_dialogs.h"
#include "config/tests/app_fixture.h"
#include "config/tests/frame_fixture.h"
#include "data/all/cdata_all.h"
#include "data/records/directories.h"
#include "platform/folders.h"
#include "ui/beeper.h"

namespace {

// The name is read without an instance, because CData keeps it as static state; the zeroed buffer
// ends the string even if nothing is written.
std::string FileName() {
    char buffer[4096] = {};
    CData::GetFileName(buffer, sizeof buffer);
    return buffer;
}

class DisplayCommands : public ::testing::Test {
protected:
    // The folder must exist before a file is written to it. The transfer is replaced by a recorder
    // that reports success, so a test can see what would have been sent.
    void SetUp() override {
        std::filesystem::create_directories(platform::dataFolder());
        ui::SetDefaultBeeper(&beeper);
        test.frame.OnFileNew();
        test.frame.SetDataTransfer([this](int kind, int receive, int ask) {
            transfers.push_back({kind, receive, ask});
            return true;
        });
    }
    // The default beeper points to a member of this fixture and has to be withdrawn before that
    // member is destroyed.
    void TearDown() override { ui::SetDefaultBeeper(nullptr); }
    // The display-text list and the import dialog of their own classes, as the program
    // registers them; they keep nothing of a test.
    static void RegisterDialogs() {
        RegisterEditor("CDlg_LstData_Display",
                       [](CData_All &, std::uint32_t, const std::string &, QWidget *parent) { return new QDialog(parent); });
        // The text is added on the accepted signal, so a dialog that is rejected leaves the list
        // alone. The handler holds data by reference, and the data must outlive the dialog.
        RegisterCommandDialog(32034, [](CData_All &data, QWidget *parent) {
            auto *dialog = new QDialog(parent);
            QObject::connect(dialog, &QDialog::accepted, [&data] {
                auto text = std::make_unique<CData_Display>(0);
                text->sText = "Hallo";
                data.Displays().Add(std::move(text));
            });
            return dialog;
        });
    }
    std::string Path(const char *name) { return (platform::dataFolder() / name).string(); }

    // The access code is set inside the initializer because the next member builds its frame on
    // this app during construction; setting it in SetUp would come after that.
    std::unique_ptr<CK97nApp> app = [] {
        auto a = MakeApp(Edition::DialName);
        a->Settings().m_iDispImp = CK97nApp::kDefaultAccessCode;
        return a;
    }();
    TestFrame test{*app};
    ui::CountingBeeper beeper;
    std::vector<std::array<int, 3>> transfers;
};

TEST_F(DisplayCommands, AnUnreadableFileOrNoListDialogSendsNothing) {
    test.chooser.Queue(std::nullopt);
    test.frame.OnCommand(CMainFrame::ID_FILE_TX_DISPLAY);
    EXPECT_EQ(test.runner.Runs(), 0) << "cancelled in the file chooser";
    EXPECT_EQ(test.chooser.Filters().back(), "Display Text (*.dis);;Alle Dateien (*)");
    EXPECT_EQ(beeper.Count(), 0);
    test.chooser.Queue(Path("fehlt.dis"));
    test.frame.OnCommand(CMainFrame::ID_FILE_TX_DISPLAY);
    // One question in all, so the cancelled choice before it reported nothing.
    EXPECT_EQ(test.prompter.Asked().size(), 1u) << "a file that cannot be read is reported";

    // Writes a readable file from the current list, so the next attempt gets past loading and
    // stops only at the dialog.
    CData::SetFileName(Path("leer.dis"));
    ASSERT_EQ(app->DataDoc().MoveFileDisplay(2), CData_All::FileResult::Done);
    test.chooser.Queue(Path("leer.dis"));
    test.frame.OnCommand(CMainFrame::ID_FILE_TX_DISPLAY);
    EXPECT_EQ(beeper.Count(), 1) << "no list dialog";
    EXPECT_TRUE(transfers.empty());
}

TEST_F(DisplayCommands, ImportSavesTheTextsAndSendLoadsAndSendsThem) {
    RegisterDialogs();
    const std::string before = FileName();
    test.frame.UpdateCommands();
    ASSERT_TRUE(test.frame.Action(CMainFrame::ID_FILE_IMPORT_DISPLAY)->isEnabled());
    // Queued runs are used up in the order the dialogs open. Calling accept() fires the signal
    // that adds "Hallo"; the list dialog only needs its result.
    test.runner.Queue(QDialog::Accepted, [](QDialog &d) { d.accept(); }); // the import
    test.runner.Queue(QDialog::Accepted);                                  // the list
    // Chosen without an extension; the file that appears is texte.dis.
    test.chooser.Queue(Path("texte"));
    test.frame.OnCommand(CMainFrame::ID_FILE_IMPORT_DISPLAY);
    EXPECT_TRUE(std::filesystem::exists(Path("texte.dis")));
    EXPECT_EQ(FileName(), before) << "the document keeps its file name";

    // Empties the list, so the "Hallo" found below can only come from the file.
    app->DataDoc().Displays().SetSize(0);
    test.runner.Queue(QDialog::Accepted);
    test.chooser.Queue(Path("texte.dis"));
    test.frame.OnCommand(CMainFrame::ID_FILE_TX_DISPLAY);
    ASSERT_EQ(transfers.size(), 1u);
    // The values are kind, receive and ask: kind 11, not receiving, with the question.
    EXPECT_EQ(transfers[0], (std::array<int, 3>{11, 0, 1}));
    auto *first = dynamic_cast<CData_Display *>(app->DataDoc().Displays().GetFirst());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sText, "Hallo");
    // Loading for the send goes through another file too, and the document's own name must be back
    // afterwards.
    EXPECT_EQ(FileName(), before);

    test.runner.Queue(QDialog::Rejected); // the list dialog cancelled: nothing is sent
    test.chooser.Queue(Path("texte.dis"));
    test.frame.OnCommand(CMainFrame::ID_FILE_TX_DISPLAY);
    EXPECT_EQ(transfers.size(), 1u);
    EXPECT_EQ(beeper.Count(), 0);
}

} // namespace
