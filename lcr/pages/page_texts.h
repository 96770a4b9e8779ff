#pragma once
// The ids of the detail pages' and the custom provider dialog's texts in the
// resource library "Tlangde".

namespace lcr {

enum PageText : unsigned {
    kTextProviderColumns = 200,   // 200..206, the provider selection's column titles
    kTextInfoSet = 220,
    kTextInfoClear = 221,
    kTextPreselected = 230,       // also the title of command 32779
    kTextNotPreselected = 231,    // also the title of command 32780
    kTextOptionOff = 240,         // also the title of command 32777
    kTextOptionOn = 241,          // also the title of command 32778
    kTextChargeColumns = 300,     // 300..317: hour, national zones 1..7, international zones 0..9
    kTextRegionType1 = 301,       // 301..303, the region types
    kTextRegionColumns = 400,     // 400..402
    kTextFixNumberColumns = 500,  // 500..505
    kTextNinthProvider = 1000,
    kTextSelectionFull = 1009,
    kTextTakingData = 2103,
    kTextDataRefused = 2106,
    kTextTooManyProviders = 59143,
    kTextProviderCount = 59144,
};

} // namespace lcr
