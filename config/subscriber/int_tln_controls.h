#pragma once
// The control tables of the two pages of the internal subscriber sheet: the features
// page (template 771) and the numbers page (template 772).

#include <span>

#include "config/editors/control_form.h"

namespace subscriber {

// Ids of the controls the logic and the widgets share.
namespace ctl {
// Features page.
constexpr int kAutoExt = 3401, kDialPre = 3402;
constexpr int kVariantSwitch = 3421, kTfeAccess = 3422, kPayInfo = 3423, kNoCallNrA = 3424, kNoCallNrB = 3425,
              kNoKnock = 3426, kRemoteAccess = 3427, kMsnFilter = 3428, kKeyPad = 3429, kIntercom = 3430,
              kAnnounce = 3431, kEmergency = 3432, kLcr = 3433, kExtSig = 3434, kMsnShow = 3435;
constexpr int kLineAccessGroup = 3410, kLineAccessFirst = 3411, kLineIncoming = 3414, kLineInternal = 3415;
constexpr int kAwsGroup = 3440, kAwsIntern = 3441, kAwsExtern = 3442;
constexpr int kHoldGroup = 3443, kHoldIntern = 3444, kHoldExtern = 3445;
constexpr int kPayGroup = 3485, kPayUnit = 3486, kPayLimitLabel = 3487, kPayLimit = 3488, kPayLimitOn = 3489;
// Numbers page.
constexpr int kMsnIntGroup = 3450, kMsnIntLabel = 3451, kMsnInt = 3452;
constexpr int kGroupGroup = 3455, kGroupLabel = 3456, kGroup = 3457;
constexpr int kOutPortGroup = 3460, kOutPort = 3461;
constexpr int kOutNumberGroup = 3470;
constexpr int kOutNumberLabel1 = 3471; // row i (0-5): label 3471 + 2i, combo 3472 + 2i
constexpr int kHint = 3495, kHintThreeDigits = 3496;

constexpr int OutNumberLabel(int row) { return kOutNumberLabel1 + 2 * row; }
constexpr int OutNumberCombo(int row) { return kOutNumberLabel1 + 1 + 2 * row; }
} // namespace ctl

std::span<const editors::ControlSpec> FeaturesControls();
std::span<const editors::ControlSpec> NumbersControls();

} // namespace subscriber
