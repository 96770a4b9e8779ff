/*
 * Holds the configuration program's German texts in a fixed table and hands them out as a string
 * table looked up by resource id.
 */
#include "config/app/pabxcfg_strings.h"

namespace {

// Text 120 is a starting value that CK97nApp overlays with the edition's string. Text 57344 is the
// application name; it also forms part of the registry profile's place, so changing it makes such
// editions look for their settings elsewhere. Equal texts such as 610 and 620 keep separate ids.
constexpr platform::StringResource kTexts[] = {
    {120, "\nNeu\nPabxcfg\nKonfiguration (*.lcr)\n.lcr\nPabxcfg.Dokument\nPabxcfg.Dokument"},
    {57344, "Zelko Voxlin ISDN"},
    {5520, "Anzahl 0000"},
    {590, "Löschen aller internen Rufnummern?"},
    {612, "Modulausbau"},
    {626, "Ausbaustufe"},
    {624, "Wenn Sie mehrere Teilnehmer unter einer Rufnummer erreichen wollen, \r\nfassen Sie diese unter Gruppenbildung zu einem Team zusammen."},
    {625, "Unter Gruppenbildung können Sie mehrere Teilnehmer zu Teams zusammenfassen. \r\nAVA ist hier als Standard-Team zu verstehen."},
    {623, "Konfiguration der S0"},
    {622, "Konfiguration analog"},
    {602, "Externe Rufnummern"},
    {603, "Teilnehmer Intern"},
    {581, "Teambildung"},
    {606, "Anrufzuordnung"},
    {605, "Türfreisprecheinrichtung"},
    {607, "Kalender"},
    {608, "Sperrwerk"},
    {617, "Freiwerk"},
    {618, "Notrufnummern"},
    {621, "Direktruf"},
    {609, "Verbindungsdaten"},
    {610, "Allgemein"},
    {614, "Fernzugang"},
    {615, "Kurzwahl"},
    {619, "Telefonbuch"},
    {620, "Allgemein"},
    {483, "Netzbetreiber"},
    {484, "Ausnahme"},
    {611, "Datenaustausch"},
};

} // namespace

platform::StringTable PabxcfgStrings() { return platform::StringTable(kTexts); }
