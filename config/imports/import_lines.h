#pragma once
// What the three imports share: walking the lines that take part, and storing a name
// and number in the phonebook or the speed dial.

#include <functional>
#include <string>

class CData_All;
class CParse;

namespace imports {

// Calls `take` for every line numbered startLine or later until it answers false or
// the file ends. The nothing after a final line end is no line.
void ForEachLine(CParse &parse, int startLine, const std::function<bool()> &take);

// The first token of a column counted from 1; empty when there is none.
std::string FirstToken(const CParse &parse, int column);

// Stores name and number records by the edition: the phonebook edition adds phonebook
// entries, every other edition fills the speed-dial entries in order.
class NameMsnTarget {
public:
    NameMsnTarget(CData_All &all, std::string prefix, int entries);
    // Empties the phonebook in the phonebook edition.
    void Begin();
    // False once `entries` records were taken.
    bool Store(const std::string &name, const std::string &number);
    // Sorts the phonebook in the phonebook edition.
    void End();

private:
    bool StorePhonebook(const std::string &name, const std::string &number);
    void StoreSpeedDial(const std::string &name, const std::string &number);

    CData_All &m_all;
    std::string m_prefix;
    int m_entries;
    int m_count = 0;
    bool m_phonebook;
};

} // namespace imports
