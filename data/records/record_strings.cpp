/*
 * Keeps the German texts of the record columns in one constant table and hands them out in two
 * forms. RecordStringResources() exposes the UTF-8 entries themselves, while Res() looks a text up
 * by id, converts it on first use and serves it from a cache afterwards. The cache is shared by
 * all callers and guarded by a mutex.
 */
#include "data/records/record_strings.h"

#include <map>
#include <mutex>

#include "platform/strings.h"

namespace records {

namespace {

// Equal texts appear under several ids, such as 226 and 280, because callers choose by id. Some
// code computes ids: CData_SignalOut adds its variant to 327, so 328 to 333 must stay together and
// in order.
constexpr platform::StringResource kTexts[] = {
    // ports and external numbers
    {220, "Basis"}, {221, "Modul"}, {222, "a/b"}, {223, "S0"}, {224, "Extern"},
    {225, "Intern"}, {226, "Mehrgeräteanschluß"}, {227, "Anlagenanschluß"},
    {228, "(variabel)"}, {229, "Erweiterter S0-Bus Intern"}, {230, "S0-Bus Intern"},
    {231, "(fest)"}, {240, "Nicht in Betrieb"}, {241, "Telefon"}, {242, "Telefax Gruppe 3"},
    {243, "Anrufbeantworter"}, {244, "Modem"}, {245, "Kombigerät"}, {246, "MoH Eingang"},
    {247, "TFE (123D12)"}, {248, "TFE (4-Draht)"}, {249, "TFE (Zelko)"},
    {251, "TFE (Doorline)"}, {252, "Ansagegerät"}, {253, "Voice Mail System"}, {254, "TFE"},
    {255, "Aktiv"}, {260, "Anschluß"}, {261, "Extern / Intern"}, {262, "Typ"}, {271, "MSN"},
    {272, "Durchwahl"}, {273, "Tln"}, {280, "Mehrgeräteanschluß"}, {281, "Anlagenanschluß"},
    {282, "AVA"}, {283, "Team"}, {284, "Intern"}, {290, "Uneingeschränkt"}, {291, "Inland"},
    {292, "Ort"}, {293, "Kommend"}, {294, "Intern"}, {300, "Extern Anschluß"}, {301, "Typ"},
    {302, "Rufnummer"}, {303, "Zuordnung"},
    // internal subscribers and teams
    {310, "Intern Teilnehmer"}, {311, "Typ"}, {312, "RNr."}, {313, "Gruppe"},
    {314, "Amtsberechtigung"}, {340, "AVA"}, {341, "Fernsprechen"}, {342, "Datenübertragung"},
    {343, "Fax Gruppe 2/3"}, {344, "Fax Gruppe 4"}, {345, "TFE"}, {346, "Klingel"},
    {347, "Team"}, {348, "Tag"}, {349, "Nacht"}, {350, "Keiner"}, {351, "Kalender"},
    {352, "Ja"}, {353, "Nein"}, {354, "Intern"}, {355, "Extern"}, {356, "(Standard-Team)"},
    {360, "AVA/Team"}, {361, "Zuordnung"}, {362, "Aktiv"}, {363, "Kal."}, {380, "TFE"},
    {381, "Zuordnung"}, {382, "Aktiv"},
    // signal contacts and calendar
    {320, "Melderuf"}, {321, "Ja"}, {322, "Nein"}, {323, "Intern"}, {324, "Extern"},
    {325, "Schaltkontakt"}, {326, "Ja"}, {327, "Nein"}, {328, "Ein-/Ausschalter (Taster)"},
    {329, "Meldeausgang"}, {330, "Ansageplatz"}, {331, "Intern"}, {332, "Extern"},
    {333, "Türfreisprecheinrichtung"}, {450, "Kalender / Tag"}, {453, "Schaltpunkte"},
    {454, "Tag"}, {455, "Nacht"}, {456, "Inaktiv"}, {460, "Kalender"}, {461, "Montag"},
    {462, "Dienstag"}, {463, "Mittwoch"}, {464, "Donnerstag"}, {465, "Freitag"},
    {466, "Sonnabend"}, {467, "Sonntag"},
    // numbers and directories
    {402, "Nr."}, {403, "Display Text"}, {404, "Länge"}, {420, "Nr."}, {421, "Rufnummer"},
    {422, "Anmerkung"}, {430, "Nr."}, {431, "Name"}, {432, "Rufnummer"}, {468, "Nr."},
    {469, "Rufnummer"}, {470, "Sperrnummer"}, {471, "Freinummer"}, {472, "Notrufnummer"},
    {493, "Nr."}, {494, "Aktiv"}, {495, "RNr."}, {496, "Zielrufnummer"},
    // LCR and charge defaults
    {480, "Nr."}, {481, "Rufnummer"}, {483, "Netzbetreiber"}, {484, "Ausnahme"},
    {490, "12"}, {491, "1/100"}, {492, " DM"},
};

} // namespace

// The span points at constant data with static lifetime, so it can be kept without a copy.
std::span<const platform::StringResource> RecordStringResources()
{
    return kTexts;
}

const std::string &Res(int id)
{
    // Built on the first call; C++ makes this initialisation happen once even when threads arrive
    // together.
    static const platform::StringTable table(kTexts);
    // Each text is converted to Windows-1252 once and kept for the program's run.
    static std::mutex lock;
    // A map keeps its elements in place when others are added.
    static std::map<int, std::string> bytes;
    // Held over both lookup and insertion, so two threads cannot change the map at once.
    std::lock_guard<std::mutex> guard(lock);
    auto it = bytes.find(id);
    // The result is stored whatever it is, so an id without a text asks the table only once as
    // well.
    if (it == bytes.end())
        it = bytes.emplace(id, table.bytes(static_cast<unsigned>(id))).first;
    // The reference outlives the lock: entries are not erased or changed after insertion.
    return it->second;
}

} // namespace records
