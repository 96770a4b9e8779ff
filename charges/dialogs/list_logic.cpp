/*
 * Edits four kinds of text lists in memory and copies them into the ChargeContext when Ok is
 * called. Names, area codes and providers sit in a SortedEntries, while groups keep a plain vector
 * with an order of their own. An entry is a single string that holds number or code and text
 * together, so the functions that build entries and those that take them apart must agree on the
 * separator. Area codes and providers also go to the profile, and their Ok reports whether writing
 * worked.
 */
#include "charges/dialogs/list_logic.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "charges/dialogs/charge_profile.h"
#include "charges/records/charge_context.h"
#include "platform/app_profile.h"

namespace charges {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Strict "less than" without letter case, as std::upper_bound needs it. The cast matters because
// std::tolower is undefined for negative char values, which umlaut bytes can be.
bool TextBefore(const std::string &a, const std::string &b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// Keeps a selection valid after the list shrank: index 4 with 4 entries left becomes 3, and an
// empty list gives -1.
int ClampSelection(int index, int count) { return count == 0 ? -1 : std::min(index, count - 1); }

constexpr const char *kAreaSection = "AreaCodeList";
constexpr const char *kProviderSection = "CBC";
constexpr const char *kProviderGap = "   ";

} // namespace

int SortedEntries::Insert(std::string entry) {
    // upper_bound finds the first entry that sorts after the new one, so an equal entry goes
    // behind those already there and duplicates are kept.
    const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry, TextBefore);
    return static_cast<int>(m_entries.insert(at, std::move(entry)) - m_entries.begin());
}

void SortedEntries::Remove(int index) {
    // An index out of range is ignored, so callers may pass -1 for "nothing selected".
    if (index >= 0 && index < Count())
        m_entries.erase(m_entries.begin() + index);
}

// --- names ---

NamesLogic::NamesLogic(const ChargeContext &context) {
    for (int number = 0; number < ChargeContext::kNamedSubscribers; ++number)
        if (const std::string &name = context.names[static_cast<std::size_t>(number)]; !name.empty())
            m_entries.Insert(EntryText(number, name));
}

std::string NamesLogic::EntryText(int number, const std::string &name) {
    char text[16];
    // The width of 2 puts a blank before one-digit numbers, so " 5" sorts before "12". Three-digit
    // numbers still sort as text: 100 comes between 10 and 11.
    std::snprintf(text, sizeof text, "%2d\t", number);
    return text + name;
}

std::optional<int> NamesLogic::NumberOf(const std::string &entry) {
    std::size_t at = 0;
    while (at < entry.size() && entry[at] == ' ')
        ++at;
    int number = 0, digits = 0;
    // Stopping after four digits keeps the int from overflowing, and four digits are enough to see
    // that a number such as 1234 is too large.
    for (; at < entry.size() && IsDigit(entry[at]) && digits < 4; ++at, ++digits)
        number = number * 10 + (entry[at] - '0');
    if (digits == 0 || number > ChargeContext::kNamedSubscribers - 1)
        return std::nullopt;
    return number;
}

std::string NamesLogic::NameOf(const std::string &entry) {
    std::size_t at = 0;
    while (at < entry.size() && entry[at] == ' ')
        ++at;
    while (at < entry.size() && IsDigit(entry[at]))
        ++at;
    // Skips exactly one separator after the digits: in "12\tAnna" the digits end at 2 and the name
    // starts at 3. An entry that ends with its digits gives an empty name.
    return at + 1 <= entry.size() ? entry.substr(std::min(at + 1, entry.size())) : std::string();
}

void NamesLogic::Replace(int number, const std::string &name) {
    // Runs backwards so that a removal does not shift entries still to be visited. With an empty
    // name the number just disappears from the list.
    for (int i = m_entries.Count() - 1; i >= 0; --i)
        if (NumberOf(m_entries.At(i)) == number)
            m_entries.Remove(i);
    if (!name.empty())
        m_entries.Insert(EntryText(number, name));
}

void NamesLogic::Add(int number, const std::string &name) {
    Replace(number, name);
    // Replace does not report where the entry landed, so it is searched again by number. After an
    // empty name nothing is found and the selection stays -1.
    m_selected = -1;
    for (int i = 0; i < m_entries.Count(); ++i)
        if (NumberOf(m_entries.At(i)) == number)
            m_selected = i;
}

void NamesLogic::Change(int index, const std::string &name) {
    if (index < 0 || index >= m_entries.Count())
        return;
    // The number must be read before Replace removes the entry. As it leads the text, the renamed
    // entry sorts back to the same index; an empty name shortens the list, hence the clamp.
    const std::optional<int> number = NumberOf(m_entries.At(index));
    if (!number)
        return;
    Replace(*number, name);
    m_selected = ClampSelection(index, m_entries.Count());
}

