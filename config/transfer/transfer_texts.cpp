/*
 * Turns a job and a layer state into a text in two steps: StatusTextId picks an id from a table
 * indexed by job, and TransferText looks up the string for it. The steps are separate so that
 * callers can keep the id and fetch the text when it is shown.
 */
#include "config/transfer/transfer_texts.h"

#include <array>
#include <map>

namespace config::transfer {

namespace {

struct JobTexts {
    int running;
    int error;
    int rejected; // the running text for the jobs that do not tell a rejection apart
};

// The row index is the job number, so rows must not be reordered. The ids do not rise evenly: job
// 7 starts at 564 and job 8 at 562.
constexpr std::array<JobTexts, 12> kJobTexts{{
    {540, 541, 542},
    {550, 551, 550},
    {552, 553, 542},
    {554, 555, 554},
    {556, 557, 556},
    {558, 559, 558},
    {560, 561, 560},
    {564, 565, 564},
    {562, 563, 566},
    {567, 568, 567},
    {569, 570, 569},
    {571, 572, 573},
}};

// The map is built on the first call and then shared; later calls return the same object.
const std::map<int, std::string> &Texts() {
    static const std::map<int, std::string> texts{
        {540, "Ändere Zugangs PIN, bitte warten."},
        {541, "Fehler beim Ändern des Zugangs PIN!"},
        {542, "Fehler, Zugangs PIN ungültig!"},
        {550, "Lese Konfiguration, bitte warten."},
        {551, "Fehler beim Lesen der Konfiguration!"},
        {552, "Sende Konfiguration, bitte warten."},
        {553, "Fehler beim Senden der Konfiguration!"},
        {554, "Lese Kurzwahl, bitte warten."},
        {555, "Fehler beim Lesen der Kurzwahl!"},
        {556, "Sende Kurzwahl, bitte warten."},
        {557, "Fehler beim Senden der Kurzwahl!"},
        {558, "Lese Call by Call Daten, bitte warten."},
        {559, "Fehler beim Lesen der Call by Call Daten!"},
        {560, "Sende Call by Call Daten, bitte warten!"},
        {561, "Fehler beim Senden der Call by Call Daten!"},
        {562, "Sende Anrufweiterschaltung, bitte warten."},
        {563, "Fehler beim Senden der Anrufweiterschaltung!"},
        {564, "Lese Rufnummern, bitte warten."},
        {565, "Fehler beim Lesen der Rufnummern!"},
        {566, "Anrufweiterschaltung wurde abgewiesen!"},
        {567, "Lese Telefonbuch Daten, bitte warten."},
        {568, "Fehler beim Lesen der Telefonbuch Daten!"},
        {569, "Sende Telefonbuch Daten, bitte warten."},
        {570, "Fehler beim Senden der Telefonbuch Daten!"},
        {571, "Sende Display Texte, bitte warten!"},
        {572, "Fehler beim Senden der Display Texte!"},
        {573, "Ladbare Display Texte werden nicht unterstützt!"},
        {578, "Verbindung zur Tk-Anlage konnte nicht aufgebaut werden!"},
        {591, "Daten senden?"},
        {592, "Daten auslesen?"},
    };
    return texts;
}

} // namespace

int StatusTextId(std::uint32_t job, bool openFailed, std::uint32_t state) {
    // This test comes first because the job indexes the table below; a failed open wins over
    // whatever state is passed.
    if (openFailed || job >= kJobTexts.size())
        return kTextOpenFailed;
    const JobTexts &t = kJobTexts[job];
    if (state == 0)
        return t.error;
    // Job 8 gives 566, a text of its own, while job 1 gives 550, the same as when running.
    if (state == 0xFFFF)
        return t.rejected;
    return t.running;
}

std::string TransferText(int id) {
    // Looking up with find leaves the map unchanged for an unknown id. Id 580, the pattern's, is
    // not in the map and so yields an empty string.
    auto it = Texts().find(id);
    return it == Texts().end() ? std::string() : it->second;
}

} // namespace config::transfer
