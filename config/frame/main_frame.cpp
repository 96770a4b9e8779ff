/*
 * Builds the main window and carries out its commands on the document, the page view and the data.
 * Actions lead to OnCommand, which checks the rule again, runs the handler and refreshes the
 * actions; the recent files open directly. Handlers that change the data under a shown page first
 * store what was typed there and reload the page afterwards. A timer repeats the refresh, because
 * the service connection changes without any command.
 */
#include "config/frame/main_frame.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "config/app/ck97n_app.h"
#include "config/editor/object_editor_factory.h"
#include "config/export/dialname_test_data.h"
#include "config/export/list_export.h"
#include "config/frame/about_dialog.h"
#include "config/frame/ck97n_view.h"
#include "config/frame/command_dialogs.h"
#include "config/frame/file_filter.h"
#include "config/frame/frame_command_target.h"
#include "config/frame/frame_service.h"
#include "config/frame/left_view.h"
#include "config/print/print_job.h"
#include "data/trace.h"
#include "platform/files.h"
#include "ui/beeper.h"
#include "ui/dialog_runner.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"

namespace {

constexpr std::uint32_t kDisplayListId = 0xA5000000;
// Compared with the slot of a page id, not with the id itself.
constexpr int kPhoneBookType = 35;
constexpr int kUpdateIntervalMs = 250;
constexpr const char *kBarStates = "BarStates";

// The page of an id until its editor exists: its title on an empty page.
class PlainPage : public CDlgP {
public:
    PlainPage(std::uint32_t id, const QString &title, QWidget *parent) : CDlgP(id, parent) {
        auto *layout = new QVBoxLayout(this);
        auto *label = new QLabel(title, this);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        layout->addWidget(label);
        layout->addStretch();
    }
};

bool IsImportCommand(int id) {
    return id == command::ID_FILE_IMPORT_DIALIND || id == command::ID_FILE_IMPORT_DISPLAY ||
           id == command::ID_FILE_IMPORT_DIALNAME || id == command::ID_FILE_IMPORT_DIALNAME_EX;
}

// The part of a prompt before its line break: the status-bar text, without the
// menu's access-key marks that some prompts share with their menu items.
QString PromptOf(const std::string &text) {
    // Without a line break find gives npos and the whole text is kept. The pattern keeps the
    // character after each mark, so "&Neu" becomes "Neu" and "&&" becomes "&".
    QString prompt = QString::fromStdString(text.substr(0, text.find('\n')));
    static const QRegularExpression accessKey(QStringLiteral("&(.)"));
    return prompt.replace(accessKey, QStringLiteral("\\1"));
}

// The remembered document-file name comes back when the display-text commands end.
class FileNameRestorer {
public:
    // Has to be constructed before the first SetFileName of a command, since it reads the name
    // that the destructor puts back on every way out of the scope.
    FileNameRestorer() {
        char buffer[4096] = {};
        CData::GetFileName(buffer, sizeof buffer);
        m_name = buffer;
    }
    ~FileNameRestorer() { CData::SetFileName(m_name); }
    FileNameRestorer(const FileNameRestorer &) = delete;
    FileNameRestorer &operator=(const FileNameRestorer &) = delete;

private:
    std::string m_name;
};

} // namespace

