// The texts of the resource library "Tlangde" (Tarifload), German like the rest of the
// user interface. Tarifload's code adds the ids it uses here.
#include "remote/resources/resource_library.h"

namespace remote {

namespace {

constexpr platform::StringResource kTexts[] = {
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
