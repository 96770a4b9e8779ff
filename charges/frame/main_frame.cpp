/*
 * Builds the main window around the record view and routes its commands. Menus, toolbars and the
 * popup share one QAction per command id; triggering one leads to RunCommand, which handles the
 * frame's own commands, passes the rest to the application and then refreshes the command states.
 * The constructor depends on order: the view and menus come before the toolbars, which reuse the
 * menu actions, and docking follows once each bar's visibility is set. Position, size and visible
 * bars are read from the profile at the start and written back when the frame closes.
 */
#include "charges/frame/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>

#include "charges/app/geb_app.h"
#include "charges/frame/geb_view.h"
#include "charges/frame/list_box_records.h"
#include "charges/records/charge_rec_list.h"
#include "platform/text.h"
#include "ui/file_chooser.h"

using namespace charges;

namespace {

struct MenuItem {
    int id; // 0: separator
    const char *text;
    const char *shortcut = nullptr;
};

// Used for the menu bar and for the popup. BuildToolbars repeats these ids with its own glyphs, so
// a changed id has to be changed there as well.
const MenuItem kSortItems[] = {
    {32885, "An&zahl"}, {32783, "&Datum/Zeit"}, {32823, "&Uhrzeit"}, {32778, "&Gesprächsdauer"},
    {32784, "&Internteilnehmer"}, {32777, "&Name des Internteilnehmers"}, {32776, "&MSN"},
    {32816, "Mandantennumme&r"}, {32779, "&Externe Rufnummer"}, {32780, "Ein&heiten/Gebühren"}, {0, nullptr},
    {kCmdSortAscending, "&Aufsteigende Reihenfolge"}, {kCmdSortDescending, "A&bsteigende Reihenfolge"},
};
const MenuItem kSummaryItems[] = {
    {32886, "&Einzelne Datensätze"}, {32887, "&Internteilnehmer"}, {32888, "&MSNs"},
    {32818, "M&andantennummern"}, {32889, "Externe &Rufnummern"}, {32890, "Externe &Nummerngruppen"},
};

// Our own small pictures: a letter on a coloured tile.
QIcon GlyphIcon(const QString &glyph, QColor colour) {
    QPixmap pixmap(16, 16);
    // A new pixmap holds undefined pixels, which would otherwise show at the rounded corners.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(colour.darker(140));
    // The half-pixel offset puts the one-pixel outline on pixel centres, so its straight edges
    // stay sharp.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}


} // namespace

CMainFrame::CMainFrame(CGebApp &app, ui::Prompter &prompter, ui::FileChooser &chooser)
    : m_app(app), m_prompter(prompter), m_chooser(chooser) {
    setObjectName("CMainFrame");
    platform::AppProfile &profile = app.Profile();
    // These keys and the ControlBars value are the ones SaveFrameSettings writes; a first start
    // gives a 636 by 400 window at 2, 2.
    setGeometry(profile.getInt("MainFrame", "XPos", 2), profile.getInt("MainFrame", "YPos", 2),
                profile.getInt("MainFrame", "Width", 636), profile.getInt("MainFrame", "Height", 400));
    m_view = new CGebView(app.Doc(), app.Context(), app.Settings().columnWidths, this);
    setCentralWidget(m_view);
    BuildMenus();
    // The popup menu already exists here, as BuildMenus has just created it.
    m_view->contextMenu = [this](const QPoint &at) { m_contextMenu->popup(at); };
    BuildToolbars();
    SetupStatusBar();
    const BarVisibility bars = BarsOf(profile.getInt("MainFrame", "ControlBars", 15));
    m_bars[0]->setVisible(bars.general);
    m_bars[1]->setVisible(bars.sort);
    m_bars[2]->setVisible(bars.summary);
    statusBar()->setVisible(bars.status);
    // Comes after the visibility calls because the arrangement takes into account which bars are
    // shown.
    DockToolbars();
    UpdateCommands();
}

CMainFrame::~CMainFrame() = default;

// Gives one action per id. For a known id the new text is ignored, so whoever asks first sets the
// wording; as the menus are built first, toolbar buttons carry the menu texts. The frame is the
// parent and owns the action.
QAction *CMainFrame::MakeAction(int id, const QString &text) {
    if (QAction *existing = Action(id))
        return existing;
    auto *action = new QAction(text, this);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    m_actions[id] = action;
    return action;
}

QAction *CMainFrame::Action(int id) const {
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

void CMainFrame::BuildMenus() {
    auto add = [this](QMenu *menu, std::initializer_list<MenuItem> items) {
        for (const MenuItem &item : items) {
            if (!item.id) {
                menu->addSeparator();
                continue;
            }
            QAction *action = MakeAction(item.id, QString::fromUtf8(item.text));
            // Set only when the item names one, so adding a shared action to another menu does not
            // clear its shortcut.
            if (item.shortcut)
                action->setShortcut(QKeySequence(QString::fromUtf8(item.shortcut)));
            menu->addAction(action);
        }
    };
    QMenu *file = menuBar()->addMenu("&Datei");
    add(file, {{kCmdFileNew, "&Neu", "Ctrl+N"}, {kCmdFileOpen, "Ö&ffnen...", "Ctrl+O"},
               {kCmdFileSave, "&Speichern", "Ctrl+S"}, {kCmdFileSaveAs, "Speichern &unter..."}, {0, nullptr},
               {kCmdExport, "&Exportieren..."}, {0, nullptr}, {kCmdPrint, "&Drucken...", "Ctrl+P"},
               {kCmdPrintPreview, "Seitenan&sicht"}, {kCmdPrintConfig, "Druck&konfiguration..."}, {0, nullptr},
               {kCmdSelectMasterFile, "S&tammdatei selektieren/erstellen..."},
               {kCmdUseMasterFile, "Sta&mmdatei nutzen"}, {0, nullptr}, {kCmdAppExit, "&Beenden"}});
    QMenu *data = menuBar()->addMenu("D&aten");
    add(data, {{kCmdReadCharges, "&Gebührendatensätze auslesen", "Ctrl+A"}, {kCmdReadSums, "&Summenzähler auslesen"},
               {0, nullptr}, {kCmdFilterOn, "&Filter einschalten..."}, {kCmdFilterOff, "Filter &ausschalten"}});
    QMenu *sort = menuBar()->addMenu("&Sortieren");
    // Items are added one at a time because an initializer_list cannot be made from the array.
    for (const MenuItem &item : kSortItems)
        add(sort, {item});
    QMenu *summary = menuBar()->addMenu("&Zusammenfassen");
    for (const MenuItem &item : kSummaryItems)
        add(summary, {item});
    QMenu *settings = menuBar()->addMenu("&Einstellungen");
    add(settings, {{kCmdChargeUnit, "G&ebühreneinheit..."}, {kCmdConnection, "&Anschlußkonfiguration..."},
                   {kCmdPassword, "&Paßwort..."}, {kCmdNames, "&Namenszuordnung..."},
                   {kCmdGroups, "&Gruppenzuordnung..."}});
    QMenu *view = menuBar()->addMenu("&Ansicht");
    add(view, {{kCmdToolbar, "&Symbolleiste"}, {kCmdSortToolbar, "S&ymbolleiste - Sortieren"},
               {kCmdSummaryToolbar, "Symbolleiste - &Zusammenfassen"}, {kCmdStatusBar, "&Statusleiste"}});
    QMenu *help = menuBar()->addMenu("&?");
    add(help, {{kCmdAbout, "&Info über Chargelog..."}});
    // States are refreshed just before a menu opens, since the document may have changed since the
    // last command.
    for (QMenu *menu : {file, data, sort, summary, settings, view, help})
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });

