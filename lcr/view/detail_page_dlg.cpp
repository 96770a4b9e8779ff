/*
 * Gives the detail pages their common base: a natural size, texts and the way to mark the document
 * modified. A page must call OnInitDialog after its layout, because the detail view sizes it by
 * m_cxPage and m_cyPage, which are 0 until then.
 */
#include "lcr/view/detail_page_dlg.h"

#include "lcr/core/tarifload_doc.h"
#include "lcr/core/tlangde_texts.h"

namespace lcr {

// The context is kept by reference, so it must outlive the page.
CDetailPageDlg::CDetailPageDlg(int templateId, const PageContext &context, QWidget *parent)
    : QWidget(parent), m_templateId(templateId), m_context(context) {
    setObjectName(QStringLiteral("page%1").arg(templateId));
}

CDetailPageDlg::~CDetailPageDlg() = default;

void CDetailPageDlg::OnInitDialog() {
    adjustSize();
    const QSize size = sizeHint().expandedTo(minimumSizeHint());
    m_cxPage = size.width();
    m_cyPage = size.height();
}

QString CDetailPageDlg::Text(unsigned id) const {
    // A table set in the document's environment goes before the built-in one.
    const platform::StringTable *table = Document().Environment().texts;
    return QString::fromStdString((table ? *table : TlangdeTable()).text(id));
}

void CDetailPageDlg::MarkModified() {
    Document().SetModifiedFlag(true);
}

} // namespace lcr
