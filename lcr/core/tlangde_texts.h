#pragma once
// Tarifload's texts from its resource library "Tlangde", id to text (UTF-8).

#include <span>

#include "platform/strings.h"

namespace lcr {

enum TlangdeText : unsigned {
    kTextTakingLcrData = 2103,        // status bar while LCR data is taken over
    kTextTableRefused = 2106,         // an LCR table image that cannot be used
    kTextReplaceChargeBlock = 2109,   // custom provider over a provider of the table
    kTextReplaceCustomProvider = 2110, // custom provider with a code already used
    kTextNotADocument = 2111,         // a document file that cannot be read
};

// The entries of the document and the table image.
std::span<const platform::StringResource> TlangdeDocumentTexts();

// A table of those entries, for documents made without one.
const platform::StringTable &TlangdeDocumentTable();

} // namespace lcr
