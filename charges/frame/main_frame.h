#pragma once
// Chargelog's main window: menus, the general, sort and summary toolbars, the status bar
// with the filter totals, the record view, and its place and bars kept in "MainFrame".
// Commands go to the application context; their update handlers run when a menu opens
// and on every document change.

#include <map>

#include <QMainWindow>

#include "charges/frame/view_logic.h"

class CGebView;
class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace ui {
class FileChooser;
class Prompter;
} // namespace ui

namespace charges {
class CGebApp;
struct FilterTotals;
} // namespace charges

class CMainFrame : public QMainWindow {
public:
    CMainFrame(charges::CGebApp &app, ui::Prompter &prompter, ui::FileChooser &chooser);
    ~CMainFrame() override;

    CGebView &View() { return *m_view; }
    // Runs a command by its id, as a menu, a toolbar or the batch run does.
    void RunCommand(int id);
    void UpdateCommands();
    void ShowTotals(const charges::FilterTotals &totals);
    QAction *Action(int id) const;
    QToolBar *GeneralBar() const { return m_bars[0]; }
    QToolBar *SortBar() const { return m_bars[1]; }
    QToolBar *SummaryBar() const { return m_bars[2]; }
    QMenu *ContextMenu() const { return m_contextMenu; }
    void OnUpdateUseMasterFile(QAction *action) const;
    // Writes the place and the bars to "MainFrame".
    void SaveFrameSettings();
    // Lays the status panes out again (the euro pane comes and goes with the euro output).
    void SetupStatusBar();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildMenus();
    void BuildToolbars();
    void DockToolbars();
    QAction *MakeAction(int id, const QString &text);
    void OnFileOpen();

    charges::CGebApp &m_app;
    ui::Prompter &m_prompter;
    ui::FileChooser &m_chooser;
    CGebView *m_view = nullptr;
    std::map<int, QAction *> m_actions;
    QToolBar *m_bars[3] = {};
    QMenu *m_contextMenu = nullptr;
    QLabel *m_panes[5] = {};
    QWidget *m_paneBoxes[5] = {};
};
