// The texts of the resource library "Tlangde" (Tarifload), German like the rest of the
// user interface. Tarifload's code adds the ids it uses here.
#include "remote/resources/resource_library.h"

namespace remote {

namespace {

constexpr platform::StringResource kTexts[] = {
    // The provider, region, fixed-number and charge pages and the custom provider dialog.
    {200, "Provider"},
    {201, "Vorwahl"},
    {202, "Info 1"},
    {203, "Info 2"},
    {204, "Info 3"},
    {205, "Voreingestellt"},
    {206, "Option"},
    {220, "ja"},
    {221, "nein"},
    {230, "ja"},
    {231, "nein"},
    {240, "aus"},
    {241, "ein"},
    {300, "Uhrzeit"},
    {301, "Nahzone"},
    {302, "Regionalzone"},
    {303, "Fernzone"},
    {304, "Mobilfunk"},
    {305, "Zone 5"},
    {306, "Zone 6"},
    {307, "Zone 7"},
    {308, "Ausland 1"},
    {309, "Ausland 2"},
    {310, "Ausland 3"},
    {311, "Ausland 4"},
    {312, "Ausland 5"},
    {313, "Ausland 6"},
    {314, "Ausland 7"},
    {315, "Ausland 8"},
    {316, "Ausland 9"},
    {317, "Ausland 10"},
    {400, "Ort"},
    {401, "Vorwahl"},
    {402, "Zone"},
    {500, "Rufnummer"},
    {501, "Beschreibung"},
    {502, "Gebühr 1"},
    {503, "Gebühr 2"},
    {504, "Gebühr 3"},
    {505, "Gebühr 4"},
    {1000, "Es sind jetzt mehr als 8 Provider ausgewählt.\n"
           "Die TK-Anlage kann dann nicht alle Gebühren aufnehmen."},
    {1009, "Es können keine weiteren Provider ausgewählt werden."},
    {59143, "Zu viele Provider"},
    {59144, "Provider"},
    // The phone set interfaces: the default interface word (the computer-telephony link) and
    // the transfer dialogs.
    {2001, "512"},
    {2100, "LCR-Daten an die TK-Anlage senden"},
    {2101, "LCR-Daten aus der TK-Anlage lesen"},
    {2102, "Fehler bei der Übertragung"},
    {2104, "Warte auf die TK-Anlage..."},
    {2105, "Die TK-Anlage holt die LCR-Tabelle vom LCR-Server..."},
    {2107, "Die Verbindung zur TK-Anlage kann nicht geöffnet werden."},
    // The program shell: the document template (title, file type), the tree, the feature word
    // (the low byte: the most providers selected at once, 10; the computer-telephony link 0x200
    // and the service library 0x400).
    {128, "Tarifload\nLCR\nLCR-Dokument\nLCR-Dokumente (*.lcr)\n.lcr\nTarifload.Document\nLCR-Dokument"},
    {149, "Basiseinstellungen"},
    {150, "LCR-Einstellungen"},
    {151, "Providerauswahl"},
    {154, "Datenübertragung"},
    {155, "LCR-Daten"},
    {156, "Provider"},
    {157, "Gebühren werktags"},
    {158, "Gebühren am Wochenende"},
    {159, "Regionen"},
    {160, "Festnummern"},
    {2002, "1546"},
    // The download from the LCR data server: the equipment's name in the request, the steps.
    {1001, "TKA-LCR"},
    {1002, "Der LCR-Server wird angerufen: "},
    {1003, "Verbunden, der Datenkanal wird geöffnet..."},
    {1004, "Die Anfrage wird gesendet..."},
    {1005, "Die LCR-Daten werden empfangen..."},
    {1006, "Der LCR-Server kann nicht angerufen werden."},
    {1007, "Der LCR-Server antwortet nicht."},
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
