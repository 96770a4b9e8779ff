#pragma once
// The seven service kinds of Pabxsvc in the order of their service index (the
// number clients put in the low 16 bits of a command): the profile section, the
// resource string of the name, the code by which the PABX names the kind, the
// session's user id, and the two characters behind 04 A0 D0 of the calling
// subaddress by which the PABX recognises an outgoing call of the kind.

#include <array>
#include <cstdint>
#include <string_view>

namespace remote {

struct ServiceKindEntry {
    std::string_view section;
    unsigned nameString;
    std::uint16_t serviceCode;
    std::uint16_t userId;
    std::string_view subaddressMark;
};

inline constexpr std::array<ServiceKindEntry, 7> kServiceKinds{{
    {"Configuration", 1, 1, 1, "KF"},
    {"Download", 2, 3, 2, "KD"},
    {"Charge", 4, 5, 7, "KG"},
    {"LCR", 5, 7, 4, "KL"},
    {"Maintenance", 6, 4, 3, "KW"},
    {"Telemetric", 7, 9, 5, "KT"},
    {"PhoneBook", 8, 10, 8, "KB"},
}};

// The calling-party subaddress of the kind's calls as a CAPI struct.
constexpr std::array<std::uint8_t, 5> CallingSubaddressOf(const ServiceKindEntry &kind)
{
    return {4, 0xA0, 0xD0, static_cast<std::uint8_t>(kind.subaddressMark[0]),
            static_cast<std::uint8_t>(kind.subaddressMark[1])};
}

} // namespace remote
