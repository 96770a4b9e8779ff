/*
 * Joins the document, the tree and the detail view into the main window and carries out its
 * commands. Menu, toolbar and recent file actions, as well as the pages by way of m_services, end
 * in RunCommand with a numeric id. The frame is built without a document; AttachDocument must
 * follow before commands or view updates have an effect. New, open, recent files and closing first
 * go through SaveModified, and go on only if it returns true. The path, the modified flag, the
 * caption and the recent list change together after a successful open or save.
 */
#include "lcr/shell/main_frame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>

#include "lcr/core/custom_provider.h"
#include "lcr/core/lcr_trace.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/download/download_core.h"
#include "lcr/download/init_download_dlg.h"
#include "lcr/shell/about.h"
#include "lcr/shell/lcr_commands.h"
#include "lcr/shell/tarifload_app.h"
#include "lcr/shell/tarifload_view.h"
#include "lcr/view/detail_page_table.h"
#include "lcr/view/detail_view.h"
#include "lcr/view/item_data.h"
#include "platform/registered_messages.h"
#include "platform/text.h"
#include "ui/dialog_runner.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"

namespace lcr {

namespace {

// The ids are also the keys of m_actions. Recent files count up from ID_FILE_MRU_FIRST, which
// leaves 48 ids before ID_APP_ABOUT.
enum : int {
    ID_FILE_NEW = 0xE100, ID_FILE_OPEN = 0xE101, ID_FILE_SAVE = 0xE103, ID_FILE_SAVE_AS = 0xE104,
    ID_APP_EXIT = 0xE141, ID_APP_ABOUT = 0xE140, ID_FILE_MRU_FIRST = 0xE110,
};
constexpr const char *kWindowSection = "Window";
constexpr const char *kFileFilter = "LCR-Dokumente (*.lcr);;Alle Dateien (*)";

// The status bar's pictures: idle (107), connected to the data server (108), busy (110).
QPixmap StatusIconPicture(int iconId) {
    QPixmap picture(12, 12);
    // A new pixmap holds undefined pixels, so it is cleared before the dot is drawn.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    // Ids other than these two give the grey dot, also the 0 read from a property that is not set.
    painter.setBrush(iconId == kIconConnected ? QColor(0, 176, 0)
                     : iconId == 110          ? QColor(224, 176, 0)
                                              : QColor(160, 160, 160));
    painter.drawEllipse(1, 1, 9, 9);
    return picture;
}

// Pane 2: shows the icon its "iconId" property names, whoever sets it (the pages set it too).
class StatusIconPane : public QLabel {
public:
    explicit StatusIconPane(QWidget *parent) : QLabel(parent) {
        setObjectName("iconPane");
        setFixedWidth(12);
        setFrameShape(QFrame::NoFrame);
    }

protected:
    bool event(QEvent *e) override {
        // Qt sends this event when setProperty changes a property the class does not declare, so
        // whoever sets "iconId" needs no access to this type.
        if (e->type() == QEvent::DynamicPropertyChange)
            setPixmap(StatusIconPicture(property("iconId").toInt()));
        return QLabel::event(e);
    }
};

} // namespace

// Sets up everything that needs no document. The message window's handler and the services capture
// this, so the frame must outlive whoever calls them.
CMainFrame::CMainFrame(Parts parts)
    : m_parts(parts), m_window("CMainFrame", "", [this](const platform::Message &m) -> platform::LResult {
          // Registered once, under the same name a second start uses to post its request.
          static const platform::MessageId toFront = platform::registerMessage(kBringToFrontMessage);
          if (m.id == toFront) {
              // raise alone would not bring back a minimized window, so it is restored first.
              showNormal();
              raise();
              activateWindow();
          } else if (m.id == platform::kMsgClose) {
              // Goes through closeEvent, so a close by message also asks about unsaved changes.
              close();
          }
          return 0;
      }) {
    setObjectName("CMainFrame");
    const platform::AppProfile profile = m_parts.app.Profile();
    // Read now and used by AttachDocument, when the splitter has its two views.
    m_nTreeWidth = profile.getInt(kWindowSection, "TreeWidth", 150);
    BuildMenus();
    BuildStatusBar();
    m_splitter = new QSplitter(Qt::Horizontal, this);
    setCentralWidget(m_splitter);
    m_services.queryIsdnport = [this] { return m_parts.app.QueryIsdnport(); };
    m_services.frameCommand = [this](int id) { RunCommand(id); };
    m_services.statusIcon = [this](int id) { ShowStatusIcon(id); };
    RestorePlacement();
}

CMainFrame::~CMainFrame() = default;

QAction *CMainFrame::MakeAction(int id, const QString &text) {
    auto *action = new QAction(text, this);
    // The id as the object name lets the action be found from outside, for example by findChild.
    action->setObjectName(QString::number(id));
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    m_actions[id] = action;
    return action;
}

// Looks up without inserting; an unknown id gives null.
QAction *CMainFrame::Action(int id) const {
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// The menus come first because MakeAction fills m_actions, from which the toolbar and the tooltips
// are then made.
void CMainFrame::BuildMenus() {
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Datei"));
    file->addAction(MakeAction(ID_FILE_NEW, QStringLiteral("&Neu")));
    file->addAction(MakeAction(ID_FILE_OPEN, QStringLiteral("Ö&ffnen...")));
    file->addAction(MakeAction(ID_FILE_SAVE, QStringLiteral("&Speichern")));
    file->addAction(MakeAction(ID_FILE_SAVE_AS, QStringLiteral("Speichern &unter...")));
    file->addSeparator();
    m_recentMenu = file->addMenu(QStringLiteral("&Zuletzt geöffnet"));
    file->addSeparator();
    file->addAction(MakeAction(ID_APP_EXIT, QStringLiteral("&Beenden")));

    QMenu *lcr = menuBar()->addMenu(QStringLiteral("&LCR-Daten"));
    lcr->addAction(MakeAction(ID_LCR_RECEIVE, QStringLiteral("Aus der TK-Anlage &lesen")));
    lcr->addAction(MakeAction(ID_LCR_SEND, QStringLiteral("An die TK-Anlage &senden")));
    lcr->addAction(MakeAction(ID_PROVIDER_SELECTION, QStringLiteral("&Providerauswahl übernehmen")));

    m_providerMenu = menuBar()->addMenu(QStringLiteral("&Eigene Provider"));
    m_providerMenu->addAction(MakeAction(ID_CUSTOM_PROVIDER_NEW, QStringLiteral("&Neu...")));
    m_providerMenu->addAction(MakeAction(ID_CUSTOM_PROVIDER_EDIT, QStringLiteral("&Bearbeiten...")));
    m_providerMenu->addAction(MakeAction(ID_CUSTOM_PROVIDER_DELETE, QStringLiteral("&Löschen")));
    // The states depend on the table and the current tree item, so they are worked out each time
    // the menu opens.
    connect(m_providerMenu, &QMenu::aboutToShow, this, [this] { UpdateCustomProviderCommands(); });

    QMenu *help = menuBar()->addMenu(QStringLiteral("&?"));
    help->addAction(MakeAction(ID_APP_ABOUT, QStringLiteral("&Info über Tarifload...")));

    QToolBar *bar = addToolBar(QStringLiteral("Symbolleiste"));
    bar->setObjectName("toolBar128");
    bar->setMovable(true);
    // Each id here must already have an action: the subscript would insert a null one for an
    // unknown id.
    for (int id : std::initializer_list<int>{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_LCR_RECEIVE, ID_LCR_SEND, ID_PROVIDER_SELECTION})
        bar->addAction(m_actions[id]);
    // The tooltip is the menu text without mnemonic and dots: "&Neu..." becomes "Neu". text()
    // returns a copy, so the menu keeps its own.
    for (auto &[id, action] : m_actions)
        action->setToolTip(action->text().remove('&').remove(QStringLiteral("...")));
}

void CMainFrame::BuildStatusBar() {
    // Pane 0 the messages, pane 1 (59144) the provider selection's count, pane 2 (59145) the icon.
    QStatusBar *bar = statusBar();
    auto *countPane = new QLabel(this);
    countPane->setObjectName("providerCountPane");
    bar->addPermanentWidget(countPane);
    m_iconPane = new StatusIconPane(this);
    bar->addPermanentWidget(m_iconPane);
    ShowStatusIcon(kIconIdle);
    SetIdleStatus();
}

void CMainFrame::ShowStatusIcon(int iconId) {
    // Setting the property is enough, as the pane redraws itself on the change.
    m_iconPane->setProperty("iconId", iconId);
}

int CMainFrame::StatusIcon() const {
    return m_iconPane->property("iconId").toInt();
}

QString CMainFrame::StatusText() const {
    return statusBar()->currentMessage();
}

void CMainFrame::RestorePlacement() {
    const platform::AppProfile profile = m_parts.app.Profile();
    // Right and Bottom are stored one past the edge, while QRect counts the last pixel in. Left
    // 100 and Right 860 first give a width of 761, and the adjustment below makes it 760.
    const QRect placed(QPoint(profile.getInt(kWindowSection, "Left", 0), profile.getInt(kWindowSection, "Top", 0)),
                       QPoint(profile.getInt(kWindowSection, "Right", 0), profile.getInt(kWindowSection, "Bottom", 0)));
    // Without stored values all four are 0, which QRect takes as one pixel by one; the default
    // size is used then.
    if (placed.width() > 1 && placed.height() > 1)
        setGeometry(placed.adjusted(0, 0, -1, -1));
    else
        resize(760, 540);
}

void CMainFrame::SavePlacement() {
    // A minimized window has no useful placement, so the one stored earlier stays.
    if (isMinimized())
        return;
    platform::AppProfile profile = m_parts.app.Profile();
    // The splitter is empty until a document is attached; the width read at the start is then
    // written back.
    if (m_splitter && !m_splitter->sizes().isEmpty())
        m_nTreeWidth = m_splitter->sizes().front();
    const QRect placed = geometry();
    profile.writeInt(kWindowSection, "Left", placed.left());
    profile.writeInt(kWindowSection, "Top", placed.top());
    profile.writeInt(kWindowSection, "Right", placed.right() + 1);
    profile.writeInt(kWindowSection, "Bottom", placed.bottom() + 1);
    profile.writeInt(kWindowSection, "TreeWidth", m_nTreeWidth);
}

// Builds the views once the document exists. The context comes first, since the detail view is
// made from it, and the first updates come last, when both views are there.
void CMainFrame::AttachDocument(CTarifloadDoc &doc) {
    m_doc = &doc;
    m_context = std::make_unique<PageContext>(PageContext{doc, m_parts.app.Profile(), m_parts.prompter,
                                                          m_parts.dialogs, m_parts.files, [this] { UpdateAllViews(); }});
    // The callback reads m_detail when it is called, not now, so the tree may not call it before
    // the detail view is made below.
    m_tree = new CTarifloadView(doc, m_parts.app.Texts(), doc.Environment().features, [this] { m_detail->OnUpdate(true); },
                                m_splitter);
    m_detail = new CDetailView(*m_context, m_parts.pages, m_splitter);
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(m_detail);
    // The detail view gets the rest, but at least 100: a window 760 wide with a tree of 150 leaves
    // 610.
    m_splitter->setSizes({m_nTreeWidth, std::max(100, width() - m_nTreeWidth)});
    m_tree->OnInitialUpdate();
    m_detail->OnInitialUpdate();
    UpdateRecentFiles();
    UpdateCaption();
}

void CMainFrame::UpdateCaption() {
    const QString name = m_path.empty() ? QStringLiteral("Unbenannt")
                                        : QString::fromStdString(std::filesystem::path(m_path).filename().string());
    const QString caption = name + QStringLiteral(" - ") + QString::fromStdString(m_parts.app.TemplateTitle());
    setWindowTitle(caption);
    // The message window carries the same title, because a second start finds the running program
    // by a part of it.
    m_window.setTitle(caption.toStdString());
}

void CMainFrame::UpdateCustomProviderCommands() {
    const CustomProviderCommands states = CustomProviderCommandStates(*m_doc);
    m_actions[ID_CUSTOM_PROVIDER_NEW]->setEnabled(states.create);
    m_actions[ID_CUSTOM_PROVIDER_EDIT]->setEnabled(states.edit);
    m_actions[ID_CUSTOM_PROVIDER_DELETE]->setEnabled(states.remove);
}

void CMainFrame::RunCommand(int id) {
    // A command can arrive before AttachDocument, and all of them work on the document or its
    // views.
    if (!m_doc)
        return;
    switch (id) {
    case ID_FILE_NEW: OnFileNew(); break;
    case ID_FILE_OPEN: OnFileOpen(); break;
    // Without a path there is nothing to save to, so the command behaves like "Speichern unter".
    case ID_FILE_SAVE: OnFileSave(m_path.empty()); break;
    case ID_FILE_SAVE_AS: OnFileSave(true); break;
    case ID_APP_EXIT: close(); break;
    case ID_APP_ABOUT: {
        auto box = MakeTarifloadAboutBox(this, QString::fromStdString(m_parts.app.ApplicationName()));
        m_parts.dialogs.Run(*box);
        break;
    }
    case ID_LCR_RECEIVE: OnReceiveLcrData(*m_doc, [this] { return SaveModified(); }); break;
    case ID_LCR_SEND: OnSendLcrData(*m_doc, [this] { return SaveModified(); }); break;
    // The frame has no part in this command; the detail view passes it on.
    case ID_PROVIDER_SELECTION: m_detail->RouteCommand(id); break;
    case ID_CUSTOM_PROVIDER_NEW: OnNewCustomProvider(false); break;
    case ID_CUSTOM_PROVIDER_EDIT: OnNewCustomProvider(true); break;
    case ID_CUSTOM_PROVIDER_DELETE:
        // Checked again because the action is enabled or disabled only when its menu opens, and
        // the command can also come through m_services.
        if (CustomProviderCommandStates(*m_doc).remove) {
            m_doc->DeleteCustomProvider();
            m_doc->SetModifiedFlag(true);
        }
        break;
    default:
        // The id's distance from the first one is the place in the list: 0xE112 stands for index
        // 2.
        if (id >= ID_FILE_MRU_FIRST && id < ID_FILE_MRU_FIRST + int(CTarifloadApp::kRecentFiles)) {
            const auto &recent = m_parts.app.RecentFiles();
            const std::size_t index = std::size_t(id - ID_FILE_MRU_FIRST);
            if (index < recent.size() && SaveModified())
                OpenDocument(recent[index]);
        }
        break;
    }
}

// Serves both commands: a null provider tells the editor to make a new one, while editing needs
// one that is found. The states are checked here for the same reason as on deleting.
void CMainFrame::OnNewCustomProvider(bool existing) {
    const CustomProviderCommands states = CustomProviderCommandStates(*m_doc);
    if (existing ? !states.edit : !states.create)
        return;
    CCustomProvider *provider = nullptr;
    if (existing) {
        // The current item carries the provider's code, by which the list is searched; without a
        // list there is nothing to edit.
        const unsigned code = ItemIndexOf(std::uint32_t(m_doc->m_lCurrentItem));
        provider = m_doc->m_pCustomProviders ? static_cast<CCustomProvider *>(m_doc->m_pCustomProviders->Search(code))
                                             : nullptr;
        if (!provider)
            return;
    }
    m_parts.pages.EditCustomProvider(*m_context, provider, this);
    m_doc->SetModifiedFlag(true);
}

// True means the caller may go on and replace or leave the document: nothing was changed, the user
// chose not to save, or saving succeeded. A cancelled question, a cancelled file choice and a
// failed save all give false.
bool CMainFrame::SaveModified() {
    if (!m_doc->IsModified())
        return true;
    const QString name = m_path.empty() ? QStringLiteral("Unbenannt") : QString::fromStdString(m_path);
    switch (m_parts.prompter.Ask(QStringLiteral("Änderungen in %1 speichern?").arg(name).toStdString(),
                                 ui::Buttons::YesNoCancel, ui::Severity::Question, m_parts.app.ApplicationName())) {
    case ui::Answer::Yes: return OnFileSave(m_path.empty());
    case ui::Answer::No: return true;
    default: return false;
    }
}

void CMainFrame::OnFileNew() {
    if (!SaveModified())
        return;
    m_doc->OnNewDocument();
    // Reset after OnNewDocument, so that the new document starts unchanged whatever filling it did
    // to the flag.
    m_doc->SetModifiedFlag(false);
    // With no path the next save asks for a name instead of overwriting the previous file.
    m_path.clear();
    m_tree->OnUpdate();
    m_detail->OnInitialUpdate();
    UpdateCaption();
}

void CMainFrame::OnFileOpen() {
    if (!SaveModified())
        return;
    // A dismissed chooser gives no path, and the current document stays open.
    if (auto path = m_parts.files.ChooseOpen("Öffnen", kFileFilter, m_path))
        OpenDocument(*path);
}

bool CMainFrame::OpenDocument(const std::string &path) {
    // A file that cannot be read has been told by the document, which keeps what it held.
    if (!m_doc->OnOpenDocument(path))
        return false;
    // Path, recent list and caption change only from here on, so after a failed read they still
    // match the document that is kept.
    m_doc->SetModifiedFlag(false);
    m_path = path;
    m_parts.app.AddRecentFile(path);
    UpdateRecentFiles();
    m_tree->OnUpdate();
    m_detail->OnInitialUpdate();
    UpdateCaption();
    return true;
}

bool CMainFrame::OnFileSave(bool choosePath) {
    // Works on a copy: m_path takes the new name only after the file has been written.
    std::string path = m_path;
    if (choosePath) {
        auto chosen = m_parts.files.ChooseSave("Speichern unter", kFileFilter, m_path);
        if (!chosen)
            return false;
        path = *chosen;
        // Only a name without an extension gets one: "tarif" becomes "tarif.lcr", while
        // "tarif.txt" stays.
        if (std::filesystem::path(path).extension().empty())
            path += ".lcr";
    }
    if (!m_doc->OnSaveDocument(path))
        return false;
    m_doc->SetModifiedFlag(false);
    m_path = path;
    m_parts.app.AddRecentFile(path);
    UpdateRecentFiles();
    UpdateCaption();
    return true;
}

// Rebuilds the whole submenu, because a file just used can change the place of the others and with
// it their ids.
void CMainFrame::UpdateRecentFiles() {
    m_recentMenu->clear();
    const auto &recent = m_parts.app.RecentFiles();
    for (std::size_t i = 0; i < recent.size(); ++i) {
        const int id = ID_FILE_MRU_FIRST + int(i);
        // The number shown starts at 1 and is the mnemonic, while the id counts from 0.
        QAction *action = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(recent[i])));
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
    m_recentMenu->setEnabled(!recent.empty());
}

void CMainFrame::closeEvent(QCloseEvent *event) {
    // Ignoring the event keeps the window open; the placement is saved only when it really closes.
    if (m_doc && !SaveModified()) {
        event->ignore();
        return;
    }
    SavePlacement();
    event->accept();
}

// Qt stacks override cursors, so every BeginWaitCursor needs its own EndWaitCursor.
void CMainFrame::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
void CMainFrame::EndWaitCursor() { QApplication::restoreOverrideCursor(); }
// A string_view need not end in a null character, so its length is passed along.
void CMainFrame::SetStatusText(std::string_view utf8) { statusBar()->showMessage(QString::fromUtf8(utf8.data(), int(utf8.size()))); }
void CMainFrame::SetIdleStatus() { statusBar()->showMessage(QStringLiteral("Bereit")); }

void CMainFrame::UpdateAllViews() {
    // The document can report changes before AttachDocument has made the views.
    if (!m_tree)
        return;
    m_tree->OnUpdate();
    m_detail->OnUpdate(false);
}

void CMainFrame::FocusMainWindow() {
    // An edit that holds the focus hands its value to the document as it loses it.
    setFocus(Qt::OtherFocusReason);
}

bool CMainFrame::RunFirstDownload(CTarifloadDoc &doc) {
    // The qualification is needed: the bare name would find this member and not the function in
    // the namespace.
    return lcr::RunFirstDownload(doc, m_services, m_parts.dialogs, this);
}

} // namespace lcr
