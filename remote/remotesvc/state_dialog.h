#pragma once
// CStateDialog: the state window with its list; shown as its show setting says.

#include "remote/remotesvc/preferences.h"
#include "remote/remotesvc/state_list.h"

#include <QWidget>
#include <functional>

namespace remotesvc {

// Whether the state window is to be seen with this setting and number of rows.
bool StateWindowVisible(StateWindowShow show, int rows);

class CStateDialog final : public QWidget {
public:
    CStateDialog(const QString &title, StateWindowShow &show, QWidget *parent = nullptr);
    CStateList &List() { return *m_list; }
    // The setting or the rows changed.
    void Apply();
    // The user closed it: "never" from now on.
    std::function<void()> onClosedByUser;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    StateWindowShow &m_show;
    CStateList *m_list;
};

} // namespace remotesvc
