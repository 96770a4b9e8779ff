#pragma once
// The external number as the program shows, sorts and groups it: while the record
// filter is on, the carrier prefix is cut off and the area code put in front or taken
// away as the filter settings say. An empty number shows as "-".

#include <string>
#include <string_view>

namespace charges {

class ChargeContext;

std::string ShownNumber(std::string_view stored, const ChargeContext &context);

} // namespace charges
