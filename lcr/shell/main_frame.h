#pragma once
// CMainFrame, Tarifload's main window: the splitter with the tree and the detail view, the
// tool bar, the status bar with its icon pane, the menus with the LCR and custom provider
// commands, the document's file commands, and its place kept in "Window". It is the
// document's host (wait cursor, status text, views, first download).

#include <map>
#include <memory>
#include <string>

#include <QMainWindow>

#include "lcr/core/document_host.h"
#include "lcr/download/download_services.h"
#include "lcr/view/page_context.h"
#include "platform/message_target.h"

class QAction;
class QLabel;
class QMenu;
class QSplitter;

namespace lcr {

class CDetailView;
class CTarifloadApp;
class CTarifloadDoc;
class CTarifloadView;
class DetailPageTable;

// The registered message that brings a running instance to the front.
inline constexpr const char *kBringToFrontMessage = "Tarifload bring to front";

class CMainFrame : public QMainWindow, public DocumentHost {
public:
    struct Parts {
        CTarifloadApp &app;
        ui::Prompter &prompter;
        ui::FileChooser &files;
        ui::DialogRunner &dialogs;
        const DetailPageTable &pages;
    };
    explicit CMainFrame(Parts parts);
    ~CMainFrame() override;

    // Makes the views for the document (once) and gives them their first update.
    void AttachDocument(CTarifloadDoc &doc);
    CTarifloadDoc &Document() const { return *m_doc; }
    CTarifloadView &Tree() const { return *m_tree; }
    CDetailView &Detail() const { return *m_detail; }
    DownloadServices &Services() { return m_services; }
    QAction *Action(int id) const;
    // What the status bar's icon pane shows: 107 or 108.
    int StatusIcon() const;
    QString StatusText() const;

    void RunCommand(int id);
    // The third menu's rule, run when it opens.
    void UpdateCustomProviderCommands();
    // The framework's question before the document is replaced; false when cancelled.
    bool SaveModified();
    bool OpenDocument(const std::string &path);
    void UpdateCaption();

    // DocumentHost
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void SetStatusText(std::string_view utf8) override;
    void SetIdleStatus() override;
    void UpdateAllViews() override;
    void FocusMainWindow() override;
    bool RunFirstDownload(CTarifloadDoc &doc) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildMenus();
    void BuildStatusBar();
    void RestorePlacement();
    void SavePlacement();
    QAction *MakeAction(int id, const QString &text);
    void OnFileNew();
    void OnFileOpen();
    bool OnFileSave(bool choosePath);
    void OnNewCustomProvider(bool existing);
    void ShowStatusIcon(int iconId);
    void UpdateRecentFiles();

    Parts m_parts;
    CTarifloadDoc *m_doc = nullptr;
    std::unique_ptr<PageContext> m_context;
    DownloadServices m_services;
    QSplitter *m_splitter = nullptr;
    CTarifloadView *m_tree = nullptr;
    CDetailView *m_detail = nullptr;
    std::map<int, QAction *> m_actions;
    QMenu *m_providerMenu = nullptr;
    QMenu *m_recentMenu = nullptr;
    QLabel *m_iconPane = nullptr;
    int m_nTreeWidth = 150;
    std::string m_path;
    platform::CallbackTarget m_window;
};

} // namespace lcr
