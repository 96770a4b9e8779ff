// The list pages as the view shows them: which records become rows, their composed
// texts and item data, the columns, the space below, and the row editors they open.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "config/controls/repbar_list.h"
#include "config/editor/object_editor_factory.h"
#include "config/frame/ck97n_view.h"
#include "config/frame/left_view.h"
#include "config/frame/main_frame.h"
#include "config/lists/dialname_page.h"
#include "config/lists/list_page.h"
#include "config/lists/register_lists.h"
#include "config/lists/tests/list_fixture.h"
#include "config/tests/app_fixture.h"
#include "data/edition_context.h"
#include "data/object_id.h"
#include "data/records/end_point_int.h"
#include "data/records/end_points.h"
#include "data/records/ports.h"
#include "data/records/signal_contacts.h"
#include "data/records/tln_lst.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"
#include "ui/tests/picture.h"
#include "ui/tests/qt_app.h"

using namespace listtest;

namespace {

// Gives the record itself, not a copy, so a test changes the configuration its pages read. A wrong
// type or unknown id is reported with the id in hex.
template <class Record>
Record &At(CData_All &data, std::uint32_t id)
{
    auto *record = dynamic_cast<Record *>(data.GetData(id));
    EXPECT_NE(record, nullptr) << std::hex << id;
    return *record;
}

std::string Text(CData_All &data, std::uint32_t id, int column) { return data.GetData(id)->GetColumnText(column); }

std::vector<std::string> TitlesOfNew(std::uint32_t id)
{
    std::vector<std::string> titles;
    for (const editors::ListColumn &column : editors::RecordColumns(*CData_All::NewData(id)))
        titles.push_back(column.title);
    return titles;
}

std::vector<std::uint32_t> Ids(const std::vector<ShownRow> &rows)
{
    std::vector<std::uint32_t> ids;
    for (const ShownRow &row : rows)
        ids.push_back(row.id);
    return ids;
}

// The space below the list with and without the compact lists.
int SpaceBelow(LogicListPage &page, bool compact)
{
    // Changes a copy of the current context and puts it in force until the return, so the page's
    // logic works out its space under the wanted setting.
    EditionContext context = EditionContext::Current();
    context.props.m_fListCompact = compact ? 1 : 0;
    ScopedEditionContext scoped(context);
    return page.Logic().SpaceBelow();
}

// The top byte is the kind of record and the next to last byte the port counted from 0: port 4 is
// 0x07000300. The a/b ports go on behind the four S0 ports, so the first has 4 there. Entries on a
// port add their number in the last byte, as in 0x0E000302 on port 4.
constexpr std::uint32_t kS0Port1 = 0x07000000;
constexpr std::uint32_t kS0Port4 = 0x07000300;
constexpr std::uint32_t kAbPort1 = 0x08000400;

using ListPages = ListPageTest;

} // namespace

