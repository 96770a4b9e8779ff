// The texts of the resource library "RSresGer" (Remotesvc), German like the rest of the
// user interface.
#include "remote/resources/resource_library.h"

namespace remote {
namespace {

// Ids have gaps, so a position in the table is not an id. The two literals of 20 join into one
// text, which needs the blank at the end of the first. In 21, %s takes the library's name and must
// remain the single placeholder.
constexpr platform::StringResource kTexts[] = {
    {1, "Fernwartungsdienst"},
    {2, "Fernwartungsdienst: bereit"},
    {3, "Fernwartungsdienst: ankommender Ruf"},
    {4, "Fernwartungsdienst: verbunden"},
    {5, "CAPI kann nicht eingerichtet werden. Der Fernwartungsdienst wird beendet."},
    {6, "Ankommende Rufe können auf einem Controller nicht angenommen werden."},
    {8, "Info über Fernwartungsdienst..."},
    {9, "Fernwartungsdienst"},
    {10, "Dienst"},
    {11, "Dienstkennung"},
    {12, "Anrufer nach dem Dienst fragen"},
    {13, "ankommend"},
    {15, "ISDN"},
    {16, "Status"},
    {20, "Es sind noch Programme angemeldet oder Verbindungen gesperrt. Soll der Fernwartungsdienst "
         "trotzdem beendet werden?"},
    {21, "Die Dienstbibliothek %s kann nicht geöffnet werden."},
    {30, "Dienst"},
    {31, "Programm"},
    {32, "Rufnummer"},
    {33, "Richtung"},
    {34, "Zustand"},
    {40, "Dienst wird erfragt"},
    {41, "Keine Antwort der Anlage"},
    {42, "Ungültige Antwort der Anlage"},
};

} // namespace

// Gives other source files access to the table, whose own name is local to this one.
std::span<const platform::StringResource> RSresGerTexts()
{
    // Refers to static storage, so the span never dangles.
    return kTexts;
}

} // namespace remote
