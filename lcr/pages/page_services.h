#pragma once
// What the detail pages need of the program around them beyond the document:
// the status bar's panes, the texts, messages, and the data files they read.

#include <filesystem>
#include <string>
#include <string_view>

#include "lcr/core/tarifload_doc.h"
#include "platform/strings.h"
#include "ui/prompter.h"

namespace lcr {

// The main frame's status bar: pane 0 the message text, pane 1 the provider
// count, pane 2 an icon. Does nothing unless the program says otherwise.
class PageStatusBar {
public:
    virtual ~PageStatusBar() = default;
    virtual void SetMessageText(std::string_view /*utf8*/) {}
    virtual void SetIdleText() {}
    virtual void SetProviderCountText(std::string_view /*utf8*/) {}
    virtual void SetIcon(int /*iconId*/) {}
};

// Status bar icons of the resource library.
enum PageIcon : int {
    kIconIdle = 107,
    kIconBusy = 110,
};

class PageServices {
public:
    // Messages go to the prompter given, else to the document's.
    explicit PageServices(CTarifloadDoc &doc, PageStatusBar *status = nullptr, ui::Prompter *prompter = nullptr)
        : m_doc(doc), m_status(status), m_prompter(prompter) {}

    CTarifloadDoc &Doc() const { return m_doc; }
    PageStatusBar &Status() const { return m_status ? *m_status : m_noStatus; }
    const platform::StringTable &Texts() const;
    std::string Text(unsigned id) const { return Texts().text(id); }
    // A message box with the program's caption; without a prompter only traced.
    void Tell(unsigned textId, ui::Severity severity) const;
    void TellText(const std::string &utf8, ui::Severity severity) const;
    ui::Prompter *Prompter() const { return m_prompter ? m_prompter : m_doc.Environment().prompter; }
    // A data file of the program ("TownN.dat", ...): the user's data folder first,
    // then the program folder; empty when neither has it.
    std::filesystem::path DataFile(std::string_view name) const;

private:
    CTarifloadDoc &m_doc;
    PageStatusBar *m_status;
    ui::Prompter *m_prompter;
    mutable PageStatusBar m_noStatus;
};

} // namespace lcr
