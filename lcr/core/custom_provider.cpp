/*
 * Copies a provider's charge data and takes its search value from it.
 */
#include "lcr/core/custom_provider.h"

#include <algorithm>

#include "lcr/core/provider_record.h"

namespace lcr {

void CCustomProvider::SetData(Bytes data) {
    Trace(1, "CCustomProvider::SetData " + ElementAddress(this));
    m_pData.assign(data.begin(), data.end());
    m_dwValue = 0;
    const auto nul = std::find(data.begin(), data.end(), 0);
    // With "AB" the zero is at 2, so the code is at 4 and 5.
    const std::size_t code = std::size_t(nul - data.begin()) + 2;
    if (nul != data.end() && code + 1 < data.size())
        m_dwValue = MaskedProviderCode(data[code], data[code + 1]);
}

} // namespace lcr
