#pragma once
// A main window whose questions, file choosers and modal runs a test scripts.

#include "config/frame/main_frame.h"
#include "ui/dialog_runner.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"
#include "ui/tests/qt_app.h"

struct TestFrame {
    explicit TestFrame(CK97nApp &app) : frame((TestApp(), app), prompter, chooser) { frame.SetDialogRunner(&runner); }

    ui::ScriptedPrompter prompter;
    ui::ScriptedFileChooser chooser;
    ui::ScriptedDialogRunner runner;
    CMainFrame frame;
};
