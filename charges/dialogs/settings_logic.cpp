/*
 * Holds the OK decisions of the charge unit and new password dialogs as plain functions over
 * texts.
 */
#include "charges/dialogs/settings_logic.h"

#include "charges/records/charge_context.h"
#include "charges/records/unit_price.h"

namespace charges {

bool ChargeUnitLogic::Accepts(const ChargeUnitFields &fields) {
    return fields.costText.size() <= static_cast<std::size_t>(kCostLimit) &&
           !AmountToText(0, fields.costText).empty();
}

// An index outside kEuroRates, negative included, gives an empty text instead of reading past the
// table.
std::string ChargeUnitLogic::RateText(int countryIndex) {
    if (countryIndex < 0 || countryIndex >= static_cast<int>(kEuroRates.size()))
        return {};
    return kEuroRates[static_cast<std::size_t>(countryIndex)].rateText;
}

NewPasswordOutcome CheckNewPassword(const std::string &password, const std::string &confirmation) {
    if (password == confirmation)
        return NewPasswordOutcome::Close;
    // "abc" with nothing confirmed only moves the focus; "abc" against "abd" is a mismatch.
    if (password.empty() || !confirmation.empty())
        return NewPasswordOutcome::Mismatch;
    return NewPasswordOutcome::FocusConfirmation;
}

} // namespace charges