// Goes through the list ids in one configuration and checks the class of the page and the count in
// the status pane. The three port lists share one class.
TEST_F(ListPages, TheFactoryMakesEachListsPageAndItShowsItsCount)
{
    const struct {
        std::uint32_t listId;
        bool (*is)(QWidget *);
        const char *name;
    } cases[] = {
        {0x86000000, [](QWidget *w) { return dynamic_cast<CDlg_LstData_Port *>(w) != nullptr; }, "port_all"},
        {0x87000000, [](QWidget *w) { return dynamic_cast<CDlg_LstData_Port *>(w) != nullptr; }, "port_s0"},
        {0x88000000, [](QWidget *w) { return dynamic_cast<CDlg_LstData_Port *>(w) != nullptr; }, "port_ab"},
        {0x89000000, [](QWidget *w) { return dynamic_cast<CDlg_LstData_Msn *>(w) != nullptr; }, "msn"},
        {0x8E000000, [](QWidget *w) { return dynamic_cast<CDlg_LstData_MsnMap *>(w) != nullptr; }, "msnmap"},
        {0x8F000000, [](QWidget *w) { return dynamic_cast<CDlg_LstData_IntTln *>(w) != nullptr; }, "inttln"},
        {0x90000000, [](QWidget *w) { return dynamic_cast<CDlg_LstData_AvaTeam *>(w) != nullptr; }, "avateam"},
        {0x91000000, [](QWidget *w) { return dynamic_cast<CDlg_LstData_Tfe *>(w) != nullptr; }, "tfe"},
        {0xA3000000, [](QWidget *w) { return dynamic_cast<CDlg_LstData_DialName *>(w) != nullptr; }, "dialname"},
    };
    At<CData_PortS0>(data, kS0Port1).ePortType = 2;
    At<CData_EndPointExtS0>(data, 0x0E000302).sMsnExt = "4711";
    for (const auto &c : cases) {
        CDlgP_LstData *page = Page(c.listId);
        ASSERT_TRUE(c.is(page)) << std::hex << c.listId;
        page->ShowStatus();
        // A list without records still has one blank row, which the status must not count: one row
        // with an empty first cell is expected as "Anzahl 0".
        int shown = static_cast<int>(ShownRows(*page).size());
        if (shown == 1 && ShownRows(*page)[0].cells[0].empty())
            shown = 0;
        EXPECT_EQ(pane, "Anzahl " + std::to_string(shown)) << std::hex << c.listId;
        SavePicture(*page, std::string("list_page_") + c.name);
    }
}

// The common list has 12 rows, the 4 S0 and 8 a/b ports together, and starts with the first S0
// port.
TEST_F(ListPages, PortPagesShowTheirKindInTheirOwnColumns)
{
    const struct {
        std::uint32_t listId;
        std::size_t rows;
        std::uint32_t first;
    } cases[] = {{0x86000000, 12, kS0Port1}, {0x87000000, 4, kS0Port1}, {0x88000000, 8, kAbPort1}};
    for (const auto &c : cases) {
        CDlgP_LstData *page = Page(c.listId);
        std::vector<ShownRow> rows = ShownRows(*page);
        ASSERT_EQ(rows.size(), c.rows) << std::hex << c.listId;
        EXPECT_EQ(rows[0].id, c.first);
        // Clearing the top bit of a list id gives the id of the record kind it lists: 0x87000000
        // becomes 0x07000000, from which a new record supplies the titles.
        EXPECT_EQ(ShownTitles(*page), TitlesOfNew(c.listId & 0x7F000000u));
        EXPECT_EQ(rows[0].cells[0], "  " + Text(data, c.first, 0));
        EXPECT_EQ(rows[0].cells[2], "  " + Text(data, c.first, 2) + " " + Text(data, c.first, 4));
    }
}

// The port type decides which record a row stands for: point-to-point port 1 yields an id with
// 0x0B on top, port 4 one with 0x0A. The test then follows one row into its editor and back.
TEST_F(ListPages, ExternalNumbersAreTheExternalS0PortsAndOpenTheirNumberEditor)
{
    auto &pp = At<CData_PortS0>(data, kS0Port1);
    pp.ePortType = 2;
    pp.sPpMsnExt = "030123";
    CDlgP_LstData *page = Page(0x89000000);
    std::vector<ShownRow> rows = ShownRows(*page);
    // Port 1 point-to-point, port 4 point-to-multipoint; ports 2 and 3 are internal.
    EXPECT_EQ(Ids(rows), (std::vector<std::uint32_t>{0x0B000000, 0x0A000300}));
    ASSERT_EQ(ShownTitles(*page).size(), 2u);
    EXPECT_EQ(rows[0].cells[0], "  " + Text(data, kS0Port1, 0));
    EXPECT_EQ(rows[0].cells[1], "  " + Text(data, kS0Port1, 2) + " 030123");

    FakeEditors editors;
    editors.Register("CDlg_MsnPp");
    editors.Register("CDlg_MsnPmp");
    page->EditEntry();
    EXPECT_EQ(beeper.Count(), 1); // nothing marked
    page->List().topLevelItem(0)->setSelected(true);
    // The runner accepts with 1, and the action changes the number as a real editor would.
    runner.Queue(1, [&](QDialog &) { pp.sPpMsnExt = "040"; });
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Enter on the page is a second way into the editor beside EditEntry; the list must show the
    // new number afterwards without a reload by the test.
    QApplication::sendEvent(page, &enter);
    EXPECT_EQ(editors.madeFor, (std::vector<std::uint32_t>{0x0B000000}));
    EXPECT_EQ(ShownRows(*page)[0].cells[1], "  " + Text(data, kS0Port1, 2) + " 040");
}

