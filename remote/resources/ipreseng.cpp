// The texts of the resource library "IPresEng" (Isdnport), German like the rest of the
// user interface: the set-up failures (4, 5, 6), the general text 0xFFF0 for a value
// without one of its own, and one text per CAPI info value, whose id is the value.
#include "remote/resources/resource_library.h"

namespace remote {
namespace {

// The ids are not in ascending order: 0xFFF0 stands before 0x0001, so a binary search over this
// table would miss entries. Each id occurs once, though several share a text, such as 0x1009 and
// 0x1109, because the same condition can be reported at registration and during message exchange.
// For the 0x34xx values the low byte is the ISDN cause with its top bit set: 0x3491 gives 0x91,
// less 0x80 is 0x11, cause 17, a busy subscriber. The text of 0x0004 ends in a colon and a blank,
// leaving room for a detail after it.
constexpr platform::StringResource kTexts[] = {
    {0x0004, "Die CAPI-Bibliothek kann nicht geladen werden: "},
    {0x0005, "CAPI ist nicht installiert."},
    {0x0006, "Der CAPI-Abfrage-Thread kann nicht gestartet werden."},
    {0xFFF0, "Unbekannter CAPI-Fehler"},
    {0x0001, "NCPI wird nicht unterstützt"},
    {0x0002, "Flags werden nicht unterstützt"},
    {0x0003, "Alert bereits gesendet"},
    {0x1001, "Zu viele Anwendungen"},
    {0x1002, "Logische Blockgröße zu klein"},
    {0x1003, "Puffer größer als 64 KByte"},
    {0x1004, "Nachrichtenpuffer zu klein"},
    {0x1005, "Zu viele logische Verbindungen angefordert"},
    {0x1007, "Die Nachricht konnte nicht angenommen werden (Betriebsmittel belegt)"},
    {0x1008, "Betriebssystemfehler bei der Anmeldung"},
    {0x1009, "CAPI ist nicht installiert"},
    {0x100A, "Die externe Ausrüstung wird nicht unterstützt"},
    {0x100B, "Nur externe Ausrüstung wird unterstützt"},
    {0x1101, "Ungültige Anwendungskennung"},
    {0x1102, "Ungültiger Befehl oder ungültige Nachrichtenlänge"},
    {0x1103, "Nachrichtenwarteschlange voll"},
    {0x1104, "Nachrichtenwarteschlange leer"},
    {0x1105, "Nachrichten gingen verloren"},
    {0x1106, "Unbekannte Abmeldung"},
    {0x1107, "Der Treiber ist belegt"},
    {0x1108, "Betriebssystemfehler"},
    {0x1109, "CAPI ist nicht installiert"},
    {0x110A, "Die externe Ausrüstung wird nicht unterstützt"},
    {0x110B, "Nur externe Ausrüstung wird unterstützt"},
    {0x2001, "Nachricht im jetzigen Zustand nicht erlaubt"},
    {0x2002, "Ungültiger Controller, PLCI oder NCCI"},
    {0x2003, "Keine PLCI frei"},
    {0x2004, "Keine NCCI frei"},
    {0x2005, "Keine LISTEN-Betriebsmittel frei"},
    {0x2006, "Keine FAX-Betriebsmittel frei"},
    {0x2007, "Ungültiger Nachrichtenparameter"},
    {0x2008, "Keine Verbindungsbetriebsmittel frei"},
    {0x3001, "B1-Protokoll wird nicht unterstützt"},
    {0x3002, "B2-Protokoll wird nicht unterstützt"},
    {0x3003, "B3-Protokoll wird nicht unterstützt"},
    {0x3004, "B1-Protokollparameter werden nicht unterstützt"},
    {0x3005, "B2-Protokollparameter werden nicht unterstützt"},
    {0x3006, "B3-Protokollparameter werden nicht unterstützt"},
    {0x3007, "Die B-Protokollkombination wird nicht unterstützt"},
    {0x3008, "NCPI wird nicht unterstützt"},
    {0x3009, "Unbekannter CIP-Wert"},
    {0x300A, "Flags werden nicht unterstützt"},
    {0x300B, "Facility wird nicht unterstützt"},
    {0x300C, "Die Datenlänge wird vom jetzigen Protokoll nicht unterstützt"},
    {0x300D, "Rücksetzen wird vom jetzigen Protokoll nicht unterstützt"},
    {0x3301, "Schicht-1-Fehler: Verbindung abgewiesen oder nicht aufgebaut"},
    {0x3302, "Schicht-2-Fehler"},
    {0x3303, "Schicht-3-Fehler"},
    {0x3304, "Ein anderes Programm hat den Ruf angenommen"},
    {0x3490, "Normale Auslösung"},
    {0x3491, "Teilnehmer besetzt"},
    {0x3492, "Keine Antwort des Teilnehmers"},
    {0x3493, "Teilnehmer meldet sich nicht"},
    {0x3495, "Ruf abgewiesen"},
    {0x3496, "Rufnummer geändert"},
    {0x349B, "Ziel nicht erreichbar"},
    {0x349C, "Ungültiges Rufnummernformat"},
    {0x349F, "Normal, unbestimmt"},
    {0x34A2, "Kein Kanal frei"},
    {0x34A6, "Netz außer Betrieb"},
    {0x34A9, "Vorübergehender Fehler"},
    {0x34AC, "Der angeforderte Kanal ist nicht frei"},
    {0x34D8, "Inkompatibles Ziel"},
};

} // namespace

// The table has internal linkage, so other source files reach it through this function.
// LoadResourceLibrary does so by way of the function pointer in its list of libraries, which is
// why the signature has to match that of the other tables' functions.
std::span<const platform::StringResource> IPresEngTexts()
{
    // The span takes its length from the array, so an added entry needs no count to be kept in
    // step. It refers to static storage and copies nothing, and therefore stays valid for the
    // whole run of the program.
    return kTexts;
}

} // namespace remote
