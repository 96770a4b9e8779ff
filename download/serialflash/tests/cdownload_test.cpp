// The dialog's settings, menus and title without a line.
#include "download/serialflash/cdownload.h"
#include "download/serialflash/serialflash_texts.h"
#include "platform/qt/qt_loop_host.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"
#include "ui/tests/qt_app.h"

#include <gtest/gtest.h>

using namespace serialflash;

namespace {

// The dialog is made inside each test, not in the fixture, because its constructor already reads
// the profile and the start options and may ask a question; a test prepares those first.
class CDownloadDialog : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is constructed.
    void SetUp() override { TestApp(); }
    std::unique_ptr<CDownload> Make() { return std::make_unique<CDownload>(app, profile, prompter, chooser); }

    // Declared first and so destroyed last, after the objects below it.
    platform::EventLoop loop;
    platform::AppProfile profile = platform::AppProfile::inRegistry("Dravo", "ISDN-Telefonanlagen Download");
    CDownloadApp app;
    ui::ScriptedPrompter prompter;
    ui::ScriptedFileChooser chooser;
};

TEST_F(CDownloadDialog, WritesTheDefaultSettingsAndShowsThePortInTheTitle)
{
    auto dialog = Make();
    // The blank at the end of "COM " and "Active " belongs to the key; without it another entry is
    // read.
    EXPECT_EQ(profile.getInt("Port", "COM ", 0), 2);
    EXPECT_EQ(profile.getString("ComSettings", "String1"), "9600,8N2");
    EXPECT_EQ(profile.getString("ComSettings", "String2"), "57600,8N2");
    EXPECT_EQ(profile.getInt("ComSettings", "Block", 0), 1024);
    // The default of -1 tells a marker stored as 0 from one that is missing.
    EXPECT_EQ(profile.getInt("Download", "Active ", -1), 0);
    EXPECT_TRUE(dialog->windowTitle().endsWith(" COM 2"));
    dialog->SwitchPortAndMenu(4);
    EXPECT_EQ(dialog->windowTitle(), "ISDN-Telefonanlagen Download (V.24) COM 4");
    EXPECT_EQ(profile.getInt("Port", "COM ", 0), 4);
}

TEST_F(CDownloadDialog, ComSwitchHoldsForThisRunOnly)
{
    profile.writeInt("Port", "COM ", 3);
    app.comPort = 10;
    auto dialog = Make();
    EXPECT_EQ(dialog->ComPort(), 10);
    EXPECT_TRUE(dialog->windowTitle().endsWith(" COM 10"));
    // The stored 3 survives although the dialog runs on port 10.
    EXPECT_EQ(profile.getInt("Port", "COM ", 0), 3);
}

TEST_F(CDownloadDialog, ChoosingARateRebuildsTheDataRateFrameAndStoresIt)
{
    auto dialog = Make();
    dialog->OnDatenTransRate(3);
    // The frame is 0x02, "9", the rate and 0x03. The literal is split because a hex escape would
    // swallow the digits after it.
    EXPECT_EQ(dialog->Protocol().DataRateFrame(), "\x02" "938400\x03");
    EXPECT_EQ(profile.getString("ComSettings", "String2"), "38400,8N2");
}

TEST_F(CDownloadDialog, AnUnfinishedDownloadIsOfferedAgainAndNoClearsTheMarker)
{
    profile.writeInt("Download", "Active ", 1);
    prompter.Queue(ui::Answer::Yes);
    // The question comes from the constructor, so the dialog may be dropped at once; the profile
    // carries the marker on to the next one.
    Make();
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, Texts().text(kTextRetryWrite));
    EXPECT_EQ(profile.getInt("Download", "Active ", -1), 1);
    prompter.Queue(ui::Answer::No);
    Make();
    EXPECT_EQ(profile.getInt("Download", "Active ", -1), 0);
}

TEST_F(CDownloadDialog, MissingVersionFileIsRefusedAndCancelChangesNothing)
{
    auto dialog = Make();
    // An empty result is a cancelled file dialog: no message may follow.
    chooser.Queue(std::nullopt);
    EXPECT_EQ(dialog->LoadSoftware(), 0);
    EXPECT_TRUE(prompter.Asked().empty());
    chooser.Queue(std::string("/no/such/fw.ms"));
    EXPECT_EQ(dialog->LoadSoftware(), 0);
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].text, Texts().text(kTextVersionFileError));
    // The refusal comes before the port is opened.
    EXPECT_FALSE(dialog->PortIsOpen());
}

} // namespace
