#pragma once
// What the small settings dialogs decide, apart from their widgets: the charge unit's
// OK, the new password's OK and which controls the line configuration offers.

#include <string>

namespace charges {

class ChargeContext;

// Charge unit (template 133): the cost text, the euro switch and its country.
struct ChargeUnitFields {
    std::string costText; // Windows-1252, at most 40 characters
    bool euro = false;
    int countryIndex = 0; // into kEuroRates
};

class ChargeUnitLogic {
public:
    static constexpr int kCostLimit = 40;
    // True when the cost text reads as a charge unit text; OK then closes.
    static bool Accepts(const ChargeUnitFields &fields);
    // The rate text of a country (empty past the table).
    static std::string RateText(int countryIndex);
};

// New password (template 142): what OK does with the two texts.
enum class NewPasswordOutcome { Close, FocusConfirmation, Mismatch };
NewPasswordOutcome CheckNewPassword(const std::string &password, const std::string &confirmation);

// Line configuration (template 157): the medium group, its radios and the service
// button only while the service medium is there; the link settings always.
struct LineConfigControls {
    bool medium;
    bool serviceSettings;
    bool linkSettings = true;
};
inline LineConfigControls LineConfigEnabled(bool serviceMediumAvailable) {
    return {serviceMediumAvailable, serviceMediumAvailable};
}

} // namespace charges
