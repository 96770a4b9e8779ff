#include "config/frame/main_frame.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "config/app/ck97n_app.h"
#include "config/editor/object_editor_factory.h"
#include "config/frame/ck97n_view.h"
#include "config/frame/left_view.h"
#include "data/trace.h"
#include "ui/file_chooser.h"
#include "ui/prompter.h"

namespace {

constexpr const char *kDocumentFilter = "Konfiguration (*.lcr);;Alle Dateien (*)";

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

} // namespace

CMainFrame::CMainFrame(CK97nApp &app, ui::Prompter &prompter, ui::FileChooser &chooser)
    : m_app(app), m_prompter(prompter), m_chooser(chooser), m_doc(app) {
    auto *splitter = new QSplitter(this);
    m_left = new CLeftView(splitter);
    m_view = new CK97nView(splitter);
    splitter->addWidget(m_left);
    splitter->addWidget(m_view);
    splitter->setSizes({220, 400});
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);

    if (m_app.Context().props.m_fStatusCount) {
        m_countPane = new QLabel(QString::fromStdString(m_app.Texts().text(5520)), this);
        m_countPane->setMinimumWidth(m_countPane->sizeHint().width());
        m_countPane->clear();
        statusBar()->addPermanentWidget(m_countPane);
    }
    statusBar()->showMessage(QStringLiteral("Bereit"));
    BuildMenus();

    m_doc.savePage = [this] { return m_view->SavePage(); };
    m_left->OnInitialUpdate(m_app.Context(), m_app.Texts());
    m_view->OnInitialUpdate([this](std::uint32_t id, QWidget *parent) -> CDlgP * {
        QString title;
        for (const TreeItem &item : TreeItemsFor(m_app.Context()))
            if (CK97nView::SlotOf(item.id) == CK97nView::SlotOf(id))
                title = QString::fromStdString(m_app.Texts().text(item.textId));
        CDlgP *page = dynamic_cast<CDlgP *>(CreateObjectDialog(m_app.DataDoc(), id, true, title.toStdString(), parent));
        if (!page)
            page = new PlainPage(id, title, parent);
        page->setPaneText = [this](const std::string &text) { SetPaneText(text); };
        return page;
    });
    connect(m_left, &CLeftView::selectedIdChanged, this, [this](std::uint32_t id) { OnSelectionChanged(id); });
    if (std::uint32_t start = m_left->GetSelectedId())
        m_view->Select(start);

    const ProfileSettings &s = m_app.Settings();
    setMinimumSize(m_app.Edition().m_iMinDX, m_app.Edition().m_iMinDY);
    setGeometry(s.m_iScreenX, s.m_iScreenY, s.m_iScreenDX, s.m_iScreenDY);
    UpdateTitle();
}

CMainFrame::~CMainFrame() = default;