    // Menu 130: the record list's popup.
    m_contextMenu = new QMenu(this);
    add(m_contextMenu, {{kCmdFilterOn, "&Filter einschalten..."}, {kCmdFilterOff, "Filter &ausschalten"}, {0, nullptr}});
    QMenu *popupSort = m_contextMenu->addMenu("&Sortieren");
    for (const MenuItem &item : kSortItems)
        add(popupSort, {item});
    m_contextMenu->addSeparator();
    QMenu *popupSummary = m_contextMenu->addMenu("&Zusammenfassen");
    for (const MenuItem &item : kSummaryItems)
        add(popupSummary, {item});
    // One connection is enough for the popup: UpdateCommands goes through all actions, including
    // those in its two submenus.
    connect(m_contextMenu, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
}

void CMainFrame::BuildToolbars() {
    const char *names[3] = {"toolbar128", "toolbar153", "toolbar155"};
    const QColor colours[3] = {QColor(0x2d, 0x6c, 0xb5), QColor(0x3c, 0x8d, 0x3c), QColor(0xb5, 0x6a, 0x1d)};
    // The index order is general, sort, summary, and the constructor, docking, commands and saved
    // settings rely on it.
    for (int i = 0; i < 3; ++i) {
        m_bars[i] = new QToolBar(this);
        m_bars[i]->setObjectName(names[i]);
        m_bars[i]->setAllowedAreas(Qt::AllToolBarAreas);
        m_bars[i]->setIconSize(QSize(16, 16));
    }
    struct Button {
        int id;
        const char *glyph;
    };
    auto fill = [this](int bar, std::initializer_list<Button> buttons, QColor colour) {
        for (const Button &button : buttons) {
            if (!button.id) {
                m_bars[bar]->addSeparator();
                continue;
            }
            QAction *action = Action(button.id);
            // An id that no menu introduced gets its number as text.
            if (!action)
                action = MakeAction(button.id, QString::number(button.id));
            // An icon already set is kept, so an action placed on two bars would show the first
            // bar's colour.
            if (action->icon().isNull())
                action->setIcon(GlyphIcon(QString::fromUtf8(button.glyph), colour));
            // text() returns a copy, so the mnemonic marks vanish from the tip only: "Ö&ffnen..."
            // reads "Öffnen..." there and keeps its mark in the menu.
            action->setToolTip(action->text().remove('&'));
            m_bars[bar]->addAction(action);
        }
    };
    fill(0, {{kCmdFileOpen, "Ö"}, {kCmdFileSave, "S"}, {0, ""}, {kCmdPrint, "D"}, {0, ""}, {kCmdReadCharges, "G"},
             {kCmdReadSums, "Σ"}, {0, ""}, {kCmdFilterOn, "F"}, {kCmdFilterOff, "f"}, {0, ""}, {kCmdAbout, "?"}},
         colours[0]);
    fill(1, {{32885, "#"}, {32783, "D"}, {32823, "U"}, {32778, "L"}, {32784, "T"}, {32777, "N"}, {32776, "M"},
             {32816, "K"}, {32779, "R"}, {32780, "E"}, {0, ""}, {kCmdSortAscending, "↑"}, {kCmdSortDescending, "↓"}},
         colours[1]);
    fill(2, {{32886, "1"}, {32887, "T"}, {32888, "M"}, {32818, "K"}, {32889, "R"}, {32890, "G"}}, colours[2]);
    for (QToolBar *bar : m_bars)
        addToolBar(Qt::TopToolBarArea, bar);
    // These four actions come from the view menu; without BuildMenus having run, Action would
    // return null here.
    Action(kCmdToolbar)->setCheckable(true);
    Action(kCmdSortToolbar)->setCheckable(true);
    Action(kCmdSummaryToolbar)->setCheckable(true);
    Action(kCmdStatusBar)->setCheckable(true);
}

// Measures the bars, lets the free function of the same name decide which of them share a row, and
// turns the answer into toolbar breaks.
void CMainFrame::DockToolbars() {
    ToolbarWidths widths;
    widths.client = width();
    widths.general = m_bars[0]->sizeHint().width();
    widths.sort = m_bars[1]->sizeHint().width();
    widths.summary = m_bars[2]->sizeHint().width();
    // isVisibleTo tells whether a bar will show once the frame does. In the constructor the frame
    // is still hidden, and isVisible would report false for each bar.
    widths.generalShown = m_bars[0]->isVisibleTo(this);
    widths.sortShown = m_bars[1]->isVisibleTo(this);
    widths.summaryShown = m_bars[2]->isVisibleTo(this);
    // The namespace is needed, as the member function hides the free one.
    const DockRows rows = charges::DockToolbars(widths);
    // Old breaks go first, so the result depends on the current widths and not on an earlier
    // arrangement.
    removeToolBarBreak(m_bars[1]);
    removeToolBarBreak(m_bars[2]);
    if (!rows.sortBesideGeneral)
        insertToolBarBreak(m_bars[1]);
    if (!rows.summaryBesideSort)
        insertToolBarBreak(m_bars[2]);
}

// Can run again, for instance after the euro setting has changed: the old panes are removed before
// new ones are made.
void CMainFrame::SetupStatusBar() {
    QStatusBar *bar = statusBar();
    bar->setMinimumHeight(21);
    // Goes over all five slots, not just the number needed now, so a former euro pane disappears
    // too.
    for (int i = 0; i < 5; ++i) {
        if (m_paneBoxes[i]) {
            bar->removeWidget(m_paneBoxes[i]);
            // removeWidget only takes the pane out of the bar. Deleting it also deletes its child
            // label, to which m_panes pointed.
            delete m_paneBoxes[i];
        }
        m_paneBoxes[i] = nullptr;
        m_panes[i] = nullptr;
    }
    const int widths[5] = {70, 70, 100, 100, 100};
    const char *glyphs[5] = {"↘", "↗", "E", "€", "€"};
    const QColor colours[5] = {Qt::darkGreen, Qt::darkBlue, Qt::darkGray, Qt::darkRed, QColor(0x1f, 0x3f, 0x9f)};
    // Without the euro pane the fifth slot stays null, and ShowTotals passes over it.
    const int panes = m_app.Context().showEuro ? 5 : 4;
    for (int i = 0; i < panes; ++i) {
        auto *pane = m_paneBoxes[i] = new QWidget(bar);
        pane->setObjectName(QString("pane%1").arg(101 + i));
        auto *layout = new QHBoxLayout(pane);
        layout->setContentsMargins(2, 0, 2, 0);
        auto *icon = new QLabel(pane);
        icon->setPixmap(GlyphIcon(glyphs[i], colours[i]).pixmap(16, 16));
        m_panes[i] = new QLabel(pane);
        layout->addWidget(icon);
        layout->addWidget(m_panes[i], 1);
        // The 20 pixels added cover the 16-pixel icon and the two margins of 2, so the first pane
        // is 90 wide.
        pane->setFixedWidth(widths[i] + 20);
        bar->addPermanentWidget(pane);
    }
}

void CMainFrame::ShowTotals(const FilterTotals &totals) {
    // The order must match the pane order in SetupStatusBar, because texts and panes are paired by
    // index.
    const std::string *texts[5] = {&totals.incoming, &totals.outgoing, &totals.units, &totals.money, &totals.euro};
    for (int i = 0; i < 5; ++i)
        if (m_panes[i])
            m_panes[i]->setText(QString::fromStdString(platform::cp1252ToUtf8(*texts[i])));
}

void CMainFrame::OnUpdateUseMasterFile(QAction *action) const {
    const std::optional<CommandState> state = m_app.UpdateCommand(kCmdUseMasterFile);
    // Only a checkable action can show a check mark, so this comes before setChecked.
    action->setCheckable(true);
    action->setEnabled(state->enabled);
    action->setChecked(state->checked);
}

// Brings each action in line with the application, then with the view and the bars. The later
// steps override what the loop set, so their order matters. Runs after each command, before a menu
// opens and at the end of the constructor.
void CMainFrame::UpdateCommands() {
    for (const auto &[id, action] : m_actions) {
        if (id == kCmdUseMasterFile) {
            OnUpdateUseMasterFile(action);
            continue;
        }
        // An id without a state from the application keeps the state it has; the bar toggles are
        // set further down.
        if (const std::optional<CommandState> state = m_app.UpdateCommand(id)) {
            action->setEnabled(state->enabled);
            // Once checkable, an action stays so; otherwise the bar toggles would lose their check
            // marks whenever a state reports unchecked.
            action->setCheckable(state->checked || action->isCheckable());
            // setChecked does not emit triggered, so this cannot run the command again.
            action->setChecked(state->checked);
        }
    }
    const bool records = m_view->OnUpdateNeedRecords();
    for (int id : {kCmdPrint, kCmdPrintDirect, kCmdPrintPreview, kCmdExport})
        if (QAction *action = Action(id))
            action->setEnabled(records);
    Action(kCmdToolbar)->setChecked(m_bars[0]->isVisibleTo(this));
    Action(kCmdSortToolbar)->setChecked(m_bars[1]->isVisibleTo(this));
    Action(kCmdSummaryToolbar)->setChecked(m_bars[2]->isVisibleTo(this));
    Action(kCmdStatusBar)->setChecked(statusBar()->isVisibleTo(this));
}

void CMainFrame::OnFileOpen() {
    // A false result means the current document must be kept, so no file is chosen.
    if (!m_app.Doc().SaveModified())
        return;
    const std::optional<std::string> path =
        m_chooser.ChooseOpen("Öffnen", "Textdateien (*.txt);;Alle Dateien (*)", m_app.Doc().PathName());
    // A file enters the recent list only after it has been opened; a cancelled choice or a failed
    // open leaves the list alone.
    if (path && m_app.Doc().OnOpenDocument(*path))
        m_app.AddRecentFile(*path);
}

void CMainFrame::RunCommand(int id) {
    switch (id) {
    case kCmdFileNew:
        if (m_app.Doc().SaveModified())
            m_app.Doc().OnNewDocument();
        break;
    case kCmdFileOpen: OnFileOpen(); break;
    case kCmdExport: m_view->OnExport(m_chooser, m_prompter); break;
    // Leads to closeEvent, which deals with unsaved changes and the frame settings, so leaving by
    // the menu and by the window button work alike.
    case kCmdAppExit: close(); break;
    case kCmdToolbar: m_bars[0]->setVisible(!m_bars[0]->isVisible()); break;
    case kCmdSortToolbar: m_bars[1]->setVisible(!m_bars[1]->isVisible()); break;
    case kCmdSummaryToolbar: m_bars[2]->setVisible(!m_bars[2]->isVisible()); break;
    case kCmdStatusBar: statusBar()->setVisible(!statusBar()->isVisible()); break;
    default: m_app.OnCommand(id); break;
    }
    // Clicking a checkable action flips its mark by itself. This sets it back to the real state,
    // for example when the command was cancelled.
    UpdateCommands();
}

void CMainFrame::SaveFrameSettings() {
    platform::AppProfile &profile = m_app.Profile();
    // For a maximised window this is the size it returns to, so the next start does not take the
    // full screen as its normal size; the current geometry serves when there is none.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    profile.writeInt("MainFrame", "XPos", normal.x());
    profile.writeInt("MainFrame", "YPos", normal.y());
    profile.writeInt("MainFrame", "Width", normal.width());
    profile.writeInt("MainFrame", "Height", normal.height());
    profile.writeInt("MainFrame", "ControlBars",
                     ControlBarsOf({m_bars[0]->isVisibleTo(this), m_bars[1]->isVisibleTo(this),
                                    m_bars[2]->isVisibleTo(this), statusBar()->isVisibleTo(this)}));
}

void CMainFrame::closeEvent(QCloseEvent *event) {
    // A false result keeps the frame open, and the settings are then not written.
    if (!m_app.Doc().SaveModified()) {
        event->ignore();
        return;
    }
    SaveFrameSettings();
    event->accept();
}
