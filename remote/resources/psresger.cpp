// The texts of the resource library "PSresGer" (Pabxsvc), German like the rest of the
// user interface. Pabxsvc's code adds the ids it uses here.
#include "remote/resources/resource_library.h"

namespace remote {

namespace {
// The state list's texts of the connection and service layers.
constexpr platform::StringResource kTexts[] = {
    {3, "Verbindung"},
    {10, "abgehend"},
    {11, "ankommend"},
    {100, "Verbindungsaufbau"},
    {101, "Verbindung getrennt: "},
    {110, "Transportverbindung wird aufgebaut"},
    {112, "Transportverbindung: keine Antwort"},
    {113, "Unbekannter Block empfangen"},
    {120, "Sitzung aufgebaut"},
    {122, "Verbindung wird in %d s getrennt"},
    {150, "Verbindungsaufbau fehlgeschlagen"},
    {151, "Warten auf Verbindung"},
    {152, "Anwendung gestartet"},
    {153, "Anwendung benachrichtigt"},
    {154, "Dienst wird beendet"},
    {155, "Dienst beendet: "},
    {156, "Gemeinsamer Speicher nicht verfügbar"},
    {157, "Anwendung antwortet nicht"},
    {158, "Keine Antwort auf die Anmeldung"},
    {159, "Keine Antwort auf die Abmeldung"},
    {160, "Anmeldung"},
    {161, "Abmeldung"},
    {162, "Angemeldet"},
    {163, "Verbunden"},
};
} // namespace

std::span<const platform::StringResource> PSresGerTexts()
{
    return kTexts;
}

} // namespace remote
