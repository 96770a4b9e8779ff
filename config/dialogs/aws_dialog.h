#pragma once
// The call-forwarding dialog (template 758). It edits the configuration's one
// call-forwarding order, aimed at the external number its id names; "Senden" takes the
// values into the order and starts sending it, and the dialog stays open.

#include <cstdint>
#include <functional>
#include <string>

#include "config/dialogs/aws_logic.h"
#include "config/dialogs/record_dialog.h"

class CDlg_Aws : public dialogs::RecordDialog {
public:
    // `send` starts the send-call-forwarding transfer of `data`; without one "Senden"
    // only takes the values.
    CDlg_Aws(CData_All &data, std::uint32_t id, const std::string &captionName, QWidget *parent,
             std::function<void()> send, ui::Prompter *prompter = nullptr);
    dialogs::AwsLogic &Logic() { return m_logic; }

    void OnSend();

private:
    dialogs::AwsLogic m_logic;
    std::function<void()> m_send;
};
