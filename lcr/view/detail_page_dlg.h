#pragma once
// CDetailPageDlg, the base of every detail page: a child widget of the detail view
// made once and shown or hidden by it. The view calls OnUpdate with a page index to
// refresh the page from the document, or with a tree item's data to show that item.
// Pages write each change straight into the document and mark it modified.

#include <cstdint>

#include <QWidget>

#include "lcr/view/page_context.h"

namespace platform {
class StringTable;
}

namespace lcr {

class CTarifloadDoc;

class CDetailPageDlg : public QWidget {
public:
    CDetailPageDlg(int templateId, const PageContext &context, QWidget *parent);
    ~CDetailPageDlg() override;

    // Refresh (a page index) or show an item (a tree item's data).
    virtual void OnUpdate(std::uint32_t hint) = 0;
    // A frame command while the page is shown (32778 for the provider selection);
    // false when the page has nothing to do with it.
    virtual bool OnCommand(int /*commandId*/) { return false; }

    int TemplateId() const { return m_templateId; }
    // The client size right after the page was built: the view's scroll size for it.
    int m_cxPage = 0;
    int m_cyPage = 0;

protected:
    // Call once the controls are laid out: takes the page's size.
    void OnInitDialog();

    const PageContext &Context() const { return m_context; }
    CTarifloadDoc &Document() const { return m_context.document; }
    // A text of the program's table, as UTF-8 for Qt.
    QString Text(unsigned id) const;
    void MarkModified();

private:
    int m_templateId;
    const PageContext &m_context;
};

} // namespace lcr
