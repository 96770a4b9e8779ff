#pragma once
// The main window: menus, toolbar, status bar with the count pane, and the splitter
// with the object tree left and the page view right. It runs the commands of its
// edition; the transfer commands run what the transfer side hooks in.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>

#include "config/doc/ck97n_doc.h"
#include "config/frame/commands.h"
#include "protocol/svc/svc_library.h"
#include "ui/desktop_integration.h"

class CK97nApp;
class CLeftView;
class FrameService;
namespace platform {
class EventLoop;
}
namespace protocol {
class LayerRegistry;
}
class CK97nView;
class QLabel;
class QMenu;
class QPrinter;
class QTimer;
class QToolBar;
namespace ui {
class Prompter;
class FileChooser;
class DialogRunner;
}

class CMainFrame : public QMainWindow {
public:
    using enum command::Id;

    CMainFrame(CK97nApp &app, ui::Prompter &prompter, ui::FileChooser &chooser);
    ~CMainFrame() override;

    CLeftView *GetLeftPane() const { return m_left; }
    CK97nView *GetRightPane() const { return m_view; }
    CK97nDoc &Document() { return m_doc; }
    // The action of a command id, also for commands not in a menu; null when unknown.
    QAction *Action(int command) const;
    QToolBar *ToolBar() const { return m_toolBar; }
    // Sets the count pane (5520); false when the status bar has none.
    bool SetPaneText(const std::string &text);
    QString PaneText() const;

    // The work of a transfer command (command::TransferCommands()); unset leaves the
    // command disabled.
    void SetCommandHook(int command, std::function<void()> hook);
    // The transfer of a kind (receive, ask as 0/1) that the display-text send runs; true
    // when it succeeded. Unset leaves the display-text send disabled.
    void SetDataTransfer(std::function<bool(int kind, int receive, int ask)> transfer);
    // Modal runs of the dialogs the commands open (a test gives its own).
    void SetDialogRunner(ui::DialogRunner *runner);

    // Makes the program's service layer on the loop and registry the transfers use, when
    // the edition offers the service medium; `loader` finds the client library.
    void CreateServiceLayer(platform::EventLoop &loop, protocol::LayerRegistry &registry,
                            svc::SvcLibrary::Loader loader = svc::SvcLibrary::ProgramFolderLoader());
    FrameService *Service() const { return m_service.get(); }

    // Runs a command as its menu entry does (nothing when it is disabled).
    void OnCommand(int command);
    // Enables and checks the actions by the rules; the frame runs it on a timer too.
    void UpdateCommands();
    command::State CommandState(int command) const;

    // The commands, callable without a menu.
    bool OnFileNew();
    bool OnFileOpen(const std::string &path);
    bool OnFileSave();
    bool OnFileSaveAs();
    void DoClrMsnInt();
    void DoDisplay();
    void OnFileImportDisplay();
    void OnFileExportDialName();
    void OnFileExportDialInd();
    void OnFileDialNameTest();
    void OnSortDialInd();
    // Opens the first of the files dropped on the window, after the save question.
    bool OnDropFiles(const std::vector<std::string> &paths);
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    // Sends the saved document through the desktop's mail program, after the save question.
    void OnFileSendMail();
    // How desktop tools are started (a test records them instead).
    void SetToolStarter(ui::ToolStarter starter) { m_toolStarter = std::move(starter); }
    QPrinter &Printer();
    // The document's save question; false when the user cancelled or the save failed.
    bool SaveModified();

protected:
    void closeEvent(class QCloseEvent *event) override;
    void showEvent(class QShowEvent *event) override;
    void dragEnterEvent(class QDragEnterEvent *event) override;
    void dropEvent(class QDropEvent *event) override;

private:
    void BuildCommands();
    QMenu *BuildMenu(const command::Menu &menu);
    void BuildRecentMenu();
    void UpdateTitle();
    // Room for the largest page and the bars, within the screen, at least the minimum.
    QSize FirstStartSize();
    void OnSelectionChanged(std::uint32_t id);
    std::string ChooseSavePath();
    // Saves under path; says why not and returns false when it fails.
    bool SaveDocumentTo(const std::string &path);
    void RunImportDialog(int command);
    // Runs a command that changes the data behind the page on show; nothing when the page refused its values.
    void ChangeData(const std::function<void()> &change);
    void ExportList(const char *handler, std::string (*exporter)(class CData_All &));
    // The display-text list dialog, run modally; true on OK. Beeps when there is none.
    bool RunDisplayList(unsigned captionId);
    void ForwardToPhoneBook(int command);
    void UpdateSvcDisconnect();
    void SaveWindowState();
    void OnAppAbout();
    ui::DialogRunner &Runner();

    CK97nApp &m_app;
    ui::Prompter &m_prompter;
    ui::FileChooser &m_chooser;
    ui::DialogRunner *m_runner = nullptr;
    std::unique_ptr<ui::DialogRunner> m_qtRunner;
    CK97nDoc m_doc;
    CLeftView *m_left = nullptr;
    CK97nView *m_view = nullptr;
    QLabel *m_countPane = nullptr;
    QToolBar *m_toolBar = nullptr;
    QMenu *m_recentMenu = nullptr;
    QTimer *m_updateTimer = nullptr;
    std::map<int, QAction *> m_actions;
    std::map<int, std::function<void()>> m_hooks;
    std::function<bool(int, int, int)> m_dataTransfer;
    bool m_reselecting = false;
    std::unique_ptr<FrameService> m_service;
    std::unique_ptr<QPrinter> m_printer;
    bool m_svcConnected = false; // the service connection at the last update
    bool m_sizeOnShow = false;   // no stored placement: the first show sizes the window
    ui::ToolStarter m_toolStarter = ui::DetachedStarter();
};
