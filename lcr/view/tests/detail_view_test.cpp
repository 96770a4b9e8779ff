// The detail view: which page an item shows, what a folder or a custom provider does,
// and that every page is refreshed from the document.
#include <gtest/gtest.h>

#include <vector>

#include "lcr/core/tarifload_doc.h"
#include "lcr/view/detail_page_dlg.h"
#include "lcr/view/detail_page_table.h"
#include "lcr/view/detail_view.h"
#include "lcr_fixtures.h"
#include "qt_app.h"
#include "ui/dialog_runner.h"
#include "ui/file_chooser.h"

namespace lcr {
namespace {

// Records the hint of each update, so that a test can tell which page was refreshed and with what
// value.
class StubPage : public CDetailPageDlg {
public:
    StubPage(unsigned index, const PageContext &context, QWidget *parent) : CDetailPageDlg(140 + int(index), context, parent) {
        // The width depends on the index, 200 for page 0 and 207 for page 7, so a size taken from
        // the wrong page fails a comparison.
        setMinimumSize(200 + int(index), 100);
        OnInitDialog();
    }
    void OnUpdate(std::uint32_t hint) override { updates.push_back(hint); }
    // Takes one id and refuses the others, which lets both results of RouteCommand be tested.
    bool OnCommand(int id) override { return id == 32778; }
    std::vector<std::uint32_t> updates;
};

// Builds a view over stub pages and a recording editor, already past its first update when a test
// body starts.
class DetailViewTest : public test::LcrDocTest {
protected:
    DetailViewTest() : doc(Environment()), context{doc, platform::AppProfile::inRegistry("Dravo", "Tarifload"), prompter, dialogs, files} {
        TestApp();
        for (unsigned index = 0; index < kPageCount; ++index)
            table.Register(index, [index](const PageContext &c, QWidget *parent) {
                // The index is captured by value because the view calls this after the loop has
                // ended.
                return std::make_unique<StubPage>(index, c, parent);
            });
        // Stands in for the dialog: it notes the provider and returns at once.
        table.SetCustomProviderEditor([this](const PageContext &, CCustomProvider *provider, QWidget *) {
            edited.push_back(provider);
        });
        view = std::make_unique<CDetailView>(context, table);
        view->resize(600, 400);
        view->OnInitialUpdate();
    }
    // The cast holds because the table makes nothing but StubPage objects.
    StubPage &Page(unsigned index) { return *static_cast<StubPage *>(view->Page(index)); }
    // Acts as the tree does: the document's current item is set first, since the view takes the
    // item from there.
    void Select(std::uint32_t item) {
        doc.m_lCurrentItem = std::int32_t(item);
        view->OnUpdate(true);
    }

    // Members are destroyed in reverse order, so the view goes before the table, the context and
    // the document it refers to.
    CTarifloadDoc doc;
    ui::ScriptedDialogRunner dialogs;
    ui::ScriptedFileChooser files;
    PageContext context;
    DetailPageTable table;
    std::vector<CCustomProvider *> edited;
    std::unique_ptr<CDetailView> view;
};

TEST_F(DetailViewTest, MakesEveryPageOnceAndShowsNoneAtFirst) {
    ASSERT_TRUE(view->PagesCreated());
    for (unsigned index = 0; index < kPageCount; ++index)
        ASSERT_NE(view->Page(index), nullptr);
    EXPECT_EQ(view->ShownPage(), nullptr);
    EXPECT_EQ(view->ScrollSize(), QSize(8, 8));
    CDetailPageDlg *first = view->Page(0);
    view->OnInitialUpdate(); // a new document: the same pages, 1, 0, 2 and 3 refreshed
    EXPECT_EQ(view->Page(0), first);
    // Exactly one entry: the fixture's first OnInitialUpdate made the pages without refreshing
    // them, and only the second call sent a hint.
    EXPECT_EQ(Page(1).updates, std::vector<std::uint32_t>{1});
    EXPECT_EQ(Page(3).updates, std::vector<std::uint32_t>{3});
    EXPECT_TRUE(Page(4).updates.empty());
}

TEST_F(DetailViewTest, ItemShowsItsPageAtItsOwnSizeOrTheViewsSize) {
    Select(0);
    EXPECT_EQ(view->ShownPage(), view->Page(0));
    EXPECT_EQ(view->ScrollSize(), QSize(Page(0).m_cxPage, Page(0).m_cyPage));
    EXPECT_TRUE(Page(0).updates.empty()); // no item index: shown as it stands
    Select(2);
    EXPECT_EQ(view->ShownPage(), view->Page(2));
    EXPECT_TRUE(view->Page(0)->isHidden());
    EXPECT_EQ(view->Page(2)->size(), view->viewport()->size());
}

TEST_F(DetailViewTest, ItemWithAnIndexIsHandedToItsPage) {
    // 0x80010005 is page 5 with high word 0x8001: charge item 1 plus the second-table bit. The
    // page must get the whole value, not only the index.
    for (std::uint32_t item : {0x00010004u, 0x00010005u, 0x80010005u, 0x00010006u}) {
        Select(item);
        ASSERT_EQ(view->ShownPage(), view->Page(PageOfItem(item)));
        EXPECT_EQ(Page(PageOfItem(item)).updates.back(), item);
    }
}

TEST_F(DetailViewTest, FolderHidesThePageAndOpensNoDialog) {
    Select(3);
    Select(kFolderItem);
    EXPECT_EQ(view->ShownPage(), nullptr);
    EXPECT_EQ(view->ScrollSize(), QSize(8, 8));
    // The low word of a folder is 0xFFFF, neither a page nor the custom provider's 9.
    EXPECT_TRUE(edited.empty());
    EXPECT_FALSE(view->EmptyViewPicture().isNull());
}

TEST_F(DetailViewTest, CustomProviderFromTheTreeOpensItsDialog) {
    ASSERT_EQ(doc.OnNewCustomProviderData(nullptr, test::Hex("41 00 00 33 D0 00")), 0);
    // Low word 9 asks for the custom provider dialog, and the high word 0xD033 is the provider's
    // code.
    Select(0xD0330009u);
    EXPECT_EQ(view->ShownPage(), nullptr);
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0], doc.m_pCustomProviders);
    view->OnUpdate(false); // a document update opens nothing
    EXPECT_EQ(edited.size(), 1u);
}

TEST_F(DetailViewTest, DocumentUpdateRefreshesEveryPageAndKeepsTheItemShown) {
    Select(3);
    view->OnUpdate(false);
    for (unsigned index = 0; index < kPageCount; ++index)
        EXPECT_EQ(Page(index).updates.back(), index);
    EXPECT_EQ(view->ShownPage(), view->Page(3));
}

TEST_F(DetailViewTest, CommandsGoToTheShownPageOnly) {
    // The stubs would take this id, but with no page shown the command has nowhere to go.
    EXPECT_FALSE(view->RouteCommand(32778));
    Select(2);
    EXPECT_TRUE(view->RouteCommand(32778));
    EXPECT_FALSE(view->RouteCommand(32772));
}

TEST(DetailPageTableTest, MissingPageOrEditorIsNoneAndNoCrash) {
    DetailPageTable table;
    EXPECT_FALSE(table.Has(5));
    EXPECT_FALSE(table.Has(kPageCount));
    // Index 12 lies beyond the last page, 7, and must still read as absent after the call.
    table.Register(12, [](const PageContext &, QWidget *) { return nullptr; });
    EXPECT_FALSE(table.Has(12));
}

} // namespace
} // namespace lcr