// The order of the steps counts. The panes and the status bar exist before BuildCommands and the
// pages use them, the page factory is set before the first Select, and the toolbar exists before
// its state is restored. UpdateCommands comes last because it reads the view, the actions and the
// toolbar.
CMainFrame::CMainFrame(CK97nApp &app, ui::Prompter &prompter, ui::FileChooser &chooser)
    : m_app(app), m_prompter(prompter), m_chooser(chooser), m_qtRunner(std::make_unique<ui::QtDialogRunner>()),
      m_doc(app) {
    auto *splitter = new QSplitter(this);
    m_left = new CLeftView(splitter);
    m_view = new CK97nView(splitter);
    splitter->addWidget(m_left);
    splitter->addWidget(m_view);
    splitter->setSizes({220, 400});
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);

    if (m_app.Context().props.m_fStatusCount) {
        // Sized by its text "Anzahl 0000", empty until a list page writes its count.
        m_countPane = new QLabel(QString::fromStdString(m_app.Texts().text(5520)), this);
        // The width is measured while the sample text is still in the label; after clear() the
        // size hint would be that of an empty label.
        m_countPane->setMinimumWidth(m_countPane->sizeHint().width());
        m_countPane->clear();
        statusBar()->addPermanentWidget(m_countPane);
    }
    statusBar()->showMessage(QStringLiteral("Bereit"));
    BuildCommands();

    m_doc.savePage = [this] { return m_view->SavePage(); };
    // This selects the start item before selectedIdChanged is connected, so no page is made by it;
    // the start page is selected explicitly further down.
    m_left->OnInitialUpdate(m_app.Context(), m_app.Texts());
    // The view calls this when it needs the page of an id. The title is looked up by slot, so ids
    // that share a slot share the title, and the last matching tree item wins.
    m_view->OnInitialUpdate([this](std::uint32_t id, QWidget *parent) -> CDlgP * {
        QString title;
        for (const TreeItem &item : TreeItemsFor(m_app.Context()))
            if (CK97nView::SlotOf(item.id) == CK97nView::SlotOf(id))
                title = QString::fromStdString(m_app.Texts().text(item.textId));
        // The result is null when there is no editor or when it is not a CDlgP; PlainPage then
        // stands in, so the view gets a page either way.
        CDlgP *page = dynamic_cast<CDlgP *>(CreateObjectDialog(m_app.DataDoc(), id, true, title.toStdString(), parent));
        if (!page)
            page = new PlainPage(id, title, parent);
        page->setPaneText = [this](const std::string &text) { SetPaneText(text); };
        return page;
    });
    connect(m_left, &CLeftView::selectedIdChanged, this, [this](std::uint32_t id) { OnSelectionChanged(id); });
    // The unattended run shows no page: a page loaded before its import would store its stale
    // controls over the imported data when the send saves the page.
    if (std::uint32_t start = m_left->GetSelectedId(); start && !m_app.m_fDau)
        m_view->Select(start);

    const ProfileSettings &s = m_app.Settings();
    setMinimumSize(m_app.Edition().m_iMinDX, m_app.Edition().m_iMinDY);
    setGeometry(s.m_iScreenX, s.m_iScreenY, s.m_iScreenDX, s.m_iScreenDY);
    // A missing width reads as 0, so a missing and a non-positive stored width both leave the
    // sizing to showEvent.
    m_sizeOnShow = m_app.Profile().getInt("Screen", "DX", 0) <= 0;
    if (std::optional<std::string> bars = m_app.Profile().getBinary(kBarStates, "State"))
        restoreState(QByteArray(bars->data(), static_cast<qsizetype>(bars->size())));
    UpdateTitle();
    setAcceptDrops(true);

    // The menus and buttons follow the state as the program runs (the service
    // connection comes and goes by itself).
    m_updateTimer = new QTimer(this);
    // The interval is 250 ms, so a change of the connection shows in the menus about a quarter of
    // a second later at most while the event loop runs.
    connect(m_updateTimer, &QTimer::timeout, this, [this] { UpdateCommands(); });
    m_updateTimer->start(kUpdateIntervalMs);
    UpdateCommands();
}

CMainFrame::~CMainFrame() {
    // The children outlive this object's members; their last signals must not reach it.
    m_left->disconnect(this);
    m_updateTimer->stop();
    // Released explicitly while the window is still whole; the service's destructor also takes its
    // layer out of the application.
    m_service.reset();
}

void CMainFrame::CreateServiceLayer(platform::EventLoop &loop, protocol::LayerRegistry &registry,
                                    svc::SvcLibrary::Loader loader) {
    // The old service goes first. The assignment below builds the new object before it destroys
    // the old one, so without this reset two layers would exist at once for a moment.
    m_service.reset();
    m_service = std::make_unique<FrameService>(m_app, loop, registry, std::move(loader));
    UpdateCommands();
}

// Gives null for an unknown id and for ID_FILE_MRU_FILE1, which has no entry in m_actions.
QAction *CMainFrame::Action(int command) const {
    auto it = m_actions.find(command);
    return it == m_actions.end() ? nullptr : it->second;
}

