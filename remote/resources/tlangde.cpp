// The texts of the resource library "Tlangde" (Tarifload), German like the rest of the
// user interface. Tarifload's code adds the ids it uses here.
#include "remote/resources/resource_library.h"

namespace remote {

namespace {

constexpr platform::StringResource kTexts[] = {
    // The phone set interfaces: the default interface word (the computer-telephony link) and
    // the transfer dialogs.
    {2001, "512"},
    {2100, "LCR-Daten an die TK-Anlage senden"},
    {2101, "LCR-Daten aus der TK-Anlage lesen"},
    {2102, "Fehler bei der Übertragung"},
    {2104, "Warte auf die TK-Anlage..."},
    {2105, "Die TK-Anlage holt die LCR-Tabelle vom LCR-Server..."},
    {2107, "Die Verbindung zur TK-Anlage kann nicht geöffnet werden."},
    // The LCR document and its table image.
    {2103, "LCR-Daten werden übernommen..."},
    {2106, "Die LCR-Tabelle ist fehlerhaft und kann nicht verwendet werden."},
    {2109, "Für diesen Provider enthält die LCR-Tabelle bereits Gebühren.\n"
           "Sollen sie durch die eigenen Gebühren ersetzt werden?"},
    {2110, "Es gibt bereits einen eigenen Provider mit dieser Vorwahl.\n"
           "Sollen seine Daten ersetzt werden?"},
    {2111, "Die Datei ist kein gültiges LCR-Dokument."},
};

} // namespace

std::span<const platform::StringResource> TlangdeTexts()
{
    return kTexts;
}

} // namespace remote
