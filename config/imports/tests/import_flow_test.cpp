// The import commands of the main window with the program's own dialogs: the dialog
// runs modally, asks the document's save question on OK, and the import reaches the
// document's configuration only when the user let it.

#include <QLineEdit>

#include <gtest/gtest.h>

#include "config/frame/file_filter.h"
#include "config/imports/import_dialogs.h"
#include "config/tests/app_fixture.h"
#include "config/tests/frame_fixture.h"
#include "data/all/cdata_all.h"
#include "data/records/directories.h"

namespace {

const std::string kPhonebook = std::string(CONFIG_IMPORTS_FIXTURES) + "phonebook_utf8_lf.txt";

class ImportFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        test.frame.OnFileNew();
        imports::RegisterImportDialogs(
            {&test.chooser, QtFilter(app->Texts().text(595)), [this] { return test.frame.SaveModified(); }});
        // An unsaved change, so OK asks whether to save it first.
        auto entry = std::make_unique<CData_DialName>(0);
        entry->sName = "Alt";
        entry->sMsnExt = "111";
        app->DataDoc().DialName().Add(std::move(entry));
    }
    // The user picks the file with "Auswahl" and presses OK.
    void QueueChooseAndOk()
    {
        test.chooser.Queue(kPhonebook);
        test.runner.Queue(QDialog::Accepted, [](QDialog &dialog) {
            auto &import = dynamic_cast<imports::ImportDialog &>(dialog);
            import.OnChoose();
            import.accept();
        });
    }
    unsigned Count() { return app->DataDoc().DialName().GetCount(); }

    std::unique_ptr<CK97nApp> app = MakeApp(Edition::DialName);
    TestFrame test{*app};
};

TEST_F(ImportFlow, OkAsksTheSaveQuestionThenReplacesThePhonebook)
{
    QueueChooseAndOk();
    test.prompter.Queue(ui::Answer::No);
    test.frame.OnCommand(CMainFrame::ID_FILE_IMPORT_DIALNAME_EX);
    EXPECT_EQ(test.runner.Runs(), 1);
    ASSERT_EQ(test.prompter.Asked().size(), 1u);
    EXPECT_EQ(test.prompter.Asked()[0].buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(test.chooser.Filters().back(), "Tabulator formatierter Text (*.txt);;Alle Dateien (*)");
    // The old entry is gone; the header line has no number and makes none.
    ASSERT_EQ(Count(), 2u);
    EXPECT_EQ(static_cast<CData_DialName *>(app->DataDoc().DialName().GetFirst())->sName, "Eva Ott");
}

TEST_F(ImportFlow, CancelledSaveQuestionKeepsThePhonebook)
{
    QueueChooseAndOk();
    test.prompter.Queue(ui::Answer::Cancel);
    test.frame.OnCommand(CMainFrame::ID_FILE_IMPORT_DIALNAME);
    EXPECT_EQ(test.prompter.Asked().size(), 1u);
    ASSERT_EQ(Count(), 1u);
    EXPECT_EQ(static_cast<CData_DialName *>(app->DataDoc().DialName().GetFirst())->sName, "Alt");
}

} // namespace