TEST_F(ListPages, AssignmentsWithANumberShowTheirPortAndTheNoteOnTeams)
{
    auto &assignment = At<CData_EndPointExtS0>(data, 0x0E000302);
    assignment.sMsnExt = "4711";
    auto *page = dynamic_cast<LogicListPage *>(Page(0x8E000000));
    std::vector<ShownRow> rows = ShownRows(*page);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 0x0E000302u);
    EXPECT_EQ(rows[0].cells[0], "  " + Text(data, kS0Port4, 0) + " " + Text(data, 0x0E000302, 0));
    // The port's part is joined here without a blank; as the result is just the number, the port's
    // column 4 is empty in this configuration.
    EXPECT_EQ(rows[0].cells[2], "  " + Text(data, kS0Port4, 4) + Text(data, 0x0E000302, 2));
    EXPECT_EQ(rows[0].cells[2], "  4711");
    std::string info;
    ASSERT_TRUE(page->GetInfoText(&info));
    EXPECT_EQ(info, "Wenn Sie mehrere Teilnehmer unter einer Rufnummer erreichen wollen, \nfassen Sie diese "
                    "unter Gruppenbildung zu einem Team zusammen.");
    // The note needs room: 75 without compact lists, against 35 on a port page that has no note,
    // while compact lists leave 20 on both.
    EXPECT_EQ(SpaceBelow(*page, false), 75);
    EXPECT_EQ(SpaceBelow(*page, true), 20);

    assignment.sMsnExt.clear();
    // Moving the page again fills the list anew; with the number gone, what is left is the blank
    // row with id 0.
    page->MoveDialog(2);
    rows = ShownRows(*page);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 0u);
    EXPECT_EQ(rows[0].cells[0], "");
}

// The first two cells depend on the port. On S0 the port's name is followed by the subscriber's
// own text, and cell 1 is the port's column 6. On an a/b port the name stands alone, and cell 1 is
// the port's column 2.
TEST_F(ListPages, SubscribersNameThePortTheyHangOn)
{
    CDlgP_LstData *page = Page(0x8F000000);
    std::vector<ShownRow> rows = ShownRows(*page);
    ASSERT_EQ(rows.size(), data.EndPointsInt().GetCount());
    const ShownRow &onS0 = rows[0];
    EXPECT_EQ(onS0.id, 0x0F000000u);
    EXPECT_EQ(onS0.cells[0], "  " + Text(data, kS0Port1, 0) + " " + Text(data, 0x0F000000, 0));
    EXPECT_EQ(onS0.cells[1], "  " + Text(data, kS0Port1, 6));
    const ShownRow &onAb = rows[30];
    EXPECT_EQ(onAb.id, 0x0F000400u);
    EXPECT_EQ(onAb.cells[0], "  " + Text(data, kAbPort1, 0));
    EXPECT_EQ(onAb.cells[1], "  " + Text(data, kAbPort1, 2));
    for (std::size_t c = 2; c < onAb.cells.size(); ++c)
        EXPECT_EQ(onAb.cells[c], "  " + Text(data, 0x0F000400, static_cast<int>(c)));
}

