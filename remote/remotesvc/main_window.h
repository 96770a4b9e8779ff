#pragma once
// The manager's windows: the main window with its service list, the state window,
// the tray icon (or, where the desktop has none, the main window shown at start and
// minimised on close, with the tray's menu as its context menu), the call-in
// dialogs, the preferences dialog and the About box.

#include "remote/remotesvc/main_dialog.h"
#include "remote/remotesvc/state_dialog.h"
#include "ui/prompter.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QMenu;
class QPushButton;
class QSystemTrayIcon;

namespace remotesvc {

class CServiceList;

struct WindowsSetUp {
    const platform::StringTable *texts = nullptr;
    Settings *settings = nullptr;
    ui::Prompter *prompter = nullptr;
    const platform::Clock *clock = nullptr;
    bool trayAvailable = true;
};

class CMainWindow final : public QWidget, public ManagerView {
public:
    explicit CMainWindow(const WindowsSetUp &setUp);
    ~CMainWindow() override;

    void SetManager(CMainDialog *manager) { m_manager = manager; }
    CServiceList &Services() { return *m_services; }
    CStateDialog &StateWindow() { return *m_state; }
    QSystemTrayIcon *Tray() { return m_tray.get(); }
    QMenu &Menu() { return *m_menu; }
    // The tray's left click and double click.
    void OnTrayClick();
    void OnTrayDoubleClick();
    void OnSettings();
    void OnStatWindow();
    void ShowAbout();
    // Exit asked by the user (false: the user kept it running) and by the session.
    std::function<bool()> onExit;

    void ShowTrayIcon(int icon, unsigned tipText) override;
    void RunCallIn(CCallInDlg &dialog) override;
    bool RunPreferences(Preferences &preferences) override;
    void Tell(unsigned text) override;
    bool AskExit() override;

    int ShownTrayIcon() const { return m_shownIcon; }
    QCheckBox &ShowBox() { return *m_showBox; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void UpdateShowBox();

    const platform::StringTable &m_texts;
    Settings &m_settings;
    ui::Prompter &m_prompter;
    const platform::Clock &m_clock;
    CMainDialog *m_manager = nullptr;
    CServiceList *m_services;
    QPushButton *m_settingsButton;
    QCheckBox *m_showBox;
    CStateDialog *m_state;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    QMenu *m_menu;
    int m_shownIcon = 0;
};

} // namespace remotesvc
