#pragma once
// The imports of display texts, phonebook and speed-dial entries from tab-separated
// text files into a configuration: what the import dialogs run on OK. Column, token
// and line numbers count from 1. Nothing changes when the file cannot be read.

#include <array>
#include <functional>
#include <string>

class CData_All;

enum class ImportResult {
    Done,
    FileUnreadable, // nothing changed
    Cancelled,      // the save question was cancelled; nothing changed
};

struct DisplayImport {
    std::string fileName;
    int column = 6;
    int startLine = 1;
    int entries = 300;
};

// Replaces the display-text list by the first token of the column of every line from
// the start line on (an empty text where that column has no token), up to `entries`.
ImportResult ImportDisplays(CData_All &all, const DisplayImport &settings);

// Asked before a name and number import changes anything: false cancels it.
using SaveQuestion = std::function<bool()>;

struct NameMsnImport {
    std::string prefix;
    std::string fileName;
    int nameColumn = 1;
    int numberColumn = 3;
    int startLine = 1;
    int entries = 1000;
};

// In the phonebook edition the phonebook is replaced by the lines' entries and sorted;
// otherwise the speed-dial entries 0, 1, ... take the lines' numbers and names.
ImportResult ImportNameMsn(CData_All &all, const NameMsnImport &settings, const SaveQuestion &askSave);

// Where a value stands: column and token; 0 in either leaves the value out.
struct TokenPosition {
    int column = 0;
    int token = 0;
    bool operator==(const TokenPosition &) const = default;
};

struct NameMsnExImport {
    std::string prefix;
    std::string fileName;
    TokenPosition number{3, 1};
    // The name is put together from these parts, joined by one blank.
    std::array<TokenPosition, 4> nameParts{{{1, 1}, {1, 2}, {1, 3}, {1, 4}}};
    // 0: a line is one record; n: every n columns of a line are one record.
    int columnsPerRecord = 0;
    int startLine = 1;
    int entries = DefaultEntries();

    // 1000 in the phonebook edition, else 100.
    static int DefaultEntries();
};

// As ImportNameMsn, with blank and comma splitting a column into tokens.
ImportResult ImportNameMsnEx(CData_All &all, const NameMsnExImport &settings, const SaveQuestion &askSave);
