/*
 * Keeps the program's user-visible texts in one compile-time array of id and text pairs and hands
 * them out through a single lookup table. The id is what ties a text to the code that asks for it,
 * and the header gives names to only some of the ids, so a row without a named constant is still
 * part of the table. Nothing is formatted here: rows containing %d or %s are patterns whose
 * placeholders must keep their number, type and order when a text is reworded.
 */
#include "charges/records/charge_strings.h"

namespace charges {

namespace {

// The column titles in 44426 and 44427 follow the bit order of the presence flags, bit 8 + index:
// Dauer has index 3, and bit 11 is 0x800, kPresentDuration. Adding, dropping or swapping a title
// breaks that match. The modes in 44450 and their legend in 61447 list the same ten codes in the
// same order, so they change together. The labels 44438 to 44440 are padded to twelve characters
// each, which aligns what follows them in fixed-width text. Ids ascend but leave gaps, for example
// at 44432.
constexpr platform::StringResource kChargeTexts[] = {
    {44401, "0,12 DM"},
    {44402, "Fehler"},
    {44403, "Information"},
    {44404, "Fehler! Eine erforderliche Programmkomponente kann nicht gefunden werden.\nInstallieren Sie die Software "
            "erneut !"},
    {44405, "Die Eingabe für die Gebühreneinheit ist fehlerhaft.\nBeispiele für korrekte Eingaben:\n  0,12 DM\n  "
            "0,121 DM\n  £0.05\n  L. 100"},
    {44406, "Unbenannt"},
    {44407, "Fehler beim Speichern der Datei '%s'."},
    {44408, "Fehler beim Öffnen der Datei '%s'."},
    {44409, "Die Gebührendatensätze wurden noch nicht gespeichert.\nJetzt speichern?"},
    {44410, "Es ist ein Filter eingeschaltet, der bewirkt, daß nicht alle Gebührendatensätze gespeichert werden.\nSoll "
            "der Filter vor dem Speichern ausgeschaltet werden?"},
    {44411, "Textdateien (*.txt)"},
    {44412, "Ungültige Datumsangabe."},
    {44413, "Ungültige Zeitangabe."},
    {44414, "Ungültiger Datums-/Zeitbereich"},
    {44415, "Die eingegebene Teilnehmer-Auswahl ist fehlerhaft."},
    {44416, "Die eingegebene MSN-Auswahl ist fehlerhaft."},
    {44417, "Die eingegebene Nummernliste ist fehlerhaft (oder leer).\nBeispiele für korrekte Eingaben:\n  0180,0190\n  "
            "-123\n  0,-0130"},
    {44418, "Die beiden eingegebenen Wörter sind nicht identisch."},
    {44419, "Falsches Paßwort."},
    {44420, "<%d weitere Datensätze vorhanden - Darstellung unter dieser Windows-Version nicht möglich>"},
    {44421, "Diese Datei enthält zu viele Datensätze. Es können nicht alle angezeigt werden. Die Anzahl der "
            "anzuzeigenden Datensätze sollte durch einen Filter oder durch Zusammenfassen begrenzt werden."},
    {44422, "<keine Gebührendatensätze vorhanden>"},
    {44423, "<keine darzustellenden Gebührendatensätze (Abhilfe: Filter ausschalten)>"},
    {44424, "Die Datei ist zu lang."},
    {44425, "- Seite %d / %d -"},
    {44426, "Anzahl,Datum,Zeit,Dauer,Tln.,Name,MSN,Richtung,Art,Mandant,Rufnummer,Gruppe,Einheiten,Gebühren,Euro"},
    {44427, "Anz.,Datum,Zeit,Dauer,Tln.,Name,MSN,Ri.,Art,Mand.,Rufnummer,Gruppe,Einh.,Gebühren,Euro"},
    {44428, "Teilnehmer"},
    {44429, "Gebührendatensätze"},
    {44430, "Einheit(en)"},
    {44431, "Es wurden noch nicht alle Datensätze ausgelesen.\nSoll die Datenübertragung wirklich beendet werden?"},
    {44433, "Es ist/sind %d Datensatz/-sätze durch Überlauf des Datensatzspeichers in der TK-Anlage verlorengegangen."},
    {44434, "Es sind keine Datensätze in der TK-Anlage gespeichert."},
    {44435, "Fehler bei der Datenübertragung."},
    {44436, "Die TK-Anlage hat nicht in der geforderten Zeit geantwortet."},
    {44437, "Die TK-Anlage verwendet ein inkompatibles Datensatzformat."},
    {44438, "Teilnehmer: "},
    {44439, "MSN:        "},
    {44440, "Zeitraum:   "},
    {44441, "Es muß mindestens eine auszudruckende Information aktiviert sein."},
    {44442, "Insgesamt"},
    {44443, "00 (International)\n0 (National)\n... (Ort)"},
    {44444, "Keine Gruppe"},
    {44445, "Dies löscht alle Änderungen an der Gruppenzuordnung.\nFortfahren?"},
    {44446, "&Mandantennummer"},
    {44447, "Nur diese Mandantennummern&:"},
    {44448, "z. B.: 123, 234442, -5"},
    {44449, "Die eingegebene Mandantenliste ist fehlerhaft (oder leer).\nBeispiele für korrekte Eingaben:\n  123\n  "
            "234442\n  -5"},
    {44450, "AUB,AVB,RVB,UUG,UUN,UBA,WA,RUL,RUX,KVB"},
    {44451, "Die Anlage unterstützt keine Summenzähler für einzelne Teilnehmer. Stattdessen werden die "
            "Gebührendatensätze ausgelesen."},
    {44452, "Die Verbindung läßt sich nicht öffnen.\nÜberprüfen Sie die Anschlußkonfiguration und versuchen sie es "
            "erneut!"},
    {61447, "AUB: unbekannter Verbindungsaufbau\nAVB: normale Verbindung\nRVB: Rückfrageverbindung\nUUG: Umlegen "
            "(übergeben)\nUUN: Umlegen (übernehmen)\nUBA: Sonderumlegung\nWA: Wiederanruf\nRUL: Rufumleitung\nRUX: "
            "externe Rufumleitung\nKVB: kommende Verbindung"},
    {61448, "G1: gehend über Leitung 1\nG11: gehend über Leitung 1, MSN 1\nK1: kommend über Leitung 1\nK11: kommend "
            "über Leitung 1, MSN 1"},
    {61449, "0"},
};

} // namespace

const platform::StringTable &ChargeTexts() {
    // Being a function-local static, the table is built on the first call, so it can be used even
    // while other static objects are still being initialised, and concurrent first calls build it
    // just once. Callers may keep the reference until static destruction at program end.
    static const platform::StringTable table(kChargeTexts);
    return table;
}

} // namespace charges
