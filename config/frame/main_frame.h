#pragma once
// The main window: menus, toolbar, status bar with the count pane, and the splitter
// with the object tree left and the page view right.

#include <cstdint>
#include <map>

#include <QMainWindow>

#include "config/doc/ck97n_doc.h"

class CK97nApp;
class CLeftView;
class CK97nView;
class QLabel;
class QMenu;
namespace ui {
class Prompter;
class FileChooser;
}

class CMainFrame : public QMainWindow {
public:
    // Command ids of the menus and toolbar.
    enum Command : int {
        ID_FILE_NEW = 57600,
        ID_FILE_OPEN = 57601,
        ID_FILE_SAVE = 57603,
        ID_FILE_SAVE_AS = 57604,
        ID_FILE_PRINT = 57607,
        ID_APP_EXIT = 57665,
        ID_APP_ABOUT = 57664,
        ID_CLR_MSN_INT = 32020,
    };

    CMainFrame(CK97nApp &app, ui::Prompter &prompter, ui::FileChooser &chooser);
    ~CMainFrame() override;

    CLeftView *GetLeftPane() const { return m_left; }
    CK97nView *GetRightPane() const { return m_view; }
    CK97nDoc &Document() { return m_doc; }
    QAction *Action(int command) const;
    void SetPaneText(const std::string &text);
    QString PaneText() const;

    // The commands, callable without a menu.
    bool OnFileNew();
    bool OnFileOpen(const std::string &path);
    bool OnFileSave();
    bool OnFileSaveAs();
    void DoClrMsnInt();
    // The document's save question; false when the user cancelled or the save failed.
    bool SaveModified();

protected:
    void closeEvent(class QCloseEvent *event) override;

private:
    void BuildMenus();
    void BuildRecentMenu();
    void UpdateTitle();
    void OnSelectionChanged(std::uint32_t id);
    std::string ChooseSavePath();

    CK97nApp &m_app;
    ui::Prompter &m_prompter;
    ui::FileChooser &m_chooser;
    CK97nDoc m_doc;
    CLeftView *m_left = nullptr;
    CK97nView *m_view = nullptr;
    QLabel *m_countPane = nullptr;
    QMenu *m_recentMenu = nullptr;
    std::map<int, QAction *> m_actions;
    bool m_reselecting = false;
};
