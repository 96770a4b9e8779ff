#pragma once
// Stand-in for ComboFillMsnExt of config/editor/combo_fill.h, which is being added
// there: the external numbers a switch contact can ring. Replace its one caller by
// ComboFillMsnExt and delete this file once that has landed.

#include "config/editor/combo_fill.h"

class CData_All;

namespace dialogs {

ComboContent ComboFillMsnExtStandIn(CData_All &data);

} // namespace dialogs
