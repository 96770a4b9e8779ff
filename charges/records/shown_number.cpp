/*
 * Turns a stored number into the one to display, according to the filter settings: carrier
 * prefixes go first, then the area code is completed or cut. The stored text itself is never
 * changed.
 */
#include "charges/records/shown_number.h"

#include "charges/records/charge_context.h"

namespace charges {

namespace {

void CutPrefix(std::string *number, std::string_view prefix) {
    if (!prefix.empty() && std::string_view(*number).starts_with(prefix))
        number->erase(0, prefix.size());
}

} // namespace

std::string ShownNumber(std::string_view stored, const ChargeContext &context) {
    if (stored.empty())
        return "-";
    std::string number(stored);
    const FilterSettings &filter = context.filter;
    if (!(filter.flags & kFilterOn))
        return number;
    if (filter.cbcFilter)
        for (const Carrier &carrier : context.carriers)
            CutPrefix(&number, carrier.prefix);
    if (filter.areaCodeList) {
        // A number not starting with the first digit counts as local and gets the own area code,
        // so the codes below compare against full numbers. With first digit 0 and own code 030,
        // 1234 becomes 0301234.
        if (number.empty() || number[0] != '0' + context.firstDigit)
            number.insert(0, context.ownAreaCode);
        if (!filter.showAreaCode)
            for (const std::string &code : context.areaCodes)
                CutPrefix(&number, code);
    }
    return number;
}

// Must test the same settings as ShownNumber, since AppendShownNumber relies on it to append the
// stored text directly.
bool RewritesNumbers(const ChargeContext &context) {
    const FilterSettings &filter = context.filter;
    return (filter.flags & kFilterOn) && (filter.cbcFilter || filter.areaCodeList);
}

void AppendShownNumber(std::string *out, std::string_view stored, const ChargeContext &context) {
    if (stored.empty())
        *out += '-';
    else if (!RewritesNumbers(context))
        *out += stored;
    else
        *out += ShownNumber(stored, context);
}

} // namespace charges
