/*
 * Keeps one factory for each page index and one editor for custom providers, and treats whatever
 * was not registered as absent instead of failing.
 */
#include "lcr/view/detail_page_table.h"

#include "lcr/view/detail_page_dlg.h"
#include "lcr/view/item_data.h"

namespace lcr {

void DetailPageTable::Register(unsigned pageIndex, PageFactory factory) {
    // Indexes from 8 up are ignored without a word.
    if (pageIndex < m_factories.size())
        m_factories[pageIndex] = std::move(factory);
}

bool DetailPageTable::Has(unsigned pageIndex) const {
    // An empty std::function counts as false; calling one would throw, which is why Create asks
    // here first.
    return pageIndex < m_factories.size() && m_factories[pageIndex];
}

std::unique_ptr<CDetailPageDlg> DetailPageTable::Create(unsigned pageIndex, const PageContext &context,
                                                        QWidget *parent) const {
    if (!Has(pageIndex))
        return nullptr;
    return m_factories[pageIndex](context, parent);
}

bool DetailPageTable::EditCustomProvider(const PageContext &context, CCustomProvider *provider,
                                         QWidget *parent) const {
    // False means that no editor is registered, not that the user cancelled.
    if (!m_customProviderEditor)
        return false;
    m_customProviderEditor(context, provider, parent);
    return true;
}

} // namespace lcr
