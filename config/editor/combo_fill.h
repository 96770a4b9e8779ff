#pragma once
// Filling the drop-down lists of the editors from the configuration. Each fill works
// out a list of entries and the one to select; ApplyCombo puts it into a combo box, so
// the rules are tested without one.

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

class CData;
class CData_All;
class QComboBox;

struct ComboEntry {
    QString text;
    qint64 data = 0;
};

struct ComboContent {
    std::vector<ComboEntry> entries;
    int selected = -1; // none
};

// An internal number as the lists show it: "%02d" below 100, "%03d" from 100 on, and
// 9 as "9" when the PABX has that one-digit number.
QString MsnIntText(int value, bool msnInt9);

// The combo box's search for a text: the first entry after entry 0 that begins with
// it (case-insensitive), wrapping round to entry 0; -1 when none. An empty text
// chooses entry 0.
int SelectStringIndex(const std::vector<ComboEntry> &entries, const QString &text);

// The numbers 0-999 in use or excluded. A text that is no number below 1000 marks
// nothing.
class NumberMarks {
public:
    void Mark(std::string_view number);
    void Unmark(std::string_view number);
    void Mark(int value) { if (value >= 0 && value < 1000) m_marks.set(value); }
    bool IsMarked(int value) const { return value >= 0 && value < 1000 && m_marks.test(value); }
    // A two-digit number and its three-digit extensions exclude each other.
    void ApplyPrefixRule();

private:
    std::bitset<1000> m_marks;
};

// The internal numbers in use, for mode 0 (charge assignment), 1 (signal inputs and
// teams), 2 (external number assignment, with the service number), 3 (direct call:
// without numbers other direct calls have) and 4 (switching contact: without numbers of
// other second-bell contacts).
ComboContent ComboFillMsnInt(CData_All &data, const std::string &current, int mode);
ComboContent ComboFillMsnIntFree(CData_All &data, const std::string &current);
// The numbers of the ten subscribers of a port, ascending; no empty entry.
ComboContent ComboFillPortMsnInt(CData_All &data, const std::string &current, const CData &port);
ComboContent ComboFillTeam(CData_All &data, const std::string &current);
ComboContent ComboFillTfeList(CData_All &data);
// An empty entry (selected), then the external S0 ports.
ComboContent ComboFillPortExt(CData_All &data);
// The port's own number, then (unless it dials directly) its end points with a number;
// nothing when the port does not exist.
std::optional<ComboContent> ComboFillPortMsnExt(CData_All &data, std::uint32_t portId);
// An empty entry, then every end point with a number, named with its port.
ComboContent ComboFillMsnExt(CData_All &data);

void ApplyCombo(QComboBox *combo, const ComboContent &content);
// Selects the first entry with that item data; false for -1, an empty combo or none.
bool ComboSelectData(QComboBox *combo, qint64 data);