// Makes one action for each command and then puts these same objects into the menus and the
// toolbar, so text, shortcut and enabled state are set in one place. The actions must be complete
// before the layout is built, because BuildMenu and the toolbar loop look them up by id.
void CMainFrame::BuildCommands() {
    for (const command::Info &info : command::All()) {
        // The recent files get one action per path in BuildRecentMenu instead of a shared one.
        if (info.id == ID_FILE_MRU_FILE1)
            continue;
        auto *action = new QAction(QString::fromStdString(info.text), this);
        action->setData(info.id);
        if (std::string keys = command::Shortcut(info.id); !keys.empty())
            action->setShortcut(QKeySequence(QString::fromStdString(keys)));
        if (m_app.Texts().contains(static_cast<unsigned>(info.id))) {
            std::string prompt = m_app.Texts().text(static_cast<unsigned>(info.id));
            action->setStatusTip(PromptOf(prompt));
            // The prompt holds two texts: for "Speichert die Datei\nSpeichern" the first part is
            // the status tip and "Speichern" the tool tip. Without a line break the action keeps
            // Qt's default tool tip.
            std::size_t lineBreak = prompt.find('\n');
            if (lineBreak != std::string::npos)
                action->setToolTip(QString::fromStdString(prompt.substr(lineBreak + 1)));
        }
        connect(action, &QAction::triggered, this, [this, id = info.id] { OnCommand(id); });
        m_actions[info.id] = action;
        // Keys work in every edition that has the command, in a menu or not.
        addAction(action);
    }
    // operator[] would insert a null action for an id that is not in the command table, so the ids
    // used this way here and below must be listed in command::All().
    m_actions[ID_APP_ABOUT]->setText(QStringLiteral("Inf&o über ") + QString::fromStdString(m_app.ApplicationName()) +
                                     QStringLiteral("..."));
    // The check marks only show the state: UpdateCommands sets them from the visibility, and
    // OnCommand toggles the visibility itself, not the mark.
    m_actions[ID_VIEW_TOOLBAR]->setCheckable(true);
    m_actions[ID_VIEW_STATUS_BAR]->setCheckable(true);

    command::Layout layout = command::LayoutFor(m_app.Edition());
    for (const command::Menu &menu : layout.menus)
        BuildMenu(menu);
    // The hidden display-text import keeps its command but loses its menu entry.
    if (!m_app.ShowsDisplayImport())
        for (QMenu *menu : menuBar()->findChildren<QMenu *>())
            menu->removeAction(m_actions[ID_FILE_IMPORT_DISPLAY]);

    m_toolBar = addToolBar(QStringLiteral("Standard"));
    // saveState and restoreState recognise a toolbar by its object name; with another name the
    // stored placement would no longer apply.
    m_toolBar->setObjectName(QStringLiteral("toolbar"));
    const std::map<int, QStyle::StandardPixmap> icons{
        {ID_FILE_NEW, QStyle::SP_FileIcon},
        {ID_FILE_OPEN, QStyle::SP_DialogOpenButton},
        {ID_FILE_SAVE, QStyle::SP_DialogSaveButton},
        {ID_FILE_PRINT, QStyle::SP_FileDialogDetailedView},
        {ID_APP_ABOUT, QStyle::SP_MessageBoxInformation},
    };
    for (int id : layout.toolbar) {
        if (id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        auto icon = icons.find(id);
        // Ids without an entry in the icon map get an arrow: down for the ones listed here, up for
        // all others. A new receive command therefore has to be added here too.
        bool receives = id == ID_FILE_RX_CFG || id == ID_FILE_RX_DIALIND || id == ID_FILE_RX_AWS ||
                        id == ID_FILE_RX_LCR || id == ID_FILE_RX_DIALNAME;
        m_actions[id]->setIcon(style()->standardIcon(icon != icons.end() ? icon->second
                                                     : receives             ? QStyle::SP_ArrowDown
                                                                            : QStyle::SP_ArrowUp));
        m_toolBar->addAction(m_actions[id]);
    }
}

QMenu *CMainFrame::BuildMenu(const command::Menu &menuDef) {
    QMenu *menu = menuBar()->addMenu(QString::fromStdString(menuDef.title));
    for (int id : menuDef.entries) {
        if (id == 0)
            menu->addSeparator();
        else if (id == ID_FILE_MRU_FILE1) {
            // m_recentMenu is set before the call because BuildRecentMenu returns at once while it
            // is null, as it stays in a layout without this entry.
            m_recentMenu = menu->addMenu(QStringLiteral("&Zuletzt geöffnete Dateien"));
            BuildRecentMenu();
        } else
            menu->addAction(m_actions[id]);
    }
    // Refreshes the states as the menu opens, so it does not show those of the last timer tick.
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
    return menu;
}

void CMainFrame::BuildRecentMenu() {
    if (!m_recentMenu)
        return;
    m_recentMenu->clear();
    int n = 0;
    for (const std::string &path : m_app.RecentFiles()) {
        // Numbering starts at 1, which is also the access key: the first path shows as "&1 path"
        // and carries the id 57616 + 1 - 1 = 57616, the second 57617.
        QAction *action = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(QString::fromStdString(path)));
        action->setData(ID_FILE_MRU_FILE1 + n - 1);
        // The path is captured by value, since the list of recent files can change between
        // building the menu and the click. OnFileOpen does not ask about unsaved changes, so
        // SaveModified has to come first.
        connect(action, &QAction::triggered, this, [this, path] {
            if (SaveModified())
                OnFileOpen(path);
        });
    }
    m_recentMenu->setEnabled(n > 0);
}

