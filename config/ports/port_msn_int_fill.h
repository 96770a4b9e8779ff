#pragma once
// TEMPORARY: the default-number list of an S0 port until combo_fill.h offers
// ComboFillPortMsnInt; replace the call by that one and delete this file.

#include <string>

#include "config/editor/combo_fill.h"

class CData_All;
class CData_Port;

namespace editors {

// The numbers of the port's ten internal subscribers that have one, by value.
ComboContent PortMsnIntFill(CData_All &data, const std::string &current, const CData_Port &port);

} // namespace editors
