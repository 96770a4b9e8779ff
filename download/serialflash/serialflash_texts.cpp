/*
 * Keeps the German wording of the serial download program in one constant array and hands it out
 * as a string table. Callers pass a TextId to the table that Texts() returns, so wording can
 * change here without touching the protocol or the dialog. The ids live in the header; each row
 * pairs one of them with its text.
 */
#include "download/serialflash/serialflash_texts.h"

namespace serialflash {

namespace {

// Line breaks inside a text are part of what the user sees. The damaged-image text ends in one, so
// whatever a caller appends to it begins on a new line. Adjacent literals are joined by the
// language without a separator, hence the space kept before each split in mid-sentence.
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
    {kTextPleaseOpenAFile, "Bitte öffnen Sie eine Datei..."},
    {kTextAppTitle, "ISDN-Telefonanlagen Download"},
    {kTextErasing, "Lösche Anlagendaten, bitte warten..."},
    {kTextPortNotOpened, "Port konnte nicht geöffnet werden.\nEr ist nicht vorhanden oder bereits durch ein anderes "
                         "Gerät geöffnet."},
    {kTextWrongComPort, "Falscher COM-Port"},
    {kTextFileOpenError, "Fehler beim Öffnen der Datei"},
    {kTextVersionFileError, "Fehler beim Öffnen der Versionsdatei.\nBitte stellen Sie sicher, daß sich Versions- und "
                            "zugehörige\nMotorolaS2-Datei im gleichen Verzeichnis befinden."},
    {kTextIncomplete, "Download war unvollständig."},
    {kTextRetryWrite, "Die Daten konnten nicht oder nur unvollständig geschrieben werden.\nSoll es nochmals versucht "
                      "werden, die Daten zu übertragen?"},
    {kTextInitError, "Initialisierungsfehler"},
    {kTextPortInitFails, "Ihre serielle Schnittstelle kann nicht für eine Datenübertragung\ninitialisiert werden."},
    {kTextVersionCheck, "Versionskontrolle"},
    {kTextOverwrite, "Soll die aktuelle TK-Anlagensoftware überschrieben werden?"},
    {kTextLoading, "Datei wird jetzt geladen..."},
    {kTextUnknown, "Unbekannt"},
    {kTextNoPassword, "Es ist kein gültiges Download-Passwort eingerichtet.\nBitte richten Sie es mit "
                      "set-download-password ein; es wird nichts an die TK-Anlage gesendet."},
    {kTextNoPasswordCaption, "Download-Passwort fehlt"},
    {kTextDamagedImage, "Die Motorola-S2-Datei ist beschädigt und wird nicht geladen.\n"},
};

} // namespace

// The table is built at the first call and lives until the program ends, so the returned reference
// can be kept.
const platform::StringTable &Texts()
{
    // A local static is initialised once even when threads race here, and it works during the
    // start-up of other translation units, because kTexts is a compile-time constant.
    static const platform::StringTable table(kTexts);
    return table;
}

} // namespace serialflash
