#pragma once
// What a Tarifload document needs of the program around it. The program hands in
// its own; a test scripts one, and a transfer copy uses its parent's.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/strings.h"

namespace ui {
class Prompter;
}

namespace lcr {

class CTarifloadDoc;
class PhoneSetInterfaceClass;

// The frame's part: wait cursor, status bar pane 0, the views, and the first
// download dialog. Each does nothing unless the program says otherwise.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    virtual void SetStatusText(std::string_view /*utf8*/) {}
    virtual void SetIdleStatus() {}
    virtual void UpdateAllViews() {}
    // So that an edit field holding the focus hands its value to the document first.
    virtual void FocusMainWindow() {}
    // The first download; false when the user cancelled it.
    virtual bool RunFirstDownload(CTarifloadDoc & /*doc*/) { return true; }
};

struct DocumentEnvironment {
    // Names the program's settings key ("Software\Dravo\<name>") and captions.
    std::string applicationName = "Tarifload";
    // The feature word; its low byte is the most providers selected at once.
    std::uint32_t features = 0;
    // "Provider.Lst" and the data files are read from the data folder, then from the
    // program folder, and written to the data folder.
    std::filesystem::path dataFolder;    // empty: the user's data folder
    std::filesystem::path programFolder; // empty: the running program's folder
    const platform::StringTable *texts = nullptr; // empty: the document's own texts
    ui::Prompter *prompter = nullptr;    // none: messages are only traced, questions declined
    DocumentHost *host = nullptr;        // none: no cursor, status bar or views
    const platform::Clock *clock = nullptr; // none: the system clock
    // Makes the phone set interfaces' classes; none: every transfer request gives 1.
    std::function<std::unique_ptr<PhoneSetInterfaceClass>(std::uint32_t word)> interfaces;
};

} // namespace lcr

namespace lcr {

// Shows the wait cursor for as long as it lives.
class WaitCursor {
public:
    explicit WaitCursor(DocumentHost &host) : m_host(host) { m_host.BeginWaitCursor(); }
    ~WaitCursor() { m_host.EndWaitCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    DocumentHost &m_host;
};

} // namespace lcr
