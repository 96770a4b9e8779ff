/*
 * Holds one constant set of texts for each language and maps a locale name to one of them. German
 * and English are written out in full; French, Dutch and Spanish are copies of the English set
 * with three messages replaced. languageOfLocale gives the Language that textsFor turns into a
 * reference to one of these sets, and what is not recognised ends in English. The sets live as
 * long as the library is loaded, so callers may keep the reference.
 */
#include "link/linkcfg/linkcfg_texts.h"

namespace linkcfg {

namespace {

// "\\n" is what the tables hold: a backslash and an n, shown as they are.
const LinkCfgTexts kGerman{
    "Die Vemu Konfiguration wird gerade von einem anderen Programm benutzt. ",
    "Vemu Konfiguration",
    "Fehler ! Eine erforderliche Programmkomponente kann nicht gefunden werden.\\nInstallieren Sie die Software erneut !",
    "Die Einstellungen konnten nicht gespeichert werden.",
    "Anschlußkonfiguration",
    "Anschlußkonfiguration",
    "Anschluß :",
    "OK",
    "Abbrechen",
    "Zelko Voxlin ISDN Tk-Anlagen",
    "Vemu Layer II Konfiguration",
};

// Both full sets are filled by position, so their strings must stay in the order of the
// LinkCfgTexts fields. This set must also stay above the three derived ones, since objects in one
// source file are initialised from top to bottom and those copy from it.
const LinkCfgTexts kEnglish{
    "The Vemu Konfiguration is in use by another Programm.\\nTry again later. ",
    "Vemu Configuration",
    "Error ! A required Softwarecomponent is missing.\\nPlease reinstall the Software package  !",
    "The settings could not be saved.",
    "Vemu Configuration",
    "Vemu Configuration",
    "Connection :",
    "OK",
    "Cancel",
    "Zelko Voxlin ISDN PBX",
    "Vemu Layer II Configuration",
};

// Replaces the first three fields in their declared order: in use, caption, component missing. The
// rest, saveFailed included, stays as in the base.
LinkCfgTexts withStrings(const LinkCfgTexts &base, std::string one, std::string two, std::string three)
{
    LinkCfgTexts t = base;
    t.inUseElsewhere = std::move(one);
    t.caption = std::move(two);
    t.componentMissing = std::move(three);
    return t;
}

// The dialog itself exists in German and English only; the other languages have
// their own message texts over the English dialog.
const LinkCfgTexts kFrench = withStrings(kEnglish, "Configuration Vemu ne peut être lancé qu'une fois",
                                         "Configuration Vemu", kEnglish.componentMissing);
// Only the caption differs from the English set.
const LinkCfgTexts kDutch = withStrings(kEnglish, kEnglish.inUseElsewhere, "Vemu Layer II configuratie",
                                        kEnglish.componentMissing);
// Replaces all three messages, and still shows the English saveFailed text.
const LinkCfgTexts kSpanish = withStrings(
    kEnglish, "La configuración del enlace CTI está siendo utilizado por otro programa.",
    "Configuración del enlace CTI",
    "! Error ! No se puede encontrar un componente de software que se necesita.\\n! Vuelva a instalar el software !");

} // namespace

// Matches a two-letter, lower-case language code that stands alone or is followed by a separator.
// For "nl_BE" the code is "nl" and the third character '_' passes, giving Dutch; "dev" has 'v'
// there and gives English, though it starts with "de".
Language languageOfLocale(std::string_view localeName)
{
    // A name shorter than two characters is no problem: substr cuts "C" to "C" and an empty name
    // to an empty code, and both fall through to English.
    const std::string_view code = localeName.substr(0, 2);
    if (localeName.size() > 2 && localeName[2] != '_' && localeName[2] != '-' && localeName[2] != '.' &&
        localeName[2] != '@')
        return Language::English;
    if (code == "de")
        return Language::German;
    if (code == "fr")
        return Language::French;
    if (code == "nl")
        return Language::Dutch;
    if (code == "es")
        return Language::Spanish;
    return Language::English;
}

// The switch has no default, so compilers can warn when a new Language is not handled; the return
// below it serves English and values outside the enumeration.
const LinkCfgTexts &textsFor(Language language)
{
    switch (language) {
    case Language::German: return kGerman;
    case Language::French: return kFrench;
    case Language::Dutch: return kDutch;
    case Language::Spanish: return kSpanish;
    case Language::English: break;
    }
    return kEnglish;
}

} // namespace linkcfg