QAction *CMainFrame::Action(int command) const {
    auto it = m_actions.find(command);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::BuildMenus() {
    auto add = [this](QMenu *menu, int id, const QString &text, QKeySequence keys, auto handler) {
        QAction *action = menu->addAction(text);
        action->setShortcut(keys);
        action->setData(id);
        connect(action, &QAction::triggered, this, handler);
        m_actions[id] = action;
        return action;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Datei"));
    add(file, ID_FILE_NEW, QStringLiteral("&Neu"), QKeySequence::New, [this] { OnFileNew(); });
    add(file, ID_FILE_OPEN, QStringLiteral("Ö&ffnen..."), QKeySequence::Open, [this] {
        if (!m_doc.SaveModified(m_prompter, [this] { return ChooseSavePath(); }))
            return;
        if (auto path = m_chooser.ChooseOpen("Öffnen", kDocumentFilter, m_doc.PathName()))
            OnFileOpen(*path);
    });
    add(file, ID_FILE_SAVE, QStringLiteral("&Speichern"), QKeySequence::Save, [this] { OnFileSave(); });
    add(file, ID_FILE_SAVE_AS, QStringLiteral("Speichern &unter..."), QKeySequence(), [this] { OnFileSaveAs(); });
    file->addSeparator();
    m_recentMenu = file->addMenu(QStringLiteral("&Zuletzt geöffnete Dateien"));
    BuildRecentMenu();
    file->addSeparator();
    add(file, ID_APP_EXIT, QStringLiteral("&Beenden"), QKeySequence::Quit, [this] { close(); });

    if (m_app.Edition().m_fEditionCfg) {
        QMenu *edit = menuBar()->addMenu(QStringLiteral("&Bearbeiten"));
        add(edit, ID_CLR_MSN_INT, QStringLiteral("Interne Rufnummern &löschen"), QKeySequence(),
            [this] { DoClrMsnInt(); });
    }
    QMenu *help = menuBar()->addMenu(QStringLiteral("&?"));
    add(help, ID_APP_ABOUT, QStringLiteral("&Info über ") + QString::fromStdString(m_app.ApplicationName()) + "...",
        QKeySequence(), [this] {
            QMessageBox::about(this, QString::fromStdString(m_app.ApplicationName()),
                               QString::fromStdString(m_app.ApplicationName()) + QStringLiteral(" Konfiguration"));
        });

    QToolBar *bar = addToolBar(QStringLiteral("Standard"));
    bar->setObjectName(QStringLiteral("toolbar"));
    const std::pair<int, QStyle::StandardPixmap> tools[] = {{ID_FILE_NEW, QStyle::SP_FileIcon},
                                                            {ID_FILE_OPEN, QStyle::SP_DialogOpenButton},
                                                            {ID_FILE_SAVE, QStyle::SP_DialogSaveButton}};
    for (auto [id, icon] : tools) {
        m_actions[id]->setIcon(style()->standardIcon(icon));
        bar->addAction(m_actions[id]);
    }
}

void CMainFrame::BuildRecentMenu() {
    m_recentMenu->clear();
    int n = 0;
    for (const std::string &path : m_app.RecentFiles()) {
        QAction *action = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(QString::fromStdString(path)));
        connect(action, &QAction::triggered, this, [this, path] {
            if (m_doc.SaveModified(m_prompter, [this] { return ChooseSavePath(); }))
                OnFileOpen(path);
        });
    }
    m_recentMenu->setEnabled(n > 0);
}

void CMainFrame::UpdateTitle() {
    setWindowTitle(QString::fromStdString(m_doc.Title() + " - " + m_app.ApplicationName()));
}

void CMainFrame::SetPaneText(const std::string &text) {
    if (m_countPane)
        m_countPane->setText(QString::fromStdString(text));
}

QString CMainFrame::PaneText() const { return m_countPane ? m_countPane->text() : QString(); }

void CMainFrame::OnSelectionChanged(std::uint32_t id) {
    if (m_reselecting)
        return;
    if (id != 0 && m_view->Select(id))
        return;
    // A page that refused its values keeps the user on it.
    if (CDlgP *current = m_view->GetCurPage(); current && id != m_view->GetCurId()) {
        m_reselecting = true;
        m_left->SelectId(m_view->GetCurId());
        m_reselecting = false;
    }
}

std::string CMainFrame::ChooseSavePath() {
    return m_chooser.ChooseSave("Speichern unter", kDocumentFilter, m_doc.PathName()).value_or("");
}

bool CMainFrame::OnFileNew() {
    if (!m_doc.SaveModified(m_prompter, [this] { return ChooseSavePath(); }))
        return false;
    m_doc.OnNewDocument();
    m_view->ReloadPage();
    UpdateTitle();
    return true;
}

bool CMainFrame::OnFileOpen(const std::string &path) {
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
    if (m_doc.PathName().empty())
        return OnFileSaveAs();
    if (!m_doc.OnSaveDocument(m_doc.PathName())) {
        if (!m_doc.LastError().empty())
            m_prompter.Tell(m_doc.LastError(), ui::Severity::Error, m_app.ApplicationName());
        return false;
    }
    BuildRecentMenu();
    UpdateTitle();
    return true;
}

bool CMainFrame::OnFileSaveAs() {
    std::string path = ChooseSavePath();
    if (path.empty())
        return false;
    if (!m_doc.OnSaveDocument(path)) {
        if (!m_doc.LastError().empty())
            m_prompter.Tell(m_doc.LastError(), ui::Severity::Error, m_app.ApplicationName());
        return false;
    }
    BuildRecentMenu();
    UpdateTitle();
    return true;
}

bool CMainFrame::SaveModified() {
    return m_doc.SaveModified(m_prompter, [this] { return ChooseSavePath(); });
}

void CMainFrame::DoClrMsnInt() {
    data::Trace("App", "DoClrMsnInt()");
    if (m_prompter.Ask(m_app.Texts().text(590), ui::Buttons::YesNo, ui::Severity::Question,
                       m_app.ApplicationName()) != ui::Answer::Yes)
        return;
    m_app.DataDoc().ClrMsnInt();
    m_view->ReloadPage();
}

void CMainFrame::closeEvent(QCloseEvent *event) {
    if (!m_doc.SaveModified(m_prompter, [this] { return ChooseSavePath(); })) {
        event->ignore();
        return;
    }
    ProfileSettings &s = m_app.Settings();
    QRect g = geometry();
    s.m_iScreenX = g.x();
    s.m_iScreenY = g.y();
    s.m_iScreenDX = g.width();
    s.m_iScreenDY = g.height();
    event->accept();
}