void CMainFrame::SetCommandHook(int command, std::function<void()> hook) {
    // An empty function removes the entry instead of being stored. CommandState takes the mere
    // presence of an entry as "hooked", and OnCommand calls what it finds.
    if (hook)
        m_hooks[command] = std::move(hook);
    else
        m_hooks.erase(command);
    UpdateCommands();
}

void CMainFrame::SetDataTransfer(std::function<bool(int, int, int)> transfer) {
    m_dataTransfer = std::move(transfer);
    UpdateCommands();
}

// The runner is not owned: it has to stay alive as long as it is set. Passing null goes back to
// the window's own Qt runner.
void CMainFrame::SetDialogRunner(ui::DialogRunner *runner) { m_runner = runner; }

ui::DialogRunner &CMainFrame::Runner() { return m_runner ? *m_runner : *m_qtRunner; }

// Collects what the rules need for one command. Where "hooked" comes from depends on the command:
// the display transfer needs m_dataTransfer, the imports need a dialog for their id, and
// everything else needs an entry in m_hooks.
command::State CMainFrame::CommandState(int command) const {
    command::State state;
    if (command == ID_FILE_TX_DISPLAY)
        state.hooked = static_cast<bool>(m_dataTransfer);
    else if (IsImportCommand(command))
        state.hooked = HasCommandDialog(command);
    else
        state.hooked = m_hooks.count(command) != 0;
    state.phoneBookShown = CK97nView::SlotOf(m_view->GetCurId()) == kPhoneBookType && m_view->GetCurId() != 0;
    state.phoneBookFull = m_app.DataDoc().IsDialNameFull() != 0;
    state.phoneBookEmpty = m_app.DataDoc().IsDialNameEmpty() != 0;
    state.svcOpenAtStart = m_app.Edition().m_fSvcOpenAtStart != 0;
    state.svcConnected = m_svcConnected;
    state.hasRecentFile = !m_app.RecentFiles().empty();
    // The mail program is looked for only when the mail command itself is asked about; otherwise
    // each refresh would repeat the search for every action, four times a second.
    state.mailProgram = command == ID_FILE_SEND_MAIL && ui::CanSendMail();
    return state;
}

void CMainFrame::UpdateSvcDisconnect() {
    if (!m_app.Edition().m_fSvcOpenAtStart)
        return;
    // Without a service object this counts as not connected.
    const bool connected = m_service && m_service->Connected();
    // The PABX calling in brings the window to the front.
    if (connected && !m_svcConnected) {
        showNormal();
        raise();
        activateWindow();
    }
    m_svcConnected = connected;
}

void CMainFrame::UpdateCommands() {
    // Comes first because CommandState reads the m_svcConnected that it updates.
    UpdateSvcDisconnect();
    for (auto &[id, action] : m_actions)
        action->setEnabled(command::Enabled(id, CommandState(id)));
    // isVisible() is false for a child while the window itself is hidden, so the refresh in the
    // constructor leaves both marks unset; a refresh after the window is shown sets them.
    m_actions[ID_VIEW_TOOLBAR]->setChecked(m_toolBar && m_toolBar->isVisible());
    m_actions[ID_VIEW_STATUS_BAR]->setChecked(statusBar()->isVisible());
}

