/*
 * Describes the frame's commands as data: their texts, the rule that enables each, and the menus,
 * toolbar and owned commands an edition gets. Enabled finds an id in the table from All and tests
 * its rule against the State passed in, so nothing is remembered between calls. LayoutFor and
 * OwnedCommands both work from the edition flags through Prints and TransfersOverService, but
 * their id lists are written separately, so a change to one does not reach the other.
 */
#include "config/frame/commands.h"

#include <algorithm>

namespace command {

// ID_FILE_TX_DISPLAY is not in this list, although its text names a send command too. The vector
// is built on the first call and the reference stays valid.
const std::vector<int> &TransferCommands() {
    static const std::vector<int> ids{ID_FILE_RX_CFG,     ID_FILE_TX_CFG,     ID_FILE_RX_DIALIND,
                                      ID_FILE_TX_DIALIND, ID_FILE_RX_AWS,     ID_FILE_RX_LCR,
                                      ID_FILE_TX_LCR,     ID_FILE_RX_DIALNAME, ID_FILE_TX_DIALNAME};
    return ids;
}

// Gives each command its text and rule. An id must stand here to be enabled at all, as Enabled
// refuses ids that Find does not know. If an id appeared twice, Find would return the first entry.
const std::vector<Info> &All() {
    static const std::vector<Info> table{
        {ID_FILE_NEW, "&Neu", Rule::Always},
        {ID_FILE_OPEN, "Ö&ffnen...", Rule::Always},
        {ID_FILE_SAVE, "&Speichern", Rule::Always},
        {ID_FILE_SAVE_AS, "Speichern &unter...", Rule::Always},
        {ID_FILE_PRINT, "&Drucken...", Rule::Always},
        {ID_FILE_PRINT_PREVIEW, "Seitenan&sicht", Rule::Always},
        {ID_FILE_PRINT_SETUP, "Drucker&einrichtung...", Rule::Always},
        {ID_FILE_SEND_MAIL, "Sen&den...", Rule::MailProgram},
        {ID_FILE_MRU_FILE1, "Zuletzt geöffnete Datei", Rule::HasRecentFile},
        {ID_APP_EXIT, "&Beenden", Rule::Always},
        {ID_VIEW_TOOLBAR, "&Symbolleiste", Rule::Always},
        {ID_VIEW_STATUS_BAR, "Status&leiste", Rule::Always},
        {ID_NEXT_PANE, "Nächster Ausschnitt", Rule::Always},
        {ID_PREV_PANE, "Vorheriger Ausschnitt", Rule::Always},
        {ID_APP_ABOUT, "Inf&o über Zelko Voxlin ISDN...", Rule::Always},

        {ID_FILE_RX_CFG, "Konfiguration &auslesen", Rule::Hooked},
        {ID_FILE_TX_CFG, "Konfiguration &senden", Rule::Hooked},
        {ID_FILE_RX_DIALIND, "Kurzwahl &auslesen", Rule::Hooked},
        {ID_FILE_TX_DIALIND, "Kurzwahl &senden", Rule::Hooked},
        {ID_FILE_RX_AWS, "Rufnummern &auslesen", Rule::Hooked},
        {ID_FILE_RX_LCR, "Call by Call Daten &auslesen", Rule::Hooked},
        {ID_FILE_TX_LCR, "Call by Call Daten &senden", Rule::Hooked},
        {ID_FILE_RX_DIALNAME, "Telefonbuch Daten &auslesen", Rule::Hooked},
        {ID_FILE_TX_DIALNAME, "Telefonbuch Daten &senden", Rule::Hooked},
        {ID_FILE_TX_DISPLAY, "Display Texte Sen&den", Rule::Hooked},

        {ID_CLR_MSN_INT, "&Löschen aller internen Rufnummern", Rule::Always},
        {ID_SVC_DISCONNECT, "Service Manager &Verbindung auslösen", Rule::SvcConnected},
        {ID_FILE_EXPORT_DIALIND, "Kurzwahl &Export", Rule::Always},
        {ID_FILE_IMPORT_DIALIND, "Kurzwahl &Import", Rule::Hooked},
        {ID_SORT_DIALIND, "Kurzwahl nach Anmerkung und Rufnummer s&ortieren", Rule::Always},
        {ID_FILE_IMPORT_DISPLAY, "Display Texte I&mport", Rule::Hooked},
        {ID_FILE_EXPORT_DIALNAME, "Telefonbuch &Export", Rule::Always},
        {ID_FILE_IMPORT_DIALNAME, "Telefonbuch &Import", Rule::Hooked},
        {ID_FILE_IMPORT_DIALNAME_EX, "Telefonbuch Import e&rweitert", Rule::Hooked},
        {ID_FILE_DIALNAME_TEST, "Telefonbuch &Testdaten", Rule::Always},

        {ID_ENTRY_NEW, "Eintrag &Neu", Rule::PhoneBookNotFull},
        {ID_ENTRY_EDIT, "Eintrag &Bearbeiten", Rule::PhoneBookNotEmpty},
        {ID_ENTRY_DELETE, "Eintrag &Löschen", Rule::PhoneBookNotEmpty},
        {ID_ENTRY_FIND, "Eintrag &Suchen", Rule::PhoneBookNotEmpty},
        {ID_AREA_CODE, "&Ortsnetzkennzahl", Rule::PhoneBookShown},
        {ID_NUMBER_PREFIX, "&Rufnummern Prefix", Rule::PhoneBookNotEmpty},
    };
    return table;
}

// Searches from the start of the table. The result points into the static table, so it stays
// valid; null means an unknown id.
const Info *Find(int id) {
    const auto &table = All();
    auto it = std::find_if(table.begin(), table.end(), [id](const Info &info) { return info.id == id; });
    return it == table.end() ? nullptr : &*it;
}

// Turns the command's rule into yes or no for the given state. With a full phone book on show,
// ID_ENTRY_NEW is disabled while ID_ENTRY_EDIT is enabled; with no phone book on show both are
// disabled, whatever the other flags say.
bool Enabled(int id, const State &s) {
    const Info *info = Find(id);
    if (!info)
        return false;
    switch (info->rule) {
    case Rule::Always: return true;
    case Rule::Hooked: return s.hooked;
    case Rule::PhoneBookShown: return s.phoneBookShown;
    case Rule::PhoneBookNotFull: return s.phoneBookShown && !s.phoneBookFull;
    case Rule::PhoneBookNotEmpty: return s.phoneBookShown && !s.phoneBookEmpty;
    // A connection alone is not enough: svcOpenAtStart must be set too.
    case Rule::SvcConnected: return s.svcOpenAtStart && s.svcConnected;
    case Rule::HasRecentFile: return s.hasRecentFile;
    case Rule::MailProgram: return s.mailProgram;
    }
    // Reached when a rule has no case above; such a command stays disabled.
    return false;
}

namespace {

// Needs the service medium and one of four transfer kinds. m_fEditionLcr does not count, so an
// edition with that as its sole transfer flag gets no ID_SVC_DISCONNECT.
bool TransfersOverService(const EditionSettings &e) {
    return e.m_fMediaSvc && (e.m_fEditionCfg || e.m_fEditionDialInd || e.m_fEditionAws || e.m_fEditionDialName);
}

// The edition menus, in the order of the edition flags.
std::vector<Menu> EditionMenus(const EditionSettings &e) {
    // Each of the four flags below adds its own menu, so an edition may get several. A 0 among the
    // ids stands between groups. m_fEditionLcr adds no menu here; LayoutFor puts its transfers on
    // the toolbar.
    std::vector<Menu> menus;
    if (e.m_fEditionCfg)
        menus.push_back({"&Konfiguration", {ID_FILE_RX_CFG, ID_FILE_TX_CFG, 0, ID_CLR_MSN_INT}});
    if (e.m_fEditionDialInd)
        menus.push_back({"&Kurzwahl",
                         {ID_FILE_RX_DIALIND, ID_FILE_TX_DIALIND, 0, ID_FILE_EXPORT_DIALIND, ID_FILE_IMPORT_DIALIND,
                          ID_SORT_DIALIND}});
    if (e.m_fEditionAws)
        menus.push_back({"&Rufnummern", {ID_FILE_RX_AWS}});
    if (e.m_fEditionDialName)
        // The display-text import stands in this second menu, where the access code
        // check removes it.
        menus.push_back({"&Telefonbuch",
                         {ID_FILE_RX_DIALNAME, ID_FILE_TX_DIALNAME, 0, ID_FILE_EXPORT_DIALNAME,
                          ID_FILE_IMPORT_DIALNAME, ID_FILE_IMPORT_DIALNAME_EX, ID_FILE_DIALNAME_TEST, 0,
                          ID_FILE_TX_DISPLAY, ID_FILE_IMPORT_DISPLAY, 0, ID_ENTRY_NEW, ID_ENTRY_EDIT,
                          ID_ENTRY_DELETE, ID_ENTRY_FIND, ID_AREA_CODE, ID_NUMBER_PREFIX}});
    return menus;
}

bool Prints(const EditionSettings &e) { return e.m_fEditionDialInd || e.m_fEditionDialName; }

} // namespace

// With just m_fEditionAws and m_fMediaSvc set, the menus are &Datei, &Rufnummern, &Ansicht and &?.
// The file menu then has ID_SVC_DISCONNECT but no print group, and after the three file buttons
// the toolbar holds 0, ID_FILE_RX_AWS, 0 and ID_APP_ABOUT.
Layout LayoutFor(const EditionSettings &e) {
    Layout layout;
    Menu file{"&Datei", {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS}};
    // Each optional group brings its own leading 0, so leaving one out does not leave two in a
    // row.
    if (Prints(e))
        file.entries.insert(file.entries.end(), {0, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP});
    file.entries.insert(file.entries.end(), {0, ID_FILE_SEND_MAIL});
    if (TransfersOverService(e))
        file.entries.insert(file.entries.end(), {0, ID_SVC_DISCONNECT});
    file.entries.insert(file.entries.end(), {0, ID_FILE_MRU_FILE1, 0, ID_APP_EXIT});
    layout.menus.push_back(file);
    // The loop keeps the returned vector alive, so its menus can be moved out instead of copied.
    for (Menu &menu : EditionMenus(e))
        layout.menus.push_back(std::move(menu));
    layout.menus.push_back({"&Ansicht", {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}});
    layout.menus.push_back({"&?", {ID_APP_ABOUT}});

    layout.toolbar = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0};
    auto tools = [&](std::initializer_list<int> ids) { layout.toolbar.insert(layout.toolbar.end(), ids); };
    if (e.m_fEditionCfg)
        tools({ID_FILE_RX_CFG, ID_FILE_TX_CFG});
    if (e.m_fEditionDialInd)
        tools({ID_FILE_RX_DIALIND, ID_FILE_TX_DIALIND});
    if (e.m_fEditionAws)
        tools({ID_FILE_RX_AWS});
    if (e.m_fEditionLcr)
        tools({ID_FILE_RX_LCR, ID_FILE_TX_LCR});
    if (e.m_fEditionDialName)
        tools({ID_FILE_RX_DIALNAME, ID_FILE_TX_DIALNAME});
    if (Prints(e))
        tools({0, ID_FILE_PRINT});
    tools({0, ID_APP_ABOUT});
    return layout;
}

