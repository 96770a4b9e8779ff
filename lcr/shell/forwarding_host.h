#pragma once
// The document's host until the main frame exists, then the frame's calls: so the document
// can be made first and outlive the frame, whose pages use it until they go.

#include "lcr/core/document_host.h"

namespace lcr {

class ForwardingHost final : public DocumentHost {
public:
    void Forward(DocumentHost *to) { m_to = to; }
    void BeginWaitCursor() override { if (m_to) m_to->BeginWaitCursor(); }
    void EndWaitCursor() override { if (m_to) m_to->EndWaitCursor(); }
    void SetStatusText(std::string_view utf8) override { if (m_to) m_to->SetStatusText(utf8); }
    void SetIdleStatus() override { if (m_to) m_to->SetIdleStatus(); }
    void UpdateAllViews() override { if (m_to) m_to->UpdateAllViews(); }
    void FocusMainWindow() override { if (m_to) m_to->FocusMainWindow(); }
    bool RunFirstDownload(CTarifloadDoc &doc) override { return m_to ? m_to->RunFirstDownload(doc) : true; }

private:
    DocumentHost *m_to = nullptr;
};

} // namespace lcr
