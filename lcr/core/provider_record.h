#pragma once
// One provider as the document, "Provider.Lst" and the document file keep it:
// 13 bytes, code, flags, name.

#include <cstdint>
#include <string>

namespace lcr {

// Provider codes compare under this mask: the code's first byte and the high
// nibble of its second; the low nibble holds the provider's information bits.
constexpr std::uint16_t kProviderCodeMask = 0xF0FF;
// The national operator's masked code ("01033").
constexpr std::uint16_t kNationalOperatorCode = 0xD033;

inline std::uint16_t MaskedProviderCode(std::uint8_t byte0, std::uint8_t byte1) {
    return std::uint16_t((byte0 | byte1 << 8) & kProviderCodeMask);
}

struct ProviderRecord {
    enum Flag : std::uint8_t {
        kSelected = 0x01,    // the PABX may use the provider
        kPreselected = 0x02, // used when no other is chosen
        kOption = 0x04,      // passed on to the data server
    };

    std::uint8_t code[2] = {0, 0};
    std::uint8_t flags = 0;
    char name[10] = {};

    std::uint16_t MaskedCode() const { return MaskedProviderCode(code[0], code[1]); }
    bool IsSelected() const { return flags & kSelected; }
    bool IsPreselected() const { return flags & kPreselected; }
    // The name without its padding (all 10 bytes when it fills the field).
    std::string Name() const;
};
static_assert(sizeof(ProviderRecord) == 13);

} // namespace lcr
