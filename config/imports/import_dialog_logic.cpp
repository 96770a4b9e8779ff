/*
 * Checks the texts typed into the import dialogs and turns them into the settings of the matching
 * import. The fields stay strings until Run, which converts them with Value and hands them to the
 * import function. Value reports no errors and Run does not check again, so Check has to pass
 * first. Some limits and defaults depend on the current edition and are asked for when needed.
 */
#include "config/imports/import_dialog_logic.h"

#include <cstdlib>
#include <initializer_list>

#include "data/edition_context.h"

namespace imports {

namespace {
constexpr int kColumnChars = 2;
constexpr int kMaxColumn = 50;
// Nine digits reach at most 999999999, which fits a 32-bit int, so a start line within this limit
// cannot overflow in Value.
constexpr int kStartLineChars = 9;

bool PhonebookEdition() { return EditionContext::Current().edition.m_fEditionDialName != 0; }

// One check of the data exchange: a text and its limits; no range when maximum < 0.
struct FieldCheck {
    int id;
    // A reference to the dialog's own string, not a copy; the checks live only for the duration of
    // the FirstRefusal call.
    const std::string &text;
    int maxChars;
    int minimum = 0;
    int maximum = -1;
    // Initialization is by position and this flag comes last, so the prefix rows must spell out 0
    // and -1 to reach it.
    bool number = true;
};

std::optional<editors::SaveError> FirstRefusal(std::initializer_list<FieldCheck> checks)
{
    // The order of the list decides which field is reported when several are wrong, as the loop
    // ends at the first message.
    for (const FieldCheck &check : checks) {
        std::string message;
        // Tested before the range, so minimum and maximum have no effect on a text field.
        if (!check.number)
            message = editors::CheckText(check.text, check.maxChars, false);
        else if (check.maximum < 0)
            message = editors::CheckNumber(check.text, check.maxChars);
        else
            message = editors::CheckNumberRange(check.text, check.maxChars, check.minimum, check.maximum);
        if (!message.empty())
            return editors::SaveError{check.id, message};
    }
    return std::nullopt;
}

// The digits of the entry count: as many as its maximum has.
int DigitsOf(int maximum) { return static_cast<int>(std::to_string(maximum).size()); }
} // namespace

// An empty text or one without leading digits gives 0, the same as a typed 0.
int ImportDialogLogic::Value(const std::string &text) { return std::atoi(text.c_str()); }

int ImportDialogLogic::StartLine() const { return Value(m_sStartLine); }

// The preset equals the upper limit in Check, so a change to one needs a look at the other.
DisplayImportLogic::DisplayImportLogic() { m_sEntries = "300"; }

std::optional<editors::SaveError> DisplayImportLogic::Check() const
{
    return FirstRefusal({
        {kColumn, m_sColumn, kColumnChars, 1, kMaxColumn},
        {kStartLine, m_sStartLine, kStartLineChars},
        {kEntries, m_sEntries, 3, 1, 300},
    });
}

// The save question is left unnamed because ImportDisplays takes none; the name imports pass
// theirs on.
ImportResult DisplayImportLogic::Run(CData_All &all, const SaveQuestion &) const
{
    DisplayImport settings;
    settings.fileName = m_sFileName;
    settings.column = Value(m_sColumn);
    settings.startLine = StartLine();
    settings.entries = Value(m_sEntries);
    return ImportDisplays(all, settings);
}

int NameImportLogic::PrefixLength() { return PhonebookEdition() ? 24 : 20; }

NameMsnImportLogic::NameMsnImportLogic() { m_sEntries = "1000"; }

std::optional<editors::SaveError> NameMsnImportLogic::Check() const
{
    // Both columns start at 1 here, while the extended import also accepts 0.
    return FirstRefusal({
        {kPrefix, m_sPrefix, PrefixLength(), 0, -1, false},
        {kColumn, m_sNameColumn, kColumnChars, 1, kMaxColumn},
        {kNumberColumn, m_sNumberColumn, kColumnChars, 1, kMaxColumn},
        {kStartLine, m_sStartLine, kStartLineChars},
        {kEntries, m_sEntries, 4, 1, 1000},
    });
}

ImportResult NameMsnImportLogic::Run(CData_All &all, const SaveQuestion &askSave) const
{
    NameMsnImport settings;
    settings.prefix = m_sPrefix;
    settings.fileName = m_sFileName;
    settings.nameColumn = Value(m_sNameColumn);
    settings.numberColumn = Value(m_sNumberColumn);
    settings.startLine = StartLine();
    settings.entries = Value(m_sEntries);
    return ImportNameMsn(all, settings, askSave);
}

int NameMsnExImportLogic::MaxEntries() { return PhonebookEdition() ? 1000 : 100; }

// The preset comes from the import's own settings type, so the number is not repeated here.
NameMsnExImportLogic::NameMsnExImportLogic() { m_sEntries = std::to_string(NameMsnExImport::DefaultEntries()); }

std::optional<editors::SaveError> NameMsnExImportLogic::Check() const
{
    // One value supplies both the length and the range of the entry count: 1000 allows four
    // characters, 100 allows three.
    const int maxEntries = MaxEntries();
    // The name part ids are consecutive, so base plus index names the control: kNamePartColumn + 2
    // is 4413.
    return FirstRefusal({
        {kPrefix, m_sPrefix, PrefixLength(), 0, -1, false},
        {kNumberColumn, m_number.column, kColumnChars, 0, kMaxColumn},
        {kNumberToken, m_number.token, kColumnChars, 0, kMaxColumn},
        {kNamePartColumn + 0, m_nameParts[0].column, kColumnChars, 0, kMaxColumn},
        {kNamePartToken + 0, m_nameParts[0].token, kColumnChars, 0, kMaxColumn},
        {kNamePartColumn + 1, m_nameParts[1].column, kColumnChars, 0, kMaxColumn},
        {kNamePartToken + 1, m_nameParts[1].token, kColumnChars, 0, kMaxColumn},
        {kNamePartColumn + 2, m_nameParts[2].column, kColumnChars, 0, kMaxColumn},
        {kNamePartToken + 2, m_nameParts[2].token, kColumnChars, 0, kMaxColumn},
        {kNamePartColumn + 3, m_nameParts[3].column, kColumnChars, 0, kMaxColumn},
        {kNamePartToken + 3, m_nameParts[3].token, kColumnChars, 0, kMaxColumn},
        {kColumnsPerRecord, m_sColumnsPerRecord, kColumnChars, 0, kMaxColumn},
        {kStartLine, m_sStartLine, kStartLineChars},
        {kEntries, m_sEntries, DigitsOf(maxEntries), 1, maxEntries},
    });
}

ImportResult NameMsnExImportLogic::Run(CData_All &all, const SaveQuestion &askSave) const
{
    NameMsnExImport settings;
    settings.prefix = m_sPrefix;
    settings.fileName = m_sFileName;
    settings.number = {Value(m_number.column), Value(m_number.token)};
    // Part order is kept from dialog to settings, and each pair is column first, then token; by
    // default part 1 becomes {1, 2}.
    for (int part = 0; part < kNameParts; ++part)
        settings.nameParts[part] = {Value(m_nameParts[part].column), Value(m_nameParts[part].token)};
    settings.columnsPerRecord = Value(m_sColumnsPerRecord);
    settings.startLine = StartLine();
    settings.entries = Value(m_sEntries);
    return ImportNameMsnEx(all, settings, askSave);
}

} // namespace imports