void CMainFrame::OnCommand(int id) {
    // The state of an action can be as old as the last refresh, and callers may pass an id
    // directly, so the rule is evaluated afresh before anything runs.
    if (!command::Enabled(id, CommandState(id)))
        return;
    switch (id) {
    case ID_FILE_NEW: OnFileNew(); break;
    case ID_FILE_OPEN:
        // Asked before the chooser opens, so a refused or failed save ends the command without a
        // file being picked.
        if (!SaveModified())
            break;
        if (auto path = m_chooser.ChooseOpen("Öffnen", DocumentFilter(m_app.Texts()), m_doc.PathName()))
            OnFileOpen(*path);
        break;
    case ID_FILE_SAVE: OnFileSave(); break;
    case ID_FILE_SAVE_AS: OnFileSaveAs(); break;
    // Leads to closeEvent, where unsaved changes are dealt with.
    case ID_APP_EXIT: close(); break;
    case ID_APP_ABOUT: OnAppAbout(); break;
    case ID_FILE_PRINT: OnFilePrint(); break;
    case ID_FILE_PRINT_PREVIEW: OnFilePrintPreview(); break;
    case ID_FILE_PRINT_SETUP: OnFilePrintSetup(); break;
    case ID_FILE_SEND_MAIL: OnFileSendMail(); break;
    case ID_VIEW_TOOLBAR: m_toolBar->setVisible(!m_toolBar->isVisible()); break;
    case ID_VIEW_STATUS_BAR: statusBar()->setVisible(!statusBar()->isVisible()); break;
    case ID_NEXT_PANE:
    case ID_PREV_PANE:
        // Two panes: either key moves the focus to the other one.
        if (m_left->hasFocus()) {
            if (CDlgP *page = m_view->GetCurPage())
                page->setFocus();
        } else
            m_left->setFocus();
        break;
    case ID_CLR_MSN_INT: DoClrMsnInt(); break;
    case ID_SVC_DISCONNECT:
        // Until CreateServiceLayer has run there is no service to disconnect.
        if (m_service)
            m_service->Disconnect();
        break;
    case ID_FILE_TX_DISPLAY: DoDisplay(); break;
    case ID_FILE_IMPORT_DISPLAY: OnFileImportDisplay(); break;
    case ID_FILE_EXPORT_DIALNAME: OnFileExportDialName(); break;
    case ID_FILE_EXPORT_DIALIND: OnFileExportDialInd(); break;
    case ID_FILE_DIALNAME_TEST: OnFileDialNameTest(); break;
    case ID_SORT_DIALIND: OnSortDialInd(); break;
    case ID_FILE_IMPORT_DIALIND:
    case ID_FILE_IMPORT_DIALNAME:
    case ID_FILE_IMPORT_DIALNAME_EX: RunImportDialog(id); break;
    case ID_ENTRY_NEW:
    case ID_ENTRY_EDIT:
    case ID_ENTRY_DELETE:
    case ID_ENTRY_FIND:
    case ID_AREA_CODE:
    case ID_NUMBER_PREFIX: ForwardToPhoneBook(id); break;
    default:
        if (auto hook = m_hooks.find(id); hook != m_hooks.end()) {
            // The hook may replace itself; run a copy.
            std::function<void()> run = hook->second;
            run();
        }
        break;
    }
    UpdateCommands();
}

QSize CMainFrame::FirstStartSize() {
    // The cast relies on the constructor having made the splitter the central widget.
    auto *splitter = static_cast<QSplitter *>(centralWidget());
    const QSize page = m_view->LargestPageNeed();
    int height = page.height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height();
    if (m_toolBar)
        height += m_toolBar->sizeHint().height();
    // Adds up tree, handle, page and one scroll bar: with 220, 5, 600 and 15 pixels the width is
    // 840. The tree counts as 220 when the splitter reports no sizes.
    const int width = splitter->sizes().value(0, 220) + splitter->handleWidth() + page.width() +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The minimum is applied before the screen limit, so on a small screen this result can fall
    // below the minimum; Qt's resize() then still holds the window to its minimum size.
    QSize size = QSize(width, height).expandedTo(minimumSize());
    // Within the screen, less the window's own offset from its corner and room for its title bar.
    if (const QScreen *where = screen()) {
        const QRect available = where->availableGeometry();
        const QPoint offset = geometry().topLeft() - available.topLeft();
        // With 1920 x 1040 available and the window at 100, 50 from the corner, 1820 x 950
        // remains. max() keeps a window that starts left of or above the area from gaining extra
        // room.
        size = size.boundedTo(available.size() - QSize(std::max(0, offset.x()), std::max(0, offset.y()) + 40));
    }
    return size;
}

void CMainFrame::UpdateTitle() {
    setWindowTitle(QString::fromStdString(m_doc.Title() + " - " + m_app.ApplicationName()));
}

// False tells the caller that this edition has no count pane and the text went nowhere.
bool CMainFrame::SetPaneText(const std::string &text) {
    if (!m_countPane)
        return false;
    m_countPane->setText(QString::fromStdString(text));
    return true;
}

QString CMainFrame::PaneText() const { return m_countPane ? m_countPane->text() : QString(); }

void CMainFrame::OnSelectionChanged(std::uint32_t id) {
    // SelectId below changes the current tree item, which calls this method again before it
    // returns; the flag makes that inner call do nothing.
    if (m_reselecting)
        return;
    // The root has id 0 and no page, so a click on it also falls through to the reselection below
    // and the tree jumps back to the item of the current page.
    if (id != 0 && m_view->Select(id)) {
        // A list page takes the focus when shown; the user goes on in the tree.
        m_left->setFocus();
        UpdateCommands();
        return;
    }
    // A page that refused its values keeps the user on it.
    if (CDlgP *current = m_view->GetCurPage(); current && id != m_view->GetCurId()) {
        m_reselecting = true;
        m_left->SelectId(m_view->GetCurId());
        m_reselecting = false;
    }
}

