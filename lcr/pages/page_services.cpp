/*
 * Gives the pages their texts, messages and data files, drawing on the document's environment.
 */
#include "lcr/pages/page_services.h"

#include "lcr/core/lcr_trace.h"
#include "lcr/core/tlangde_texts.h"

namespace lcr {

// Falls back to the built-in table, so callers always get one.
const platform::StringTable &PageServices::Texts() const {
    const platform::StringTable *texts = m_doc.Environment().texts;
    return texts ? *texts : TlangdeTable();
}

void PageServices::Tell(unsigned textId, ui::Severity severity) const {
    Trace(2, "message " + std::to_string(textId));
    TellText(Text(textId), severity);
}

// Without a prompter the message is dropped; only Tell leaves a trace.
void PageServices::TellText(const std::string &utf8, ui::Severity severity) const {
    if (ui::Prompter *prompter = Prompter())
        prompter->Tell(utf8, severity, m_doc.Environment().applicationName);
}

std::filesystem::path PageServices::DataFile(std::string_view name) const { return m_doc.FindDataFile(name); }

} // namespace lcr
