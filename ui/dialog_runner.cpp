/*
 * Runs a dialog either for real or from a queue of prepared steps.
 */
#include "ui/dialog_runner.h"

#include <QDialog>

namespace ui {

int QtDialogRunner::Run(QDialog &dialog) { return dialog.exec(); }

int ScriptedDialogRunner::Run(QDialog &dialog) {
    ++m_runs;
    if (m_steps.empty())
        return QDialog::Rejected;
    // Taken off the queue before its action runs, so a nested run gets the following step.
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    if (step.action)
        step.action(dialog);
    return step.result;
}

} // namespace ui
