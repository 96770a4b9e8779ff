#pragma once
// The texts of the link configuration library in the languages it carries, picked by
// the user's locale (German, English, French, Dutch, Spanish; English otherwise).

#include <string>
#include <string_view>

namespace linkcfg {

enum class Language { German, English, French, Dutch, Spanish };

// From a locale name as the system gives it: "de_DE.UTF-8", "nl_BE", "es", "C", ...
Language languageOfLocale(std::string_view localeName);

struct LinkCfgTexts {
    // The string table.
    std::string inUseElsewhere;     // 1
    std::string caption;            // 2
    std::string componentMissing;   // 3
    std::string saveFailed;         // shown when the settings cannot be written
    // Dialog 101.
    std::string dialogCaption;
    std::string frame;
    std::string portLabel;
    std::string ok;
    std::string cancel;
    std::string product;
    std::string layer;
};

const LinkCfgTexts &textsFor(Language language);

} // namespace linkcfg
