#pragma once
// The phone book's find box (modeless): the search text and direction, and two options.
// "&Weitersuchen" asks the owner page for the next hit; "Abbrechen" hides the box and
// tells the owner the search is over, which then deletes it. Enter does nothing here.

#include <functional>
#include <memory>
#include <string>

#include <QDialog>

#include "config/editors/page_state.h"

namespace editors {
class ControlForm;
}

namespace lists {

class FindBoxLogic {
public:
    enum Control : int {
        kFindNext = 1,
        kCancel = 2,
        kText = 1152,
        kUp = 1056,
        kDown = 1057,
        kWholeWord = 1040,
        kMatchCase = 1041,
    };
    // The commands the box sends its owner.
    static constexpr int kCommandFindAgain = 32041;
    static constexpr int kCommandFindEnd = 32042;

    // "&Weitersuchen" only with something to search for.
    editors::PageState State() const;
    bool Down() const { return m_iDirection == 1; }

    std::string m_sText;     // PABX bytes
    int m_iDirection = 1;    // 0 up, 1 down
    int m_fMatchCase = 0;
    int m_fWholeWord = 0;
};

class CDlg_Find : public QDialog {
public:
    // `sendCommand` reaches the owner page.
    CDlg_Find(QWidget *owner, std::function<void(int command)> sendCommand);
    ~CDlg_Find() override;

    FindBoxLogic &Logic() { return m_logic; }
    editors::ControlForm &Form() { return *m_form; }
    void OnFindNext();
    void reject() override;

protected:
    void keyPressEvent(class QKeyEvent *event) override;

private:
    void Refresh();

    FindBoxLogic m_logic;
    std::function<void(int)> m_sendCommand;
    std::unique_ptr<editors::ControlForm> m_form;
};

} // namespace lists
