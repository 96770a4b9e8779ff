// The main window offscreen in both variants: its tree, every page shown from its item, the
// custom provider commands, its place kept, the first download cancelled; with pictures.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>

#include "lcr/core/tarifload_doc.h"
#include "lcr/shell/forwarding_host.h"
#include "lcr/shell/main_frame.h"
#include "lcr/shell/page_registration.h"
#include "lcr/shell/tarifload_app.h"
#include "lcr/shell/tarifload_view.h"
#include "lcr/view/detail_page_dlg.h"
#include "lcr/view/detail_page_table.h"
#include "lcr/view/detail_view.h"
#include "lcr/view/item_data.h"
#include "lcr_fixtures.h"
#include "picture.h"
#include "qt_app.h"
#include "ui/dialog_runner.h"
#include "ui/file_chooser.h"

namespace lcr {
namespace {

// Holds one program start for each test; Frame() then builds a document and main window for the
// feature word the test wants. Members go in reverse order of declaration, so the frame is
// destroyed first, while the page table, the scripted dialogs and the app it was given still
// exist.
class MainFrameTest : public test::LcrDocTest {
protected:
    MainFrameTest() : app({programFolder / "tarifload", {}, {}}) {
        TestApp();
        // Frame() reads the application name and the texts from app, so the start has to have run
        // before it.
        EXPECT_EQ(app.InitInstance(), CTarifloadApp::Start::Run);
    }
    // Replaces document and window together; the reference it returns is good until the next call.
    CMainFrame &Frame(std::uint32_t features) {
        // The old window goes first: assigning doc below destroys the previous document, and pages
        // still alive would refer to it.
        frame.reset();
        DocumentEnvironment env = Environment(features);
        env.applicationName = app.ApplicationName();
        // The document is made before the window that will serve as its host, so it gets the
        // forwarder, which is pointed at the frame once that exists.
        env.host = &forward;
        env.texts = &app.Texts();
        doc = std::make_unique<CTarifloadDoc>(env);
        frame = std::make_unique<CMainFrame>(CMainFrame::Parts{app, prompter, files, dialogs, pages});
        forward.Forward(frame.get());
        // Registration needs the frame's services, so it can't come earlier. On a second call it
        // simply replaces the factories already in the table.
        RegisterTarifloadPages(pages, frame->Services());
        frame->AttachDocument(*doc);
        frame->resize(800, 600);
        frame->show();
        return *frame;
    }
    // A failed ASSERT leaves only this function; the test that called it goes on.
    void Select(std::uint32_t data) {
        QTreeWidgetItem *item = frame->Tree().ItemOf(data);
        ASSERT_NE(item, nullptr) << std::hex << data;
        frame->Tree().setCurrentItem(item);
    }

