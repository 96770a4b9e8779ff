/*
 * Walks the lines of a parsed file and stores name and number records in the configuration. A
 * caller builds a NameMsnTarget, calls Begin() before the first record and End() after the last,
 * and passes Store()'s answer back from the ForEachLine() callback, so that a full target ends the
 * walk. The edition, read once on construction, decides whether records go to the phonebook or the
 * speed dial.
 */
#include "config/imports/import_lines.h"

#include <memory>

#include "config/imports/cparse.h"
#include "data/all/cdata_all.h"
#include "data/cdata_types.h"
#include "data/edition_context.h"
#include "data/object_id.h"
#include "data/records/directories.h"
#include "data/records/number_records.h"

namespace imports {

void ForEachLine(CParse &parse, int startLine, const std::function<bool()> &take)
{
    for (;;) {
        const int ended = parse.NextLine();
        if (!ended && parse.IsLineBlank())
            return;
        const int number = ended ? parse.GetLineCount() : parse.GetLineCount() + 1;
        if (number >= startLine && !take())
            return;
        if (!ended)
            return;
    }
}

std::string FirstToken(const CParse &parse, int column)
{
    const auto &tokens = parse.GetTokens(column - 1);
    return tokens.empty() ? std::string() : tokens.front();
}

NameMsnTarget::NameMsnTarget(CData_All &all, std::string prefix, int entries)
    : m_all(all), m_prefix(std::move(prefix)), m_entries(entries),
      m_phonebook(EditionContext::Current().edition.m_fEditionDialName != 0)
{
}

void NameMsnTarget::Begin()
{
    if (m_phonebook)
        m_all.DialName().SetSize(0);
}

bool NameMsnTarget::Store(const std::string &name, const std::string &number)
{
    if (m_count >= m_entries)
        return false;
    if (m_phonebook) {
        if (StorePhonebook(name, number))
            ++m_count;
    } else {
        std::string checked;
        CData_Types::StrToMsnExtL(&checked, number);
        // The number is tested without the prefix, so that a prefix alone does not become an
        // entry.
        if (!checked.empty()) {
            StoreSpeedDial(name, number);
            ++m_count;
        }
    }
    // Records not taken leave m_count alone, so they use up none of the allowed entries; with 2
    // allowed, the second one taken answers false.
    return m_count < m_entries;
}

// The number is checked as it will be stored, prefix included: a prefix that makes it
// too long would otherwise leave an entry without a number.
bool NameMsnTarget::StorePhonebook(const std::string &name, const std::string &number)
{
    std::string dialName;
    std::string msn;
    std::string stored;
    CData_Types::StrToDialName(&dialName, name);
    CData_Types::StrToMsnExtL24(&msn, number);
    CData_Types::StrToMsnExtL24(&stored, m_prefix + number);
    if (dialName.empty() || msn.empty() || stored.empty())
        return false;
    auto entry = std::make_unique<CData_DialName>(m_count);
    entry->sName = dialName;
    entry->sMsnExt = stored;
    // A record the list refuses is not counted, and the next one tries the same index.
    return m_all.DialName().Add(std::move(entry)) != nullptr;
}

// Entry `count` takes the record when the configuration has it; the count moves on
// either way, so the file's lines keep their places in the speed dial.
void NameMsnTarget::StoreSpeedDial(const std::string &name, const std::string &number)
{
    auto *entry = dynamic_cast<CData_DialInd *>(
        m_all.DialInd().Get(ObjectId::MakeEntry(ObjType::DialInd, m_count & 0xFF)));
    if (!entry)
        return;
    std::string stored;
    CData_Types::StrToMsnExtL(&stored, m_prefix + number);
    if (stored.empty())
        return;
    entry->sMsnExt = stored;
    CData_Types::StrToDialName(&entry->sNotice, name);
}

void NameMsnTarget::End()
{
    if (m_phonebook)
        m_all.Sort_DialName();
}

} // namespace imports