TEST_F(ListPages, ASubscriberRowOpensTheSubscriberSheet)
{
    CDlgP_LstData *page = Page(0x8F000000);
    FakeEditors editors;
    editors.Register("CDlg_IntTln_Sheet");
    page->List().topLevelItem(1)->setSelected(true);
    // An answer of 0 cancels the sheet, which is enough here: what counts is the id the factory
    // was asked for.
    runner.Queue(0);
    page->EditEntry();
    EXPECT_EQ(editors.madeFor, (std::vector<std::uint32_t>{0x0F000001}));
    EXPECT_EQ(beeper.Count(), 0);
}

// Builds one bell list and five contacts that switch different things; the bell list comes first,
// so contact n stands in row n + 1.
TEST_F(ListPages, SwitchContactsShowWhatTheySwitch)
{
    auto bell = std::make_unique<CData_TlnLst>(CData_TlnLst::kKindTfe, 0, 0, 1);
    // The id is read now because the pointer is empty after the move into the configuration.
    const std::uint32_t bellId = bell->GetId();
    data.Signals().Add(std::move(bell));
    At<CData_EndPointExtS0>(data, 0x0E000302).sMsnExt = "4711";
    const struct {
        int variant;
        std::uint32_t link;
    } contacts[] = {{4, 0}, {5, 0x0E000302}, {6, bellId}, {6, 0x11000009}, {1, 0}};
    for (int n = 0; n < 5; ++n) {
        auto contact = std::make_unique<CData_SignalOut>(n);
        contact->eSignalOutVariant = contacts[n].variant;
        // Every contact gets the internal number, but row 1 alone shows it: the variant picks the
        // text, not the fields that are filled.
        contact->sMsnInt = "21";
        contact->uiIdEndPointExtS0 = contacts[n].variant == 5 ? contacts[n].link : 0xFFFFFFFFu;
        contact->uiIdTlnLstTfe = contacts[n].variant == 6 ? contacts[n].link : 0xFFFFFFFFu;
        data.Signals().Add(std::move(contact));
    }
    CDlgP_LstData *page = Page(0x91000000);
    std::vector<ShownRow> rows = ShownRows(*page);
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].id, bellId);
    auto own = [&](int row) { return "  " + Text(data, rows[row].id, 2); };
    EXPECT_EQ(rows[1].cells[2], own(1) + "  21");
    EXPECT_EQ(rows[2].cells[2], own(2) + "  " + Text(data, kS0Port4, 0) + " 03:  " + Text(data, kS0Port4, 4) +
                                    Text(data, kS0Port4, 5) + Text(data, 0x0E000302, 2));
    EXPECT_EQ(rows[3].cells[2], own(3) + "  " + lists::CutBehindLastBlank(Text(data, bellId, 0)));
    EXPECT_EQ(rows[4].cells[2], own(4)); // its bell list is missing
    EXPECT_EQ(rows[5].cells[2], own(5));

    // The cut keeps the text up to and including its last blank; without a blank the first
    // character is what remains.
    EXPECT_EQ(lists::CutBehindLastBlank("TFE 1 Haus"), "TFE 1 ");
    EXPECT_EQ(lists::CutBehindLastBlank("Door"), "D");
}

// With no record to ask, the columns come from a new one. The blank row cannot be edited:
// selecting it and calling EditEntry beeps and runs no dialog.
TEST_F(ListPages, AnEmptyListShowsOneEmptyRowUnderTheColumnsOfANewRecord)
{
    CDlgP_LstData *page = Page(0x91000000);
    std::vector<ShownRow> rows = ShownRows(*page);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 0u);
    for (const std::string &cell : rows[0].cells)
        EXPECT_EQ(cell, "");
    EXPECT_EQ(ShownTitles(*page), TitlesOfNew(0x11000000));
    page->ShowStatus();
    EXPECT_EQ(pane, "Anzahl 0");
    page->List().topLevelItem(0)->setSelected(true);
    page->EditEntry();
    EXPECT_EQ(beeper.Count(), 1); // the empty row has no editor
    EXPECT_EQ(runner.Runs(), 0);
}