std::string CMainFrame::ChooseSavePath() {
    std::optional<std::string> path =
        m_chooser.ChooseSave("Speichern unter", DocumentFilter(m_app.Texts()), m_doc.PathName());
    // An empty string means that the user cancelled, and the callers have to treat it so. The
    // default extension is added only to a real choice.
    return path ? WithDefaultExtension(*path, DocumentExtension(m_app.Texts())) : std::string();
}

bool CMainFrame::OnFileNew() {
    // False means that nothing was replaced: the save was cancelled or failed, and document and
    // page stay as they are.
    if (!SaveModified())
        return false;
    m_doc.OnNewDocument();
    m_view->ReloadPage();
    UpdateTitle();
    return true;
}

bool CMainFrame::OnFileOpen(const std::string &path) {
    // Opens without asking about unsaved changes; the callers do that through SaveModified first.
    // After a failure the page is not reloaded and the title stays.
    if (!m_doc.OnOpenDocument(path)) {
        m_prompter.Tell(m_doc.LastError(), ui::Severity::Error, m_app.ApplicationName());
        return false;
    }
    m_view->ReloadPage();
    BuildRecentMenu();
    UpdateTitle();
    return true;
}

bool CMainFrame::OnFileSave() {
    // A document without a path has to go through the chooser; cancelling there comes back as
    // false, like a failed save.
    if (m_doc.PathName().empty())
        return OnFileSaveAs();
    return SaveDocumentTo(m_doc.PathName());
}

bool CMainFrame::OnFileSaveAs() {
    std::string path = ChooseSavePath();
    if (path.empty())
        return false;
    return SaveDocumentTo(path);
}

bool CMainFrame::SaveDocumentTo(const std::string &path) {
    if (!m_doc.OnSaveDocument(path)) {
        // A save can fail without an error text. Then no empty message appears and the false
        // result is the only sign.
        if (!m_doc.LastError().empty())
            m_prompter.Tell(m_doc.LastError(), ui::Severity::Error, m_app.ApplicationName());
        return false;
    }
    BuildRecentMenu();
    UpdateTitle();
    return true;
}

bool CMainFrame::SaveModified() {
    // The document decides whether a path is needed and calls back for it. False tells the caller
    // to give up its own action, be it new, open, mail or close.
    return m_doc.SaveModified(m_prompter, [this] { return ChooseSavePath(); });
}

void CMainFrame::DoClrMsnInt() {
    data::Trace("App", "DoClrMsnInt()");
    // Any answer but Yes, including a closed box, leaves the data alone.
    if (m_prompter.Ask(m_app.Texts().text(590), ui::Buttons::YesNo, ui::Severity::Question,
                       m_app.ApplicationName()) != ui::Answer::Yes)
        return;
    ChangeData([this] { m_app.DataDoc().ClrMsnInt(); });
}

bool CMainFrame::RunDisplayList(unsigned captionId) {
    // The editor has no parent, so the unique_ptr alone owns it and deletes it after the run. If
    // there is none, or it is no QDialog, a beep and false end the command as a cancel would.
    std::unique_ptr<QWidget> editor(
        CreateObjectDialog(m_app.DataDoc(), kDisplayListId, false, m_app.Texts().text(captionId), nullptr));
    auto *dialog = qobject_cast<QDialog *>(editor.get());
    if (!dialog) {
        ui::DefaultBeeper().Beep();
        return false;
    }
    return Runner().Run(*dialog) == QDialog::Accepted;
}

// Sends a display-text file: choose it, read it into the data, let the user edit the list, then
// hand over to the transfer. Each step runs only if the one before it succeeded.
void CMainFrame::DoDisplay() {
    data::Trace("CMainFrame", "DoDisplay()");
    std::optional<std::string> path = m_chooser.ChooseOpen("Öffnen", QtFilter(m_app.Texts().text(604)), {});
    if (!path)
        return;
    FileNameRestorer restorer;
    // MoveFileDisplay takes no path, so the name has to be set before the call. A choice of
    // "texte" becomes "texte.dis".
    CData::SetFileName(WithDefaultExtension(*path, "dis"));
    // A file that is no display-text file is reported; nothing is sent.
    if (m_app.DataDoc().MoveFileDisplay(0) != CData_All::FileResult::Done) {
        m_prompter.Tell("Die Datei " + *path + " konnte nicht gelesen werden.", ui::Severity::Error,
                        m_app.ApplicationName());
        return;
    }
    // m_dataTransfer is tested again after the dialog, because calling an empty std::function
    // throws and the event loop has run since the command was enabled.
    if (RunDisplayList(594) && m_dataTransfer)
        m_dataTransfer(11, 0, 1);
}