void NamesLogic::Delete(int index) {
    if (index < 0 || index >= m_entries.Count())
        return;
    m_entries.Remove(index);
    m_selected = ClampSelection(index, m_entries.Count());
}

void NamesLogic::Ok(ChargeContext &context) const {
    // All names are cleared first, since a deleted entry leaves no trace in the list that could
    // clear its name.
    for (std::string &name : context.names)
        name.clear();
    for (const std::string &entry : m_entries.All())
        if (const std::optional<int> number = NumberOf(entry))
            context.names[static_cast<std::size_t>(*number)] = NameOf(entry);
}

std::optional<int> CheckSubscriberNumber(const std::string &digits) {
    // Checking length and digits first means std::stoi cannot throw: it sees one to three digits,
    // so "007" gives 7.
    if (digits.empty() || digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), IsDigit))
        return std::nullopt;
    const int number = std::stoi(digits);
    if (number > ChargeContext::kNamedSubscribers - 1)
        return std::nullopt;
    return number;
}

// --- groups ---

GroupsLogic::GroupsLogic(const ChargeContext &context) : m_active(context.groups), m_standard(DefaultGroups()) {
    if (m_standard.size() > 20)
        m_standard.resize(20);
    if (m_active.size() > kGroupLimit)
        m_active.resize(kGroupLimit);
    FillDescription();
}

std::string GroupsLogic::LeadingDigits(const std::string &entry) {
    std::size_t n = 0;
    while (n < entry.size() && IsDigit(entry[n]))
        ++n;
    return entry.substr(0, n);
}

int GroupsLogic::FindGroup(const std::string &digits) const {
    for (std::size_t i = 0; i < m_active.size(); ++i) {
        const std::string &entry = m_active[i];
        // Empty digits look for the first entry without a leading digit. Otherwise a blank must
        // follow the digits, so "01" finds "01 Text" but not "0123 Text".
        if (digits.empty() ? entry.empty() || !IsDigit(entry[0])
                           : entry.size() > digits.size() && entry.compare(0, digits.size(), digits) == 0 &&
                                 entry[digits.size()] == ' ')
            return static_cast<int>(i);
    }
    return -1;
}

void GroupsLogic::FillDescription() {
    if (!m_auto)
        return;
    const int found = FindGroup(m_digits);
    if (found < 0) {
        m_description.clear();
        return;
    }
    const std::string &entry = m_active[static_cast<std::size_t>(found)];
    // The +1 skips the blank. FindGroup only matches entries longer than the digits, so the
    // position stays within the string.
    m_description = m_digits.empty() ? entry : entry.substr(m_digits.size() + 1);
}

void GroupsLogic::SetDigits(const std::string &digits) {
    m_digits = digits.substr(0, kDigitsLimit);
    FillDescription();
}

void GroupsLogic::SetDescription(const std::string &description) {
    m_description = description.substr(0, kDescriptionLimit);
    // Typed text switches off the automatic description, so later digits do not overwrite it;
    // clearing the field switches it on again.
    m_auto = m_description.empty();
}

void GroupsLogic::ShowEntry(const std::string &entry) {
    m_digits = LeadingDigits(entry);
    std::size_t rest = m_digits.size();
    if (rest < entry.size() && entry[rest] == ' ')
        ++rest;
    m_description = entry.substr(rest);
}

void GroupsLogic::SelectStandard(int index) {
    if (index < 0 || index >= static_cast<int>(m_standard.size()))
        return;
    // One list at most has a selection, and deleting is enabled just for the active one.
    m_standardSelection = index;
    m_activeSelection = -1;
    ShowEntry(m_standard[static_cast<std::size_t>(index)]);
    m_deleteEnabled = false;
}

void GroupsLogic::SelectActive(int index) {
    if (index < 0 || index >= static_cast<int>(m_active.size()))
        return;
    m_activeSelection = index;
    m_standardSelection = -1;
    ShowEntry(m_active[static_cast<std::size_t>(index)]);
    m_deleteEnabled = true;
}

