/*
 * Tests the document, the page view and the tree of the configuration program. The document tests
 * save real files to the data folder and open them again, checking that a failed open leaves data,
 * path and title as they were. The view tests hand in a page factory and count loads and saves to
 * follow a change of page: the old page saves first, and only if it agrees does the new one load.
 * The tree tests compare items and start selection between editions.
 */
#include <QApplication>
#include <QVBoxLayout>

#include <fstream>
#include <iterator>
#include <gtest/gtest.h>

#include "config/doc/ck97n_doc.h"
#include "config/frame/ck97n_view.h"
#include "config/frame/tree_items.h"
#include "config/tests/app_fixture.h"
#include "data/records/global.h"
#include "data/records/ports.h"
#include "platform/folders.h"
#include "ui/prompter.h"
#include "ui/tests/qt_app.h"

namespace {

std::string DataPath(const char *name) { return (platform::dataFolder() / name).string(); }

class Document : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(platform::dataFolder()); }
    std::unique_ptr<CK97nApp> app = MakeApp();
    // Refers to app and so has to be declared after it.
    CK97nDoc doc{*app};
    ui::ScriptedPrompter prompter;
};

TEST_F(Document, NewSaveOpenAndModified) {
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.Title(), "Neu");
    EXPECT_FALSE(doc.IsModified());
    app->DataDoc().ClrMsnInt();
    app->DataDoc().Global().m_iPabxTypeReported = 6;
    std::string path = DataPath("eins.lcr");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_EQ(doc.Title(), "eins.lcr");
    EXPECT_FALSE(doc.IsModified());
    // A new document in between, so that path and title afterwards must come from opening the file
    // and not from the save.
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(doc.PathName(), path);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(app->RecentFiles().front(), path);
}

TEST(DocumentModel, OpeningTakesTheCapabilitiesOfTheModelItHolds) {
    std::filesystem::create_directories(platform::dataFolder());
    // A model the row does not sell opens as the row's first model.
    struct {
        const char *row;
        int stored, opened;
    } cases[] = {
        {"DRAVO", PabxType::K97N, PabxType::K97N},   {"DRAVO", PabxType::K77N, PabxType::K97N},
        {"DRAVO", PabxType::K57N, PabxType::K57N},   {"DRAVO", PabxType::K53WV, PabxType::K53WV},
        {"DRAVO", PabxType::K53V, PabxType::K53V},   {"DRAVO", PabxType::K51, PabxType::K51},
        {"DRAVO", PabxType::K31, PabxType::K31},     {"ZELKO", PabxType::K77N, PabxType::K77N},
        {"KASTREL", PabxType::K53V, PabxType::K53V}, {"KASTREL", PabxType::K97N, PabxType::K53V},
    };
    // For example, K77N stored under the DRAVO row opens as K97N, while the ZELKO row keeps K77N.
    for (const auto &c : cases) {
        auto app = MakeApp(Edition::Cfg, {}, c.row);
        CK97nDoc doc(*app);
        ASSERT_TRUE(doc.OnNewDocument());
        // Written straight into the record, so that a file can hold a model its row does not
        // offer.
        app->DataDoc().Modul().ePabxType = c.stored;
        std::string path = DataPath("modell.lcr");
        ASSERT_TRUE(doc.OnSaveDocument(path));
        ASSERT_TRUE(doc.OnNewDocument());
        ASSERT_TRUE(doc.OnOpenDocument(path)) << c.stored;
        EXPECT_EQ(app->DataDoc().Modul().ePabxType, c.opened) << c.row << " " << c.stored;
        // The model is held twice, in the record and in the context's properties, and both must
        // agree after opening.
        EXPECT_EQ(app->Context().props.m_iPabxType, c.opened) << c.row << " " << c.stored;
    }
}

TEST_F(Document, MissingOrDamagedFileKeepsThePreviousDocument) {
    ASSERT_TRUE(doc.OnNewDocument());
    std::string good = DataPath("gut.lcr");
    ASSERT_TRUE(doc.OnSaveDocument(good));
    EXPECT_FALSE(doc.OnOpenDocument(DataPath("fehlt.lcr")));
    EXPECT_FALSE(doc.LastError().empty());
    std::string damaged = DataPath("kaputt.lcr");
    // The length is given because the text contains zero bytes, where a plain C string would end:
    // 17 characters of section name, 2 of line end and 2 zeros make 21.
    std::ofstream(damaged, std::ios::binary) << std::string("[Global_03000000]\r\n\0\0", 21);
    EXPECT_FALSE(doc.OnOpenDocument(damaged));
    // After two failed attempts the path still names the last good file.
    EXPECT_EQ(doc.PathName(), good);
    EXPECT_EQ(doc.Title(), "gut.lcr");
}

