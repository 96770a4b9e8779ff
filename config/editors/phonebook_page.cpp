/*
 * Runs the commands of the phone book page on the list that the book hands out. Adding, editing
 * and deleting change the list, let the book sort it and then call Reload, which rebuilds the
 * rows. Because a sort replaces the list, the list is fetched anew through List() instead of being
 * kept in a member. Commands that cannot run answer with a beep.
 */
#include "config/editors/phonebook_page.h"

#include <algorithm>
#include <memory>

#include "data/cdata_lstdata.h"
#include "data/cdata_types.h"
#include "data/records/directories.h"
#include "ui/beeper.h"

namespace editors {

namespace {
// Null without a list, and also when the record found is not a CData_DialName.
CData_DialName *Entry(CData_LstData *list, std::uint32_t id)
{
    return list ? dynamic_cast<CData_DialName *>(list->Get(id)) : nullptr;
}
} // namespace

PhonebookPageLogic::PhonebookPageLogic(DialNameBook &book, PhonebookDialogs &dialogs, ui::Beeper &beeper)
    : m_book(book), m_dialogs(dialogs), m_beeper(beeper)
{
}

void PhonebookPageLogic::Reload()
{
    if (CData_LstData *list = List())
        m_rows = RowsOfList(*list);
    else
        m_rows.clear();
    // The mark is a row number, not an id: it stays while that row exists, whichever entry stands
    // there after a sort.
    if (m_marked && *m_marked >= static_cast<int>(m_rows.size()))
        m_marked.reset();
    if (onReload)
        onReload();
}

bool PhonebookPageLogic::IsFull()
{
    CData_LstData *list = List();
    return list && list->GetCount() >= kFullCount;
}

bool PhonebookPageLogic::IsEmpty()
{
    CData_LstData *list = List();
    // A missing list counts as empty, which turns off edit, delete, find and the prefix command in
    // the menu.
    return !list || list->GetCount() == 0;
}

bool PhonebookPageLogic::IsMenuEnabled(int command)
{
    switch (command) {
    case kEntryNew: return !IsFull();
    case kEntryEdit:
    case kEntryDelete:
    case kEntryFind:
    case kNumberPrefix: return !IsEmpty();
    case kAreaCode: return true;
    default: return false;
    }
}

int PhonebookPageLogic::NewIndex()
{
    const int count = static_cast<int>(List()->GetCount());
    // A temporary entry works out the id that belongs to an index, and the list is then searched
    // for that id.
    auto taken = [this](int index) { return Entry(List(), CData_DialName(index).GetId()) != nullptr; };
    if (!taken(count & 0xFFFF))
        return count & 0xFFFF;
    // With the indexes 0, 1 and 3 in use the count 3 is taken, so the search from 0 ends at 2.
    int index = 0;
    while (taken(index))
        ++index;
    return index;
}

void PhonebookPageLogic::OnEntryNew()
{
    // Each accepted entry leads straight to the next new one, until the dialog is cancelled, no
    // editor exists or the book is full.
    while (!IsFull()) {
        auto entry = std::make_unique<CData_DialName>(NewIndex());
        // The id must be read before the move, which leaves entry null.
        const std::uint32_t id = entry->GetId();
        if (!List()->Add(std::move(entry)))
            return;
        // The entry is already in the list while it is edited, since the dialog gets only its id.
        // Anything but OK therefore has to take it out again.
        const std::optional<bool> ok = m_dialogs.EditRecord(id, {});
        if (!ok || !*ok) {
            List()->Remove(id);
            if (!ok)
                m_beeper.Beep();
            return;
        }
        m_book.Sort();
        Reload();
    }
}

void PhonebookPageLogic::OnEntryEdit()
{
    if (!m_marked) {
        m_beeper.Beep();
        return;
    }
    // This refers into m_rows and is no longer valid once Reload has rebuilt them.
    const ListRow &row = m_rows[*m_marked];
    const std::optional<bool> ok = m_dialogs.EditRecord(row.id, row.cells.empty() ? std::string() : row.cells[0]);
    if (!ok) {
        m_beeper.Beep();
        return;
    }
    if (*ok) {
        m_book.Sort();
        Reload();
    }
}

void PhonebookPageLogic::OnEntryDelete()
{
    // The placeholder row of an empty book has no entry behind it, so deleting it only beeps.
    if (!m_marked || !Entry(List(), m_rows[*m_marked].id)) {
        m_beeper.Beep();
        return;
    }
    List()->Remove(m_rows[*m_marked].id);
    m_book.Sort();
    Reload();
}

void PhonebookPageLogic::OnFindAgain(const std::string &text, bool down)
{
    if (m_rows.empty())
        return;
    const int last = static_cast<int>(m_rows.size()) - 1;
    const int start = m_marked.value_or(0);
    int row = start;
    // The start row is tested last: with three rows and row 2 marked, a search down visits 0, 1
    // and 2. Without a match the loop ends on the start row, which is then marked.
    do {
        row = down ? (row == last ? 0 : row + 1) : (row == 0 ? last : row - 1);
        const CData_DialName *entry = Entry(List(), m_rows[row].id);
        if (!entry)
            return;
        if (entry->GetColumnText(1).find(text) != std::string::npos ||
            entry->GetColumnText(2).find(text) != std::string::npos)
            break;
    } while (row != start);
    m_marked = row;
}

void PhonebookPageLogic::OnAreaCode()
{
    if (!m_dialogs.EditAreaCode())
        m_beeper.Beep();
}

std::string ApplyPrefix(const PrefixRequest &request, const std::string &number)
{
    const int length = static_cast<int>(number.size());
    const int p = static_cast<int>(request.prefix.size());
    std::string result = number;
    switch (request.operation) {
    case 0:
        // Both bounds are exclusive: longerThan 3 and shorterThan 6 let only lengths 4 and 5
        // through.
        if (request.longerThan < length && length < request.shorterThan) {
            std::string prefixed;
            CData_Types::StrToMsnExtL24(&prefixed, request.prefix + number);
            // A number the prefix would make too long stays as it was rather than
            // being wiped by a bulk edit.
            if (!prefixed.empty())
                result = prefixed;
        }
        break;
    case 1:
        // The number must be longer than the prefix, so with prefix "0" the number "030" becomes
        // "30" but "0" stays.
        if (length > p && number.compare(0, p, request.prefix) == 0)
            result = number.substr(p);
        break;
    case 2:
        // With deleteCount 2, "03012" is cut to "012" before the conversion. A negative count cuts
        // nothing, because substr would throw on the huge position it converts to.
        if (length > request.longerThan)
            CData_Types::StrToMsnExtL24(
                &result, length > request.deleteCount ? number.substr(std::max(request.deleteCount, 0)) : "");
        break;
    default:
        break;
    }
    return result;
}

void PhonebookPageLogic::OnNumberPrefix()
{
    if (IsEmpty()) {
        m_beeper.Beep();
        return;
    }
    const std::optional<PrefixRequest> request = m_dialogs.AskPrefix();
    if (!request)
        return;
    CData_LstData *list = List();
    // The walk can use the list's own cursor, as ApplyPrefix works on strings alone and looks
    // nothing up in the list.
    for (CData *record = list->GetFirst(); record; record = list->GetNext())
        if (auto *entry = dynamic_cast<CData_DialName *>(record))
            entry->sMsnExt = ApplyPrefix(*request, entry->sMsnExt);
    Reload();
}

} // namespace editors
