#pragma once
// INTERIM: the external-port fills of the editor framework, until combo_fill.h offers
// ComboFillPortExt and ComboFillPortMsnExt; then these two go and their callers use
// those.

#include <cstdint>

#include "config/editor/combo_fill.h"

class CData_All;

namespace subscriber::interim {

// An empty entry (id -1, chosen), then every external S0 port in list order.
ComboContent FillPortExt(CData_All &data);
// The numbers of one external S0 port after a first entry for the port itself.
ComboContent FillPortMsnExt(CData_All &data, std::uint32_t portId);

} // namespace subscriber::interim