TEST_F(Document, AFileWithNoneOfTheDocumentsSectionsIsRefusedAndThePreviousStays) {
    ASSERT_TRUE(doc.OnNewDocument());
    app->DataDoc().Global().iTimerCall = 33;
    const std::string good = DataPath("gut.lcr");
    ASSERT_TRUE(doc.OnSaveDocument(good));
    // A full copy, so the comparison in the loop covers all the data and not just the value set
    // above.
    const CData_All previous = app->DataDoc();
    const struct {
        const char *name, *text;
    } files[] = {
        {"leer.lcr", ""},
        {"brief.lcr", "Sehr geehrte Damen und Herren,\r\nanbei die Rechnung.\r\n"},
        {"fremd.lcr", "[Fonts]\r\nArial=arial.ttf\r\n"},
    };
    for (const auto &file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = DataPath(file.name);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is opened.
        std::ofstream(path, std::ios::binary) << file.text;
        EXPECT_FALSE(doc.OnOpenDocument(path));
        EXPECT_EQ(doc.LastError(), "Die Datei " + path + " ist kein Konfigurationsdokument dieses Programms.");
        EXPECT_EQ(doc.PathName(), good);
        EXPECT_TRUE(app->DataDoc() == previous);
    }
}

TEST_F(Document, AFileWithSomeSectionsOpensAndTheOthersKeepTheirValues) {
    ASSERT_TRUE(doc.OnNewDocument());
    // Copied before the change below, as the reference for sections the file will lack.
    CData_All factory = app->DataDoc();
    app->DataDoc().Global().iTimerCall = 33;
    const std::string path = DataPath("teil.lcr");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t global = text.find("[Global");
    ASSERT_NE(global, std::string::npos);
    // Cuts out the Global section alone: from its bracket to just before the line end that
    // precedes the next bracket. Binary mode on both sides keeps the "\r\n" that this search
    // relies on.
    std::ofstream(path, std::ios::binary) << text.substr(global, text.find("\r\n[", global) - global);
    // Without a fresh document, the 33 checked below could be left over from before the save.
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_TRUE(doc.OnOpenDocument(path)) << doc.LastError();
    EXPECT_EQ(app->DataDoc().Global().iTimerCall, 33);
    EXPECT_TRUE(app->DataDoc().EndPointsInt() == factory.EndPointsInt()) << "a missing section keeps its values";
}

TEST_F(Document, FailedSaveIsReportedAndLeavesTheDocumentModified) {
    ASSERT_TRUE(doc.OnNewDocument());
    // On Linux this device can be opened but each write fails for lack of space, so the test
    // reaches a failure while writing, not while opening. The document must not take over the
    // path.
    EXPECT_FALSE(doc.OnSaveDocument("/dev/full"));
    EXPECT_FALSE(doc.LastError().empty());
    EXPECT_TRUE(doc.PathName().empty());
}

TEST_F(Document, SaveModifiedAsksOnlyWhenChangedAndHonoursCancel) {
    ASSERT_TRUE(doc.OnNewDocument());
    // An unchanged document returns true at once, and the caller may go on without a question.
    EXPECT_TRUE(doc.SaveModified(prompter, [] { return std::string(); }));
    EXPECT_TRUE(prompter.Asked().empty());

    // Flips between 0 and 1, so the value differs from the saved one whatever the default is.
    app->DataDoc().Global().eMohSel = app->DataDoc().Global().eMohSel == 0 ? 1 : 0;
    ASSERT_TRUE(doc.IsModified());
    prompter.Queue(ui::Answer::Cancel);
    // False means that the caller has to stop. On Yes the function passed in supplies the path,
    // because this document has none yet.
    EXPECT_FALSE(doc.SaveModified(prompter, [] { return std::string(); }));
    EXPECT_EQ(prompter.Asked().back().text, "Änderungen in Neu speichern?");
    prompter.Queue(ui::Answer::Yes);
    std::string path = DataPath("neu.lcr");
    EXPECT_TRUE(doc.SaveModified(prompter, [&] { return path; }));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(std::filesystem::exists(path));
}

// A page that counts its loads and saves and can refuse to save.
class CountingPage : public CDlgP {
public:
    using CDlgP::CDlgP;
    // A refused save is still counted, and loading succeeds even when refuse is set.
    bool MoveDialog(int mode) override {
        (mode == kLoad ? loads : saves)++;
        return mode == kLoad || !refuse;
    }
    int loads = 0, saves = 0;
    bool refuse = false;
};

class View : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(400, 300);
        view.OnInitialUpdate([this](std::uint32_t id, QWidget *parent) -> CDlgP * {
            // Null means that this id has no page; Select must then fail and leave the current
            // page.
            if (id == 0x71000000)
                return nullptr;
            auto *page = new CountingPage(id, parent);
            // Keyed by slot, not by id, as several ids can share a page. The map only observes:
            // the pages belong to their parent widget.
            pages[CK97nView::SlotOf(id)] = page;
            return page;
        });
    }
    // Declared before the view, because a QApplication must exist when the widget is constructed.
    QApplication &qt = TestApp();
    CK97nView view;
    std::map<int, CountingPage *> pages;
};

