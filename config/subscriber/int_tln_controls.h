#pragma once
// The control tables of the two pages of the internal subscriber sheet: the features
// page (template 771) and the numbers page (template 772).

#include <span>

#include "config/editors/control_form.h"

namespace subscriber {

// Ids of the controls the logic and the widgets share.
namespace ctl {
// Features page.
constexpr int kLineAccessFirst = 3411, kLineAccessLast = 3415; // "uneingeschränkt" .. "intern"
constexpr int kAwsIntern = 3441, kAwsExtern = 3442;
constexpr int kHoldIntern = 3444, kHoldExtern = 3445;
constexpr int kPayLimit = 3488;
// Numbers page.
constexpr int kMsnIntGroup = 3450, kMsnIntLabel = 3451, kMsnInt = 3452;
constexpr int kGroupGroup = 3455, kGroupLabel = 3456, kGroup = 3457;
constexpr int kOutPort = 3461;
constexpr int kOutNumberLabel1 = 3471; // row i (0-5): label 3471 + 2i, combo 3472 + 2i
constexpr int kHint = 3495, kHintThreeDigits = 3496;

constexpr int OutNumberLabel(int row) { return kOutNumberLabel1 + 2 * row; }
constexpr int OutNumberCombo(int row) { return kOutNumberLabel1 + 1 + 2 * row; }
} // namespace ctl

std::span<const editors::ControlEntry> FeaturesControls();
std::span<const editors::ControlEntry> NumbersControls();

} // namespace subscriber