TEST_F(ListPages, TheTeamsPageShowsAllTeamListsAndItsNote)
{
    auto *page = dynamic_cast<LogicListPage *>(Page(0x90000000));
    EXPECT_EQ(ShownRows(*page).size(), data.Teams().GetCount());
    std::string info;
    ASSERT_TRUE(page->GetInfoText(&info));
    EXPECT_EQ(info.rfind("Unter Gruppenbildung", 0), 0u);
    EXPECT_EQ(SpaceBelow(*page, false), 75);
    auto *ports = dynamic_cast<LogicListPage *>(Page(0x87000000));
    EXPECT_FALSE(ports->GetInfoText(&info));
    EXPECT_EQ(SpaceBelow(*ports, false), 35);
    EXPECT_EQ(SpaceBelow(*ports, true), 20);

    // Without compact lists the button, the hint and the note stand below the list.
    EditionContext context = EditionContext::Current();
    context.props.m_fListCompact = 0;
    ScopedEditionContext scoped(context);
    // This page is made while the roomy setting is in force, so its layout leaves the space for
    // the note. The check allows 5 pixels less than the 75 that SpaceBelow gives.
    CDlgP_LstData *roomy = Page(0x90000000);
    EXPECT_GT(roomy->height() - roomy->List().geometry().bottom(), 75 - 5);
    SavePicture(*roomy, "list_page_avateam_with_note");
}

// Runs the pages inside the main window: selecting an id in the left pane must bring its page to
// the right pane and its count to the status pane. List 0xA3000000 is tried in the DialName
// edition, the others in Cfg.
TEST(ListPagesInTheProgram, EachListOfTheTreeShowsItsPage)
{
    TestApp();
    RegisterListPages();
    const struct {
        Edition edition;
        std::uint32_t id;
        bool (*is)(QWidget *);
    } cases[] = {
        {Edition::Cfg, 0x87000000, [](QWidget *w) { return dynamic_cast<CDlg_LstData_Port *>(w) != nullptr; }},
        {Edition::Cfg, 0x88000000, [](QWidget *w) { return dynamic_cast<CDlg_LstData_Port *>(w) != nullptr; }},
        {Edition::Cfg, 0x89000000, [](QWidget *w) { return dynamic_cast<CDlg_LstData_Msn *>(w) != nullptr; }},
        {Edition::Cfg, 0x8F000000, [](QWidget *w) { return dynamic_cast<CDlg_LstData_IntTln *>(w) != nullptr; }},
        {Edition::Cfg, 0x90000000, [](QWidget *w) { return dynamic_cast<CDlg_LstData_AvaTeam *>(w) != nullptr; }},
        {Edition::Cfg, 0x8E000000, [](QWidget *w) { return dynamic_cast<CDlg_LstData_MsnMap *>(w) != nullptr; }},
        {Edition::Cfg, 0x91000000, [](QWidget *w) { return dynamic_cast<CDlg_LstData_Tfe *>(w) != nullptr; }},
        {Edition::DialName, 0xA3000000,
         [](QWidget *w) { return dynamic_cast<CDlg_LstData_DialName *>(w) != nullptr; }},
    };
    for (const auto &c : cases) {
        // Program, prompter, chooser and frame are made anew for each case and go in the opposite
        // order, so the frame does not outlive what it was given.
        auto app = MakeApp(c.edition);
        ui::ScriptedPrompter prompter;
        ui::ScriptedFileChooser chooser;
        CMainFrame frame(*app, prompter, chooser);
        ASSERT_TRUE(frame.OnFileNew());
        frame.show();
        ASSERT_TRUE(frame.GetLeftPane()->SelectId(c.id)) << std::hex << c.id;
        QApplication::processEvents();
        EXPECT_TRUE(c.is(frame.GetRightPane()->GetCurPage())) << std::hex << c.id;
        EXPECT_TRUE(frame.PaneText().startsWith("Anzahl ")) << std::hex << c.id;
    }
}
