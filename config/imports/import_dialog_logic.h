#pragma once
// The import dialogs' fields (dialogs 800-802) as the data exchange moves them, their
// checks in the order of the controls, and the import each runs on OK.

#include <optional>
#include <string>

#include "config/editors/page_state.h"
#include "config/imports/imports.h"

class CData_All;

namespace imports {

// Control ids of the dialogs.
enum Control : int {
    kDetect = 101,
    kNumberColumn = 4405,
    kColumn = 4410, // the display text's or the name's column
    kNamePartColumn = 4411, // 4411-4414
    kNumberToken = 4420,
    kNamePartToken = 4421, // 4421-4424
    kStartLine = 4430,
    kEntries = 4431,
    kColumnsPerRecord = 4432,
    kPrefix = 4433,
    kFileName = 4434,
    kDefault = 4440,
    kPreview = 4441,
    kChoose = 4442,
};

// What every import dialog has: the file, the start line and the number of entries.
class ImportDialogLogic {
public:
    virtual ~ImportDialogLogic() = default;
    // The first field whose text breaks its limit, with the framework's message.
    virtual std::optional<editors::SaveError> Check() const = 0;
    // The import with the fields' values; askSave is the document's save question.
    virtual ImportResult Run(CData_All &all, const SaveQuestion &askSave) const = 0;

    std::string m_sFileName;
    std::string m_sStartLine = "1";
    std::string m_sEntries;

protected:
    int StartLine() const;
    static int Value(const std::string &text);
};

// "Import" (800): display texts.
class DisplayImportLogic final : public ImportDialogLogic {
public:
    DisplayImportLogic();
    std::optional<editors::SaveError> Check() const override;
    ImportResult Run(CData_All &all, const SaveQuestion &askSave) const override;

    std::string m_sColumn = "6";
};

// The number prefix both name imports put before every number.
class NameImportLogic : public ImportDialogLogic {
public:
    // 24 characters in the phonebook edition, else 20.
    static int PrefixLength();
    std::string m_sPrefix;
};

// "Import" (801): a name and a number column.
class NameMsnImportLogic final : public NameImportLogic {
public:
    NameMsnImportLogic();
    std::optional<editors::SaveError> Check() const override;
    ImportResult Run(CData_All &all, const SaveQuestion &askSave) const override;

    std::string m_sNameColumn = "1";
    std::string m_sNumberColumn = "3";
};

// "Import erweitert" (802): the number and four name parts by column and token, and
// records of a number of columns.
class NameMsnExImportLogic final : public NameImportLogic {
public:
    static constexpr int kNameParts = 4;
    struct Position {
        std::string column;
        std::string token;
    };

    NameMsnExImportLogic();
    std::optional<editors::SaveError> Check() const override;
    ImportResult Run(CData_All &all, const SaveQuestion &askSave) const override;
    // 1000 entries (4 characters) in the phonebook edition, else 100 (3 characters).
    static int MaxEntries();

    Position m_number{"3", "1"};
    Position m_nameParts[kNameParts] = {{"1", "1"}, {"1", "2"}, {"1", "3"}, {"1", "4"}};
    std::string m_sColumnsPerRecord = "0";
};

} // namespace imports
