/*
 * Looks up a service kind by user id or by name in a constant table and returns a pointer into it,
 * or null when nothing matches.
 */
#include "sim/pabx/service_kinds.h"

namespace sim::pabx {

namespace {
constexpr ServiceKind Kinds[] = {
    {"Configuration", 1, 1, "KF"}, {"Download", 3, 2, "KD"},   {"Charge", 5, 7, "KG"},
    {"LCR", 7, 4, "KL"},           {"Maintenance", 4, 3, "KW"}, {"Telemetric", 9, 5, "KT"},
    {"PhoneBook", 10, 8, "KB"},
};
} // namespace

std::span<const ServiceKind> ServiceKinds() { return Kinds; }

const ServiceKind *KindOfUserId(std::uint8_t userId)
{
    // Compares the user id, not the service code: 4 gives LCR, although Maintenance has service
    // code 4.
    for (const ServiceKind &k : Kinds)
        if (k.userId == userId)
            return &k;
    return nullptr;
}

const ServiceKind *KindOfSection(std::string_view section)
{
    for (const ServiceKind &k : Kinds)
        if (k.section == section)
            return &k;
    return nullptr;
}

} // namespace sim::pabx
