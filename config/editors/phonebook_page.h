#pragma once
// The phone book's list page and its commands: new entries one after another, edit,
// delete, find with wrap-around, the area code and the number prefix operations. Every
// change re-sorts the book by name and number, which renumbers the entries.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/editors/list_rows.h"

class CData_LstData;

namespace ui {
class Beeper;
}

namespace editors {

// The configuration's phone book: its list (a sort replaces it) and the sort.
class DialNameBook {
public:
    virtual ~DialNameBook() = default;
    virtual CData_LstData *List() = 0;
    virtual void Sort() = 0;
};

// The number prefix dialog's answer.
struct PrefixRequest {
    int operation = 0;   // 0 insert, 1 delete the prefix, 2 delete leading digits
    std::string prefix;  // P
    int deleteCount = 0; // D "Anzahl zu löschender Ziffern"
    int longerThan = 0;  // G "Nur bei Rufnummern länger als"
    int shorterThan = 0; // K "und bei Rufnummern kürzer als"
};

// The modal dialogs the commands open.
class PhonebookDialogs {
public:
    virtual ~PhonebookDialogs() = default;
    // The editor of the record (factory, modal): true on OK; nullopt when there is none.
    virtual std::optional<bool> EditRecord(std::uint32_t id, const std::string &caption) = 0;
    // The phone book's global record (area code); false when there is no editor.
    virtual bool EditAreaCode() = 0;
    // The number prefix dialog; nullopt on Cancel.
    virtual std::optional<PrefixRequest> AskPrefix() = 0;
};

class PhonebookPageLogic {
public:
    static constexpr unsigned kFullCount = 1000;
    enum Command : int {
        kEntryNew = 5501,
        kEntryEdit = 5502,
        kEntryDelete = 5503,
        kAreaCode = 5505,
        kNumberPrefix = 5506,
        kEntryFind = 5508,
        kFindAgain = 32041,
        kFindEnd = 32042,
    };

    PhonebookPageLogic(DialNameBook &book, PhonebookDialogs &dialogs, ui::Beeper &beeper);

    // MoveDialog(2): the rows from the book; then onReload, so a window shows them at
    // once (also between the dialogs of new entries).
    void Reload();
    std::function<void()> onReload;
    const std::vector<ListRow> &Rows() const { return m_rows; }
    std::optional<int> Marked() const { return m_marked; }
    void Mark(std::optional<int> row) { m_marked = row; }

    bool IsFull();
    bool IsEmpty();
    // Whether the context menu offers the command.
    bool IsMenuEnabled(int command);

    void OnEntryNew();
    void OnEntryEdit();
    void OnEntryDelete();
    // Marks the next row (down or up, wrapping) whose name or number holds the text.
    void OnFindAgain(const std::string &text, bool down);
    void OnAreaCode();
    void OnNumberPrefix();

private:
    CData_LstData *List() { return m_book.List(); }
    // The index of a new entry: the entry count, unless an entry already has it (a book
    // read with gaps): then the lowest free one, so no entry is replaced.
    int NewIndex();

    DialNameBook &m_book;
    PhonebookDialogs &m_dialogs;
    ui::Beeper &m_beeper;
    std::vector<ListRow> m_rows;
    std::optional<int> m_marked;
};

// One prefix operation on one number; the result as the entry then stores it.
std::string ApplyPrefix(const PrefixRequest &request, const std::string &number);

} // namespace editors