// Goes through import dialog, list editor and file chooser in turn; a cancel in any of them ends
// the command before a file is written.
void CMainFrame::OnFileImportDisplay() {
    data::Trace("CMainFrame", "OnFileImportDisplay()");
    // The window is the dialog's parent, but the unique_ptr deletes it on return, which also
    // removes it from the window's children.
    std::unique_ptr<QDialog> import(CreateCommandDialog(ID_FILE_IMPORT_DISPLAY, m_app.DataDoc(), this));
    if (!import || Runner().Run(*import) != QDialog::Accepted)
        return;
    if (!RunDisplayList(593))
        return;
    std::optional<std::string> path = m_chooser.ChooseSave("Speichern unter", QtFilter(m_app.Texts().text(604)), {});
    if (!path)
        return;
    // Made only after the last cancel, directly before the name is changed, so the document's own
    // name is back even when the save fails.
    FileNameRestorer restorer;
    CData::SetFileName(WithDefaultExtension(*path, "dis"));
    if (m_app.DataDoc().MoveFileDisplay(2) != CData_All::FileResult::Done)
        m_prompter.Tell("Die Datei " + *path + " konnte nicht gespeichert werden.", ui::Severity::Error,
                        m_app.ApplicationName());
}

void CMainFrame::RunImportDialog(int command) {
    // Stores the typed values first, so that the import works on current data and the reload
    // afterwards does not drop them. A page that refuses its values stops the import.
    if (!m_view->SavePage())
        return;
    std::unique_ptr<QDialog> dialog(CreateCommandDialog(command, m_app.DataDoc(), this));
    if (dialog && Runner().Run(*dialog) == QDialog::Accepted)
        m_view->ReloadPage();
}

void CMainFrame::ChangeData(const std::function<void()> &change) {
    // What the user typed on the page goes into the data first, or the reload would wipe it.
    if (!m_view->SavePage())
        return;
    change();
    m_view->ReloadPage();
}

void CMainFrame::ExportList(const char *handler, std::string (*exporter)(CData_All &)) {
    // The handler name serves only the trace; the two export commands differ otherwise just in the
    // function that produces the text.
    data::Trace("CMainFrame", std::string(handler) + "()");
    std::optional<std::string> path = m_chooser.ChooseSave("Speichern unter", QtFilter(m_app.Texts().text(596)), {});
    if (!path)
        return;
    std::string file = WithDefaultExtension(*path, "txt");
    std::string error;
    // A file that cannot be written is reported and an existing one stays whole.
    if (!platform::saveFileAtomically(file, exporter(m_app.DataDoc()), &error))
        m_prompter.Tell("Die Datei " + file + " konnte nicht geschrieben werden.", ui::Severity::Error,
                        m_app.ApplicationName());
}

void CMainFrame::OnFileExportDialName() { ExportList("OnFileExportDialName", ExportDialName); }

void CMainFrame::OnFileExportDialInd() { ExportList("OnFileExportDialInd", ExportDialInd); }

void CMainFrame::OnFileDialNameTest() {
    data::Trace("CMainFrame", "OnFileDialNameTest()");
    ChangeData([this] { FillDialNameTestData(m_app.DataDoc()); });
}

void CMainFrame::OnSortDialInd() {
    ChangeData([this] { m_app.DataDoc().Sort_DialInd(); });
}

void CMainFrame::ForwardToPhoneBook(int command) {
    // The entry commands mean something only on the phone-book page. If a plain page stands there
    // instead, the cast below gives null and the command is dropped silently.
    if (CK97nView::SlotOf(m_view->GetCurId()) != kPhoneBookType)
        return;
    if (auto *target = dynamic_cast<FrameCommandTarget *>(m_view->GetCurPage()))
        target->OnFrameCommand(command);
}

