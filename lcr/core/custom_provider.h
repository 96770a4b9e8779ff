#pragma once
// A provider of the user's own: its charge data (a name, its zero, then a charge
// block) kept in a chain, searched by its masked provider code.

#include <cstdint>
#include <vector>

#include "lcr/core/chain.h"
#include "lcr/core/nibbles.h"

namespace lcr {

class CCustomProvider : public CChainLink {
public:
    ~CCustomProvider() override = default;

    // Keeps a copy of the data; the value becomes the provider code that follows the
    // name's zero and one more byte, masked. Data too short to hold the code leaves
    // the value 0.
    void SetData(Bytes data);

    const std::uint8_t *Data() const { return m_pData.data(); }
    std::size_t Size() const { return m_pData.size(); }
    CCustomProvider *Next() const { return static_cast<CCustomProvider *>(m_pNext); }

private:
    std::vector<std::uint8_t> m_pData;
};

} // namespace lcr
