// The document's custom providers.
#include <memory>

#include "lcr/core/lcr_trace.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/core/tlangde_texts.h"

namespace lcr {

// Delete takes the provider out of the chain and returns the root that remains. That root is
// stored because it changes when the first provider goes.
void CTarifloadDoc::UnlinkCustomProvider(CCustomProvider *provider) {
    m_pCustomProviders = static_cast<CCustomProvider *>(provider->Delete());
    delete provider;
}

int CTarifloadDoc::OnNewCustomProviderData(CCustomProvider *edited, Bytes data) {
    Trace(1, "CTarifloadDoc::OnNewCustomProviderData");
    // Only a provider of this document's chain can be edited here.
    if (edited && !(m_pCustomProviders && m_pCustomProviders->IsValid(edited))) {
        Trace(2, "edited provider not in the document");
        edited = nullptr;
    }
    // The data goes into a provider of its own first, so the code is known before the document
    // changes. Unless it is linked at the end, it is freed on return.
    auto fresh = std::make_unique<CCustomProvider>();
    fresh->SetData(data);
    const std::uint16_t code = std::uint16_t(fresh->m_dwValue);

    if (FindChargeBlock(code)) {
        if (!AskOkCancel(kTextReplaceChargeBlock))
            return 1;
        if (ProviderRecord *record = FindProvider(code); record && record->IsSelected()) {
            record->flags &= ~ProviderRecord::kSelected;
            --m_nSelectedProviders;
        }
        DeleteObsoleteChargeData();
    }

    CChainLink *found = m_pCustomProviders ? m_pCustomProviders->Search(code) : nullptr;
    // A code stays unique among the custom providers: the present holder takes the data in place
    // and the edited one goes.
    if (found && found != edited) {
        if (!AskOkCancel(kTextReplaceCustomProvider))
            return 1;
        static_cast<CCustomProvider *>(found)->SetData(data);
        if (edited)
            UnlinkCustomProvider(edited);
        m_lCurrentItem = -1;
        Host().UpdateAllViews();
        return 0;
    }
    if (edited) {
        edited->SetData(data);
        return 0;
    }
    // Link sets the root of an empty chain through a CChainLink reference, so a local carries it
    // and is written back.
    CChainLink *root = m_pCustomProviders;
    fresh.release()->Link(root);
    m_pCustomProviders = static_cast<CCustomProvider *>(root);
    Host().UpdateAllViews();
    return 0;
}

int CTarifloadDoc::DeleteCustomProvider() {
    Trace(1, "CTarifloadDoc::DeleteCustomProvider");
    // The upper half is the provider code: 0xD0120009 gives 0xD012. The unsigned cast keeps the
    // sign out of the shift, so -1 gives 0xFFFF.
    const std::uint32_t item = std::uint32_t(m_lCurrentItem) >> 16;
    CChainLink *found = m_pCustomProviders ? m_pCustomProviders->Search(item) : nullptr;
    if (!found)
        return 1;
    UnlinkCustomProvider(static_cast<CCustomProvider *>(found));
    m_lCurrentItem = -1;
    Host().UpdateAllViews();
    return 0;
}

} // namespace lcr
