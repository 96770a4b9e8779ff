#include <QDialog>

#include <gtest/gtest.h>

#include "ui/beeper.h"
#include "ui/dialog_runner.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"
#include "ui/tests/qt_app.h"

namespace {

TEST(Seams, ScriptedAnswersComeInOrderThenTheDefault) {
    ui::ScriptedPrompter prompter;
    prompter.Queue(ui::Answer::No);
    EXPECT_EQ(prompter.Ask("eins", ui::Buttons::YesNoCancel, ui::Severity::Question), ui::Answer::No);
    // The queue held one answer, so this question gets the default.
    EXPECT_EQ(prompter.Ask("zwei", ui::Buttons::YesNo, ui::Severity::Question), ui::Answer::Yes);
    prompter.Tell("drei");
    // Tell is recorded along with the two questions, at index 2.
    ASSERT_EQ(prompter.Asked().size(), 3u);
    EXPECT_EQ(prompter.Asked()[2].text, "drei");

    ui::ScriptedFileChooser chooser;
    chooser.Queue(std::string("/tmp/a.dis"));
    EXPECT_EQ(chooser.ChooseOpen("", "Anzeige (*.dis)", ""), std::optional<std::string>("/tmp/a.dis"));
    EXPECT_EQ(chooser.ChooseSave("", "Text (*.txt)", ""), std::nullopt);
    EXPECT_EQ(chooser.Filters().back(), "Text (*.txt)");
}

TEST(Seams, ScriptedRunnerActsOnTheDialogAndTheDefaultBeeperCanBeReplaced) {
    TestApp();
    QDialog dialog;
    ui::ScriptedDialogRunner runner;
    runner.Queue(QDialog::Accepted, [](QDialog &d) { d.setWindowTitle("geändert"); });
    EXPECT_EQ(runner.Run(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("geändert"));
    // Nothing is queued any more: the run is rejected but still counted.
    EXPECT_EQ(runner.Run(dialog), QDialog::Rejected);
    EXPECT_EQ(runner.Runs(), 2);

    ui::CountingBeeper beeper;
    ui::SetDefaultBeeper(&beeper);
    ui::DefaultBeeper().Beep();
    // The beeper is a local, so the default must let go of it before it is destroyed.
    ui::SetDefaultBeeper(nullptr);
    EXPECT_EQ(beeper.Count(), 1);
}

} // namespace