TEST_F(View, SelectSavesTheOldPageLoadsTheNewAndSkipsSharedSlots) {
    EXPECT_EQ(pages.size(), 22u);
    EXPECT_EQ(pages[2]->loads, 1); // pages load when made
    ASSERT_TRUE(view.Select(0x02000000));
    ASSERT_TRUE(view.Select(0x9F000000));
    EXPECT_EQ(pages[2]->saves, 1);
    // Two loads: one when the page was made and one when it was selected.
    EXPECT_EQ(pages[0x1F]->loads, 2);
    ASSERT_TRUE(view.Select(0x1F000000)); // same slot 31
    // Both ids map to slot 31, so only the current id changes; the page is neither saved nor
    // loaded again.
    EXPECT_EQ(pages[0x1F]->loads, 2);
    EXPECT_EQ(pages[0x1F]->saves, 0);
    EXPECT_EQ(view.GetCurId(), 0x1F000000u);
    EXPECT_FALSE(view.Select(0x71000000)); // no page
    EXPECT_FALSE(view.Select(0x0A000000));
    EXPECT_EQ(view.GetCurId(), 0x1F000000u);
}

TEST_F(View, RefusedSaveKeepsTheUserOnThePage) {
    ASSERT_TRUE(view.Select(0x03000000));
    pages[3]->refuse = true;
    EXPECT_FALSE(view.Select(0x04000000));
    EXPECT_EQ(view.GetCurId(), 0x03000000u);
    // Still the one load from its creation: the refusal comes before the new page is touched.
    EXPECT_EQ(pages[4]->loads, 1);
    // isHidden, as isVisible would be false in a view that was never shown.
    EXPECT_FALSE(pages[3]->isHidden());
}

TEST(ViewFit, APageFillsTheViewAndOneThatNeedsMoreKeepsItsSizeAndScrolls) {
    TestApp();
    CK97nView view;
    view.resize(400, 300);
    view.OnInitialUpdate([](std::uint32_t id, QWidget *parent) -> CDlgP * {
        auto *page = new CDlgP(id, parent);
        if (id == 0x03000000) {
            // The layout passes the minimum height of 600 on to the page, twice the height of the
            // view.
            auto *layout = new QVBoxLayout(page);
            auto *tall = new QWidget(page);
            tall->setMinimumSize(100, 600);
            layout->addWidget(tall);
        }
        if (id == 0x04000000) // placed by hand, as the list pages do
            (new QWidget(page))->setGeometry(20, 20, 450, 100);
        return page;
    });
    view.show();
    ASSERT_TRUE(view.Select(0x02000000));
    EXPECT_EQ(view.GetCurPage()->size(), QSize(400, 300));
    ASSERT_TRUE(view.Select(0x03000000));
    EXPECT_GE(view.GetCurPage()->height(), 600);
    EXPECT_LT(view.GetCurPage()->width(), 400) << "the vertical scroll bar takes its room";
    ASSERT_TRUE(view.Select(0x04000000));
    // The child ends at 20 + 450 = 470, and the page leaves another 20 behind it, as much as in
    // front.
    EXPECT_EQ(view.GetCurPage()->width(), 490);
    EXPECT_LT(view.GetCurPage()->height(), 300) << "the horizontal scroll bar takes its room";
    ASSERT_TRUE(view.Select(0x03000000));
    // Now the view is larger than the page needs, so the page must fill it again and not keep its
    // earlier size.
    view.resize(500, 700);
    EXPECT_EQ(view.GetCurPage()->size(), QSize(500, 700));
}

TEST(TreeItems, PerEditionWithStartSelection) {
    EditionContext cfg;
    std::vector<TreeItem> items = TreeItemsFor(cfg);
    ASSERT_EQ(items.size(), 18u);
    EXPECT_EQ(items[1].id, 0x02000000u);
    EXPECT_EQ(items[1].textId, 612u);
    EXPECT_EQ(items.back().id, 0x71000000u);
    EXPECT_EQ(StartSelection(cfg.edition, items), 0x02000000u);
    cfg.props.m_fModulSlots = 0;
    EXPECT_EQ(TreeItemsFor(cfg)[1].textId, 626u);

    EditionContext book;
    // Cfg is on by default in the context and has to be switched off by hand, or two editions
    // would be set.
    book.edition.m_fEditionCfg = 0;
    book.edition.m_fEditionDialName = 1;
    items = TreeItemsFor(book);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].id, 0xA3000000u);
    EXPECT_EQ(StartSelection(book.edition, items), 0xA3000000u);

    EditionContext lcr;
    lcr.edition.m_fEditionCfg = 0;
    lcr.edition.m_fEditionLcr = 1;
    items = TreeItemsFor(lcr);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[2].id, 0x1F000000u);
    EXPECT_EQ(StartSelection(lcr.edition, items), 0u); // 0x98000000 is not in its tree
}

} // namespace
