#pragma once
// The main window's commands: their ids, where each edition shows them (menus, toolbar,
// keys), and when each is enabled. Plain data and rules, so the table is tested without
// a window; the frame turns it into actions.

#include <string>
#include <vector>

#include "data/edition_context.h"

namespace command {

enum Id : int {
    // The commands of the frame and the application.
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_SEND_MAIL = 57612,
    ID_FILE_MRU_FILE1 = 57616, // the recent files, 57616-57619
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,

    // Transfers: each runs the hook the transfer side sets for it.
    ID_FILE_RX_CFG = 32001,
    ID_FILE_TX_CFG = 32002,
    ID_FILE_RX_DIALIND = 32003,
    ID_FILE_TX_DIALIND = 32004,
    ID_FILE_RX_AWS = 32005,
    ID_FILE_RX_LCR = 32007,
    ID_FILE_TX_LCR = 32008,
    ID_FILE_RX_DIALNAME = 32009,
    ID_FILE_TX_DIALNAME = 32010,
    ID_FILE_TX_DISPLAY = 32011,

    ID_CLR_MSN_INT = 32020,
    ID_SVC_DISCONNECT = 32021,
    ID_FILE_EXPORT_DIALIND = 32031,
    ID_FILE_IMPORT_DIALIND = 32032,
    ID_SORT_DIALIND = 32033,
    ID_FILE_IMPORT_DISPLAY = 32034,
    ID_FILE_EXPORT_DIALNAME = 32036,
    ID_FILE_IMPORT_DIALNAME = 32037,
    ID_FILE_IMPORT_DIALNAME_EX = 32038,
    ID_FILE_DIALNAME_TEST = 32040,

    // The phone-book entry commands, served by the phone-book page.
    ID_ENTRY_NEW = 5501,
    ID_ENTRY_EDIT = 5502,
    ID_ENTRY_DELETE = 5503,
    ID_AREA_CODE = 5505,
    ID_NUMBER_PREFIX = 5506,
    ID_ENTRY_FIND = 5508,
};

// The ids of the transfer commands, whose work the transfer side supplies.
const std::vector<int> &TransferCommands();

// When a command may be chosen.
enum class Rule {
    Always,
    Hooked,              // its handler has been set
    PhoneBookShown,      // the page view shows the phone book
    PhoneBookNotFull,    // ... and it has room for another entry
    PhoneBookNotEmpty,   // ... and it has an entry
    SvcConnected,        // the service connection is up (only with open-at-start)
    HasRecentFile,
    MailProgram,         // the desktop's mail program is there
};

// What the rules look at, gathered by the frame at each update.
struct State {
    bool hooked = false; // the command's handler is set
    bool phoneBookShown = false;
    bool phoneBookFull = false;
    bool phoneBookEmpty = true;
    bool svcOpenAtStart = false;
    bool svcConnected = false;
    bool hasRecentFile = false;
    bool mailProgram = false;
};

struct Info {
    int id;
    const char *text; // the menu text; the string resource of the id is the prompt
    Rule rule;
};

// Every command the frame knows, in no particular order; null for an unknown id.
const std::vector<Info> &All();
const Info *Find(int id);
bool Enabled(int id, const State &state);

// A menu entry: a command, a separator (0) or the recent files (ID_FILE_MRU_FILE1).
struct Menu {
    std::string title;
    std::vector<int> entries;
};

struct Layout {
    std::vector<Menu> menus;
    std::vector<int> toolbar; // 0 is a gap
};

// The menus and toolbar of an edition; editions combine in the order of their flags.
// Every command the edition owns is in a menu or on the toolbar.
Layout LayoutFor(const EditionSettings &edition);
// The commands an edition owns.
std::vector<int> OwnedCommands(const EditionSettings &edition);
// The key sequence of a command in Qt's portable text form ("Ctrl+N"), "" for none.
std::string Shortcut(int id);

} // namespace command
