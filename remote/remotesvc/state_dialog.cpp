/*
 * Shows or hides the state window by its setting and the number of rows. The setting is held by
 * reference, so closing the window changes the caller's value, which must outlive the window.
 */
#include "remote/remotesvc/state_dialog.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace remotesvc {

bool StateWindowVisible(StateWindowShow show, int rows)
{
    return show == StateWindowShow::Always || (show == StateWindowShow::WhileRows && rows > 0);
}

CStateDialog::CStateDialog(const QString &title, StateWindowShow &show, QWidget *parent)
    : QWidget(parent, Qt::Window), m_show(show)
{
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new CStateList(this);
    layout->addWidget(m_list);
    resize(560, 160);
    m_list->onRowsChanged = [this](int rows) {
        // Only WhileRows follows the rows; the other settings leave visibility alone.
        if (m_show == StateWindowShow::WhileRows)
            setVisible(rows > 0);
        if (rows > 0 && isVisible())
            raise();
    };
}

void CStateDialog::Apply() { setVisible(StateWindowVisible(m_show, m_list->RowCount())); }

void CStateDialog::closeEvent(QCloseEvent *event)
{
    // The window is hidden, not closed, so its list stays usable.
    event->ignore();
    hide();
    m_show = StateWindowShow::Never;
    if (onClosedByUser)
        onClosedByUser();
}

} // namespace remotesvc
