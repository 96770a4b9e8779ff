#pragma once
// The call-charge program's German texts, by resource id.

#include "platform/strings.h"

namespace charges {

enum ChargeTextId : unsigned {
    kTextDefaultUnit = 44401,
    kTextError = 44402,
    kTextInformation = 44403,
    kTextBadDate = 44412,
    kTextBadTime = 44413,
    kTextBadDateRange = 44414,
    kTextBadSubscriberSet = 44415,
    kTextBadMsnSet = 44416,
    kTextBadNumberList = 44417,
    kTextColumnTitles = 44427,
    kTextSubscriber = 44428,
    kTextTotalGroup = 44442,
    kTextDefaultGroups = 44443,
    kTextNoGroup = 44444,
    kTextClientGroup = 44446,
    kTextClientCheck = 44447,
    kTextClientHint = 44448,
    kTextBadClientList = 44449,
    kTextModes = 44450, // IDS_MODES
    kTextModeLegend = 61447,
    kTextDirectionLegend = 61448,
    kTextZeroTotal = 61449,
};

// The program's own table, built once.
const platform::StringTable &ChargeTexts();

} // namespace charges
