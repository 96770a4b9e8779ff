#pragma once
// The ids of the document's texts in Tarifload's resource library "Tlangde".

#include "platform/strings.h"

namespace lcr {

enum TlangdeText : unsigned {
    kTextTakingLcrData = 2103,         // status bar while LCR data is taken over
    kTextTableRefused = 2106,          // an LCR table image that cannot be used
    kTextReplaceChargeBlock = 2109,    // custom provider over a provider of the table
    kTextReplaceCustomProvider = 2110, // custom provider with a code already used
    kTextNotADocument = 2111,          // a document file that cannot be read
};

// The "Tlangde" table, for documents made without a table of the program's.
const platform::StringTable &TlangdeTable();

} // namespace lcr
