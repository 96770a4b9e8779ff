#pragma once
// The phone book's number prefix dialog: which operation runs on every number (insert a
// prefix, delete a prefix, delete leading digits), the prefix and the length bounds.

#include <optional>
#include <string>
#include <vector>

#include "config/editors/form_editor.h"
#include "config/editors/page_state.h"
#include "config/editors/phonebook_page.h"

namespace ui {
class DialogRunner;
}

namespace lists {

class NumberPrefixLogic {
public:
    enum Control : int {
        kInsert = 8031,
        kDeletePrefix = 8032,
        kDeleteLeading = 8033,
        kPrefix = 8034,
        kDeleteCount = 8035,
        kLongerThan = 8036,
        kShorterThan = 8037,
    };

    // The lengths the lists offer run from `shortest` to `longest`; the prefix takes at
    // most `longest` characters.
    NumberPrefixLogic(int shortest, int longest);

    // "%d" of every length; the digits-to-delete list leaves out 0.
    std::vector<std::string> LengthItems() const;
    std::vector<std::string> DeleteCountItems() const;
    int Longest() const { return m_longest; }

    editors::PageState State() const;
    // The prefix: digits only, at most the longest length.
    std::optional<editors::SaveError> Save() const;
    // The values as the phone book reads them (the lengths as decimal numbers).
    editors::PrefixRequest Request() const;

    int m_iOperation = 0;
    std::string m_sPrefix;
    std::string m_sDeleteCount = "1";
    std::string m_sLongerThan = "2";
    std::string m_sShorterThan = "6";

private:
    int m_shortest;
    int m_longest;
};

class CDlg_MsnPrefix : public editors::FormDialog {
public:
    CDlg_MsnPrefix(const std::string &captionName, QWidget *parent, int shortest, int longest,
                   ui::Prompter *prompter = nullptr);
    NumberPrefixLogic &Logic() { return m_logic; }

private:
    NumberPrefixLogic m_logic;
    editors::PageState m_state;
};

// Runs the dialog as the phone book asks for it (no caption name, lengths 0 to 24).
std::optional<editors::PrefixRequest> RunNumberPrefixDialog(ui::DialogRunner &runner);

} // namespace lists
