#pragma once
// The PABX's service kinds, as the PABX names them: the code of its PI-TPDU answer on ISDN (0x80 +
// the service code), the session layer's user id of a login, and the two characters behind
// A0 D0 of the calling subaddress by which an ISDN call asks for the kind.

#include <cstdint>
#include <span>
#include <string_view>

namespace sim::pabx {

struct ServiceKind {
    std::string_view section;  // the kind's name
    std::uint8_t serviceCode;
    std::uint8_t userId;
    std::string_view subaddress;
};

// In the order of their service index.
inline constexpr ServiceKind kServiceKinds[] = {
    {"Configuration", 1, 1, "KF"}, {"Download", 3, 2, "KD"},   {"Charge", 5, 7, "KG"},
    {"LCR", 7, 4, "KL"},           {"Maintenance", 4, 3, "KW"}, {"Telemetric", 9, 5, "KT"},
    {"PhoneBook", 10, 8, "KB"},
};

constexpr std::span<const ServiceKind> ServiceKinds() { return kServiceKinds; }

constexpr const ServiceKind *KindOfUserId(std::uint8_t userId)
{
    for (const ServiceKind &k : kServiceKinds)
        if (k.userId == userId)
            return &k;
    return nullptr;
}

constexpr const ServiceKind *KindOfSection(std::string_view section)
{
    for (const ServiceKind &k : kServiceKinds)
        if (k.section == section)
            return &k;
    return nullptr;
}

// The PI-TPDU answer's code of a kind on ISDN.
constexpr std::uint8_t IsdnConnectCode(const ServiceKind &kind) { return std::uint8_t(0x80 | kind.serviceCode); }

// The user id of the link's own configuration login, which the configuration store serves too.
inline constexpr std::uint8_t LinkConfigurationUserId = 6;

} // namespace sim::pabx
