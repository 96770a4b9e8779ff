#pragma once
// The number prefix dialog of the phone book (template 803, "Rufnummern Prefix"): which
// operation to run on every phone-book number, with its prefix, the digits to delete
// and the number lengths it applies to. The phone-book page applies the answer.

#include <optional>
#include <string>
#include <vector>

#include "config/editors/page_state.h"
#include "config/editors/phonebook_page.h"

namespace editors {

class MsnPrefixLogic {
public:
    enum Control : int {
        kInsert = 8030,       // "Rufnummern Prefix einfügen"
        kDeletePrefix = 8031, // "Rufnummern Prefix löschen"
        kDeleteDigits = 8032, // "Führende Ziffern löschen"
        kPrefix = 8033,
        kDeleteCount = 8034,
        kLongerThan = 8035,
        kShorterThan = 8036,
    };

    // Lengths from `shortest` to `longest`; the phone book gives 0 and 24.
    MsnPrefixLogic(int shortest, int longest);

    // The lists and the rules.
    void Load();
    // An operation button was clicked.
    void OnOperationClicked() { ApplyRules(); }
    std::optional<SaveError> Save();
    PrefixRequest Request() const;

    const PageState &State() const { return m_state; }
    // "Nur bei Rufnummern länger als" and "und bei Rufnummern kürzer als".
    const std::vector<std::string> &LengthItems() const { return m_lengths; }
    // "Anzahl zu löschender Ziffern": the lengths without 0.
    const std::vector<std::string> &DeleteCountItems() const { return m_deleteCounts; }
    int PrefixLength() const { return m_longest; }

    int m_iOperation = 0;
    std::string m_sPrefix;
    std::string m_sDeleteCount = "1";
    std::string m_sLongerThan = "2";
    std::string m_sShorterThan = "6";

private:
    void ApplyRules();

    int m_shortest;
    int m_longest;
    std::vector<std::string> m_lengths;
    std::vector<std::string> m_deleteCounts;
    PageState m_state;
};

} // namespace editors
