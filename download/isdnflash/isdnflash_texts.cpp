/*
 * Holds the program's German messages and serves them as one table shared by all callers, who look
 * a text up by its id. Callers may append to a text, so its ending matters: the overwrite question
 * has no final newline and the versions added to it bring their own, while the damaged-image text
 * ends in one.
 */
#include "download/isdnflash/isdnflash_texts.h"

namespace isdnflash {

namespace {

// Adjacent literals are joined with nothing between them, so a text split over two lines needs its
// blank or \n inside the quotes. Some line breaks are part of the wording: "unter-\nbrochen"
// carries its hyphen, which must go if the break moves.
constexpr platform::StringResource kTexts[] = {
    {kTextWrongAnswer, "Falsche Antwort der TK-Anlage."},
    {kTextProtocolError, "Protokollfehler"},
    {kTextTimeout, "Timeout. Bitte überprüfen Sie die Verbindungsleitung."},
    {kTextTimeoutCaption, "Timeout"},
    {kTextSuccess, "Übertragung war erfolgreich.\nIhre TK-Anlage wird jetzt neu gestartet.\nDieser Vorgang kann bis zu "
                   "einer Minute dauern."},
    {kTextSuccessCaption, "Ende der Übertragung"},
    {kTextTooManyErrors, "Übertragung wies zuviele Fehler auf. Bitte überprüfen Sie die Verbindungsleitung."},
    {kTextTooManyErrorsCaption, "Zuviele Übertragungsfehler!"},
    {kTextDownloadStarted, "Download wurde gestartet..."},
    {kTextOpenAfterCall, "Bitte öffnen Sie eine Datei nachdem der Anruf angenommen wurde."},
    {kTextFileOpenError, "Fehler beim Öffnen der Datei"},
    {kTextVersionFileError, "Fehler beim Öffnen der Versionsdatei.\nBitte stellen Sie sicher, daß sich Versions- und "
                            "zugehörige\nIntel-Hex-Datei im gleichen Verzeichnis befinden."},
    {kTextIncomplete, "Download war unvollständig."},
    {kTextRetryWrite, "Die Daten konnten nicht oder nur unvollständig geschrieben werden.\nSoll es nochmals versucht "
                      "werden, die Daten zu übertragen?"},
    {kTextVersionCheck, "Versionskontrolle"},
    {kTextOverwrite, "Soll die aktuelle TK-Anlagensoftware überschrieben werden?"},
    {kTextOpenedWaiting, "Datei wurde erfolgreich geöffnet.\nWarte auf Antwort von der TK-Anlage..."},
    {kTextLoading, "Datei wird jetzt geladen..."},
    {kTextConnectionLost, "Die Verbindung wurde ausgelöst oder ist unter-\nbrochen worden. Leiten Sie die Prozedur "
                          "erneut ein."},
    {kTextConnectionLostCaption, "Verbindung ausgelöst"},
    {kTextUnknown, "Unbekannt"},
    {kTextDamagedImage, "Die Motorola-S2-Datei ist beschädigt und wird nicht geladen.\n"},
};

} // namespace

const platform::StringTable &Texts()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const platform::StringTable table(kTexts);
    return table;
}

} // namespace isdnflash