// Lists an edition's command ids without the 0 entries. ID_NEXT_PANE and ID_PREV_PANE are in no
// edition's list, while the print commands and ID_SVC_DISCONNECT follow the same conditions as in
// LayoutFor. With m_fEditionAws as the sole flag the result is the ten common ids plus
// ID_FILE_RX_AWS.
std::vector<int> OwnedCommands(const EditionSettings &e) {
    std::vector<int> ids{ID_FILE_NEW,       ID_FILE_OPEN,      ID_FILE_SAVE,      ID_FILE_SAVE_AS,
                         ID_FILE_SEND_MAIL, ID_FILE_MRU_FILE1, ID_APP_EXIT,       ID_VIEW_TOOLBAR,
                         ID_VIEW_STATUS_BAR, ID_APP_ABOUT};
    auto own = [&](std::initializer_list<int> more) { ids.insert(ids.end(), more); };
    if (Prints(e))
        own({ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP});
    if (TransfersOverService(e))
        own({ID_SVC_DISCONNECT});
    if (e.m_fEditionCfg)
        own({ID_FILE_RX_CFG, ID_FILE_TX_CFG, ID_CLR_MSN_INT});
    if (e.m_fEditionDialInd)
        own({ID_FILE_RX_DIALIND, ID_FILE_TX_DIALIND, ID_FILE_EXPORT_DIALIND, ID_FILE_IMPORT_DIALIND,
             ID_SORT_DIALIND});
    if (e.m_fEditionAws)
        own({ID_FILE_RX_AWS});
    if (e.m_fEditionLcr)
        own({ID_FILE_RX_LCR, ID_FILE_TX_LCR});
    if (e.m_fEditionDialName)
        own({ID_FILE_RX_DIALNAME, ID_FILE_TX_DIALNAME, ID_FILE_EXPORT_DIALNAME, ID_FILE_IMPORT_DIALNAME,
             ID_FILE_IMPORT_DIALNAME_EX, ID_FILE_DIALNAME_TEST, ID_FILE_TX_DISPLAY, ID_FILE_IMPORT_DISPLAY,
             ID_ENTRY_NEW, ID_ENTRY_EDIT, ID_ENTRY_DELETE, ID_ENTRY_FIND, ID_AREA_CODE, ID_NUMBER_PREFIX});
    return ids;
}

// An empty string means the command has no shortcut. The two pane commands have one here although
// OwnedCommands does not list them.
std::string Shortcut(int id) {
    switch (id) {
    case ID_FILE_NEW: return "Ctrl+N";
    case ID_FILE_OPEN: return "Ctrl+O";
    case ID_FILE_SAVE: return "Ctrl+S";
    case ID_FILE_PRINT: return "Ctrl+P";
    case ID_NEXT_PANE: return "F6";
    case ID_PREV_PANE: return "Shift+F6";
    default: return {};
    }
}

} // namespace command