    CTarifloadApp app;
    ui::ScriptedDialogRunner dialogs;
    ui::ScriptedFileChooser files;
    DetailPageTable pages;
    ForwardingHost forward;
    // The document outlives the frame, as in the program: the pages use it until they go.
    std::unique_ptr<CTarifloadDoc> doc;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrameTest, BothVariantsShowTheirTreeAndEveryOwnPage) {
    for (std::uint32_t features : {0x600u | 10, 0x1600u | 10}) {
        CMainFrame &f = Frame(features);
        // 0x1000 is the bit that makes the variant: 0x160A has it and gets the base settings item,
        // 0x60A does not.
        const bool router = features & 0x1000;
        EXPECT_EQ(f.Tree().ItemOf(kPageBaseSettings) != nullptr, router);
        SavePicture(f, router ? "tarifload_router_empty" : "tarifload_empty");
        // For these items the tree data equals the page index, so one number serves both Select
        // and Page.
        std::vector<std::uint32_t> items{kPageSettings, kPageDataTransfer};
        if (router)
            items.push_back(kPageBaseSettings);
        for (std::uint32_t item : items) {
            Select(item);
            ASSERT_NE(f.Detail().ShownPage(), nullptr) << item;
            EXPECT_EQ(f.Detail().ShownPage(), f.Detail().Page(item));
            EXPECT_TRUE(f.Detail().ShownPage()->isVisible());
            SavePicture(f, "tarifload_page" + std::to_string(item) + (router ? "_router" : ""));
        }
        // A folder has no page, so selecting it must hide the last page and bring the empty view
        // back.
        Select(kFolderItem);
        EXPECT_EQ(f.Detail().ShownPage(), nullptr);
    }
}

TEST_F(MainFrameTest, ImageFillsTheTreeAndTheThirdMenuFollowsTheItem) {
    CMainFrame &f = Frame(0x600 | 10);
    f.UpdateCustomProviderCommands();
    EXPECT_FALSE(f.Action(40004)->isEnabled());
    // One provider with one charge block becomes item number 1, which is where the 0x0001 in the
    // item data below comes from.
    ASSERT_EQ(doc->OnNewLCRTable(test::Image({{0x33, 0xD0, "Netz"}}, {test::ChargeBlock(0x33, 0xD0)}), true), 0);
    ASSERT_NE(f.Tree().ItemOf(0x00010004), nullptr);
    EXPECT_NE(f.Tree().ItemOf(0x80010005), nullptr);
    // Every page of the build, from its item.
    for (std::uint32_t item : {std::uint32_t(kPageProviderSelection), 0x00010004u, 0x00010005u, 0x80010005u, 0x00010006u,
                               std::uint32_t(kPageFixNumbers)}) {
        Select(item);
        // The data carries more than the page: 0x00010005 and 0x80010005 both lead to page 5,
        // which learns from the item data which of its two tables to show.
        const unsigned page = PageOfItem(item);
        if (!pages.Has(page))
            continue; // a build without the provider pages
        ASSERT_EQ(f.Detail().ShownPage(), f.Detail().Page(page)) << std::hex << item;
        EXPECT_TRUE(f.Detail().ShownPage()->isVisible());
        char name[48];
        std::snprintf(name, sizeof name, "tarifload_item_%08x", item);
        SavePicture(f, name);
    }
    // With the folder current no custom provider is selected, so only 40004, which was disabled
    // before the image came, is expected to be enabled.
    Select(kFolderItem);
    f.UpdateCustomProviderCommands();
    EXPECT_TRUE(f.Action(40004)->isEnabled());
    EXPECT_FALSE(f.Action(40005)->isEnabled());
    EXPECT_FALSE(f.Action(40006)->isEnabled());
    SavePicture(f, "tarifload_with_image");
}

TEST_F(MainFrameTest, PlaceAndTreeWidthAreKept) {
    CMainFrame &f = Frame(0x600 | 10);
    // The stored right edge is left plus width, 40 + 700 = 740, not the last pixel column 739 that
    // QRect::right() would give.
    f.setGeometry(40, 50, 700, 500);
    f.close();
    const platform::AppProfile profile = app.Profile();
    EXPECT_EQ(profile.getInt("Window", "Left", -1), 40);
    EXPECT_EQ(profile.getInt("Window", "Right", -1), 740);
    EXPECT_GT(profile.getInt("Window", "TreeWidth", -1), 0);
}

TEST_F(MainFrameTest, CancelledFirstDownloadEndsTheStart) {
    CMainFrame &f = Frame(0x600 | 10);
    ASSERT_TRUE(doc->m_pProviderList.empty());
    // The answer is queued beforehand because CheckProviderList runs the dialog before it returns.
    dialogs.Queue(0); // Cancel
    EXPECT_EQ(doc->CheckProviderList(), 0);
    EXPECT_EQ(dialogs.Runs(), 1);
    (void)f;
}

TEST_F(MainFrameTest, StatusIconShowsTheConnection) {
    CMainFrame &f = Frame(0x600 | 10);
    EXPECT_EQ(f.StatusIcon(), 107);
    f.Services().statusIcon(108);
    EXPECT_EQ(f.StatusIcon(), 108);
    // The pages set the pane's icon by its property.
    f.findChild<QLabel *>("iconPane")->setProperty("iconId", 110);
    // The icon number follows the property although the statusIcon service was not called again.
    EXPECT_EQ(f.StatusIcon(), 110);
    EXPECT_FALSE(f.findChild<QLabel *>("iconPane")->pixmap().isNull());
    EXPECT_NE(f.findChild<QLabel *>("providerCountPane"), nullptr);
}

} // namespace
} // namespace lcr