bool GroupsLogic::Add() {
    m_auto = true;
    std::string entry;
    if (!m_digits.empty()) {
        entry = m_digits + " " + m_description;
    } else {
        if (m_description.empty())
            return true;
        entry = m_description;
        const std::size_t lead = LeadingDigits(entry).size();
        // Digits typed at the front of the description get the blank that FindGroup looks for:
        // "0190Info" becomes "0190 Info".
        if (lead > 0 && lead < entry.size() && entry[lead] != ' ')
            entry = entry.substr(0, lead) + " " + entry.substr(lead);
    }
    const std::string lead = LeadingDigits(entry);
    int at = FindGroup(lead);
    if (at >= 0) {
        m_active[static_cast<std::size_t>(at)] = entry;
    } else {
        if (m_active.size() >= kGroupLimit)
            return false;
        // New groups go before the first entry with fewer leading digits, or with equally many but
        // higher ones. With "0190", "089" and "0" in the table, "0171" lands at index 0 and "01"
        // at index 2; entries without digits come last.
        auto before = std::find_if(m_active.begin(), m_active.end(), [&](const std::string &other) {
            const std::size_t otherLead = LeadingDigits(other).size();
            return otherLead < lead.size() ||
                   (otherLead == lead.size() && other.compare(0, lead.size(), entry, 0, lead.size()) > 0);
        });
        at = static_cast<int>(m_active.insert(before, entry) - m_active.begin());
    }
    m_activeSelection = at;
    m_standardSelection = -1;
    m_deleteEnabled = true;
    return true;
}

void GroupsLogic::Delete() {
    if (m_activeSelection < 0 || m_activeSelection >= static_cast<int>(m_active.size()))
        return;
    m_active.erase(m_active.begin() + m_activeSelection);
    // The same index now names the entry that followed the deleted one, or the new last entry.
    m_activeSelection = ClampSelection(m_activeSelection, static_cast<int>(m_active.size()));
    if (m_activeSelection < 0) {
        m_digits.clear();
        m_description.clear();
        m_deleteEnabled = false;
        return;
    }
    ShowEntry(m_active[static_cast<std::size_t>(m_activeSelection)]);
}

void GroupsLogic::Standard() {
    m_active = m_standard;
    m_activeSelection = -1;
    m_deleteEnabled = false;
}

void GroupsLogic::Ok(ChargeContext &context) const { context.groups = m_active; }

// --- local area ---

AreaCodesLogic::AreaCodesLogic(platform::AppProfile &profile) : m_profile(profile) {
    for (std::string &code : ReadIndexedList(profile, kAreaSection, "AreaCode"))
        m_entries.Insert(std::move(code));
    ownAreaCode = profile.getString(kAreaSection, "OwnAreaCode");
    const std::string digit = profile.getString(kAreaSection, "FirstDigit");
    // Anything but a single digit in the profile, such as "12" or no text, counts as 0.
    firstDigit = digit.size() == 1 && IsDigit(digit[0]) ? digit[0] - '0' : 0;
}

void AreaCodesLogic::Add(const std::string &areaCode) {
    if (!areaCode.empty())
        m_entries.Insert(areaCode);
}

void AreaCodesLogic::Delete(int index) { m_entries.Remove(index); }

bool AreaCodesLogic::Ok(ChargeContext &context) const {
    bool ok = WriteIndexedList(m_profile, kAreaSection, "AreaCode", m_entries.All());
    // The write stands before "&& ok" so that it runs even when an earlier one failed. The context
    // is updated in either case.
    ok = m_profile.writeString(kAreaSection, "OwnAreaCode", ownAreaCode) && ok;
    ok = m_profile.writeString(kAreaSection, "FirstDigit", std::to_string(firstDigit)) && ok;
    context.areaCodes = m_entries.All();
    context.ownAreaCode = ownAreaCode;
    context.firstDigit = firstDigit;
    return ok;
}

// --- providers ---

ProvidersLogic::ProvidersLogic(platform::AppProfile &profile) : m_profile(profile) {
    for (std::string &entry : ReadIndexedList(profile, kProviderSection, "Provider"))
        m_entries.Insert(std::move(entry));
}

void ProvidersLogic::Add(const std::string &code, const std::string &name) {
    if (!code.empty())
        m_entries.Insert(code + kProviderGap + name);
}

void ProvidersLogic::Delete(int index) { m_entries.Remove(index); }

bool ProvidersLogic::Ok(ChargeContext &context) const {
    const bool ok = WriteIndexedList(m_profile, kProviderSection, "Provider", m_entries.All());
    context.carriers.clear();
    for (const std::string &entry : m_entries.All()) {
        // Without a blank, find gives npos and min turns it into the entry's length, so the whole
        // entry is the code and the name is empty. "123   Text" splits at 3, and the name starts
        // at 6.
        const std::size_t blank = std::min(entry.find(' '), entry.size());
        const std::size_t nameAt = std::min(blank + std::strlen(kProviderGap), entry.size());
        context.carriers.push_back({entry.substr(0, blank), entry.substr(nameAt)});
    }
    return ok;
}

} // namespace charges
