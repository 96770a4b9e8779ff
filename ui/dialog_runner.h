#pragma once
// Modal runs of dialogs behind an interface: the program calls exec(), a test decides
// the result (and may change the dialog's fields first) without a nested loop.

#include <deque>
#include <functional>
#include <vector>

class QDialog;

namespace ui {

class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    // QDialog::Accepted (1) or QDialog::Rejected (0), or the dialog's own done() code.
    virtual int Run(QDialog &dialog) = 0;
};

class QtDialogRunner final : public DialogRunner {
public:
    int Run(QDialog &dialog) override;
};

// Each run takes the next step: an optional action on the dialog, then its result.
// With no step queued a run is rejected.
class ScriptedDialogRunner final : public DialogRunner {
public:
    struct Step {
        int result;
        std::function<void(QDialog &)> action;
    };
    void Queue(int result, std::function<void(QDialog &)> action = {}) {
        m_steps.push_back({result, std::move(action)});
    }
    int Runs() const { return m_runs; }
    int Run(QDialog &dialog) override;

private:
    std::deque<Step> m_steps;
    int m_runs = 0;
};

} // namespace ui