QPrinter &CMainFrame::Printer() {
    // Made at first use and then kept, so the choices from the page setup also hold for printing
    // and preview.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void CMainFrame::OnFilePrint() {
    // A phone book without entries has nothing to print: no dialog.
    std::optional<PageRange> range = PreparePrintPages(m_app.Edition(), m_app.DataDoc());
    if (!range)
        return;
    QPrinter &printer = Printer();
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(range->first, range->last);
    if (Runner().Run(dialog) != QDialog::Accepted)
        return;
    // The page is hidden while the data prints; selecting its own id afterwards shows it again. A
    // cancelled dialog returns before this, so the page is not touched.
    m_view->HidePage();
    // Qt reports 0 for both page numbers when the user chose no page range.
    PrintPages(printer, m_app.Edition(), m_app.DataDoc(), *range, printer.fromPage(), printer.toPage());
    m_view->Select(m_view->GetCurId());
}

void CMainFrame::OnFilePrintPreview() {
    std::optional<PageRange> range = PreparePrintPages(m_app.Edition(), m_app.DataDoc());
    if (!range)
        return;
    QPrintPreviewDialog preview(&Printer(), this);
    // The preview emits this when it first shows and again whenever its settings change, so the
    // pages are drawn anew each time. The range is captured by value.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this, range](QPrinter *printer) {
        PrintPages(*printer, m_app.Edition(), m_app.DataDoc(), *range);
    });
    Runner().Run(preview);
}

void CMainFrame::OnFileSendMail() {
    data::Trace("CMainFrame", "OnFileSendMail()");
    // The mail carries the document as it is on disk: the changes are saved first, and a
    // new document gets its file.
    if (!SaveModified())
        return;
    // The path can still be empty after SaveModified has agreed; a cancelled Save As then ends the
    // command, as there is no file to attach.
    if (m_doc.PathName().empty() && !OnFileSaveAs())
        return;
    if (!ui::SendMailWithAttachment(m_doc.PathName(), m_toolStarter))
        m_prompter.Tell("Das Mail-Programm konnte nicht gestartet werden.", ui::Severity::Error,
                        m_app.ApplicationName());
}

void CMainFrame::OnFilePrintSetup() {
    QPageSetupDialog setup(&Printer(), this);
    // The result is not needed: an accepted dialog has already written its settings into the
    // shared printer.
    Runner().Run(setup);
}

void CMainFrame::OnAppAbout() {
    CDlg_About about(m_app, this);
    Runner().Run(about);
}

namespace {

// Keeps only URLs that name local files, in their order; web links and missing mime data give an
// empty list.
std::vector<std::string> LocalFiles(const QMimeData *mime) {
    std::vector<std::string> paths;
    if (mime)
        for (const QUrl &url : mime->urls())
            if (url.isLocalFile())
                paths.push_back(url.toLocalFile().toStdString());
    return paths;
}

} // namespace

bool CMainFrame::OnDropFiles(const std::vector<std::string> &paths) {
    if (paths.empty())
        return false;
    activateWindow();
    if (!SaveModified())
        return false;
    // Only the first dropped file is opened, since the window holds one document; the others are
    // ignored.
    return OnFileOpen(paths.front());
}

void CMainFrame::dragEnterEvent(QDragEnterEvent *event) {
    // Qt delivers no drop to a widget that has not accepted the drag, so drags without local files
    // end here.
    if (!LocalFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent *event) {
    std::vector<std::string> paths = LocalFiles(event->mimeData());
    if (paths.empty())
        return;
    // Accepted whatever comes of it: a cancelled save or a failed open does not turn the drop
    // down.
    event->acceptProposedAction();
    OnDropFiles(paths);
}

void CMainFrame::showEvent(QShowEvent *event) {
    // Without a stored placement the window opens showing the largest page of the document
    // it opens with whole.
    if (m_sizeOnShow) {
        // Cleared at once, so that showing the window again later keeps the size the user gave it.
        m_sizeOnShow = false;
        resize(FirstStartSize());
    }
    QMainWindow::showEvent(event);
}

void CMainFrame::closeEvent(QCloseEvent *event) {
    // Ignoring the event keeps the window open, and its placement is stored only when it really
    // closes.
    if (!SaveModified()) {
        event->ignore();
        return;
    }
    SaveWindowState();
    event->accept();
}

void CMainFrame::SaveWindowState() {
    ProfileSettings &s = m_app.Settings();
    // geometry() leaves out the window frame, matching the setGeometry() call in the constructor;
    // frameGeometry() would make the window grow with each start.
    QRect g = geometry();
    s.m_iScreenX = g.x();
    s.m_iScreenY = g.y();
    s.m_iScreenDX = g.width();
    s.m_iScreenDY = g.height();
    const QByteArray bars = saveState();
    // Uses the same section and key that the constructor reads for restoreState.
    m_app.Profile().writeBinary(kBarStates, "State", std::string_view(bars.constData(), bars.size()));
}
