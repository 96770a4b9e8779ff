#pragma once
// The external number as the program shows, sorts and groups it: while the record
// filter is on, the carrier prefix is cut off and the area code put in front or taken
// away as the filter settings say. An empty number shows as "-".

#include <string>
#include <string_view>

namespace charges {

class ChargeContext;

std::string ShownNumber(std::string_view stored, const ChargeContext &context);
void AppendShownNumber(std::string *out, std::string_view stored, const ChargeContext &context);
// False when the shown numbers are the stored ones ("-" for an empty one).
bool RewritesNumbers(const ChargeContext &context);

} // namespace charges
