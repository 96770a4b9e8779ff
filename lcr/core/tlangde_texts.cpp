#include "lcr/core/tlangde_texts.h"

namespace lcr {

namespace {

constexpr platform::StringResource kDocumentTexts[] = {
    {kTextTakingLcrData, "LCR-Daten werden übernommen..."},
    {kTextTableRefused, "Die LCR-Tabelle ist fehlerhaft und kann nicht verwendet werden."},
    {kTextReplaceChargeBlock,
     "Für diesen Provider enthält die LCR-Tabelle bereits Gebühren.\n"
     "Sollen sie durch die eigenen Gebühren ersetzt werden?"},
    {kTextReplaceCustomProvider,
     "Es gibt bereits einen eigenen Provider mit dieser Vorwahl.\n"
     "Sollen seine Daten ersetzt werden?"},
    {kTextNotADocument, "Die Datei ist kein gültiges LCR-Dokument."},
};

} // namespace

std::span<const platform::StringResource> TlangdeDocumentTexts() { return kDocumentTexts; }

const platform::StringTable &TlangdeDocumentTable() {
    static const platform::StringTable table(kDocumentTexts);
    return table;
}

} // namespace lcr
