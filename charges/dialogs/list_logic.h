#pragma once
// What the name, group, local-area and provider dialogs edit, apart from their widgets.
// Each opens from the program's tables (or the profile), edits a copy, and only OK
// stores it: cancel leaves tables and profile as they were.

#include <optional>
#include <string>
#include <vector>

namespace platform {
class AppProfile;
}

namespace charges {

class ChargeContext;

// A list kept in text order, as a sorted list box keeps it (letter case ignored).
class SortedEntries {
public:
    // The index the entry got.
    int Insert(std::string entry);
    void Remove(int index);
    int Count() const { return static_cast<int>(m_entries.size()); }
    const std::string &At(int index) const { return m_entries[static_cast<std::size_t>(index)]; }
    const std::vector<std::string> &All() const { return m_entries; }

private:
    std::vector<std::string> m_entries;
};

// Names of internal subscribers: entries "%2d\t%s".
class NamesLogic {
public:
    static constexpr int kNameLimit = 16;
    explicit NamesLogic(const ChargeContext &context);

    static std::string EntryText(int number, const std::string &name);
    // The entry's leading number when it is 0..998.
    static std::optional<int> NumberOf(const std::string &entry);
    static std::string NameOf(const std::string &entry);

    void Add(int number, const std::string &name);
    // Changes the name of the entry at `index`; nothing for an entry without a number.
    void Change(int index, const std::string &name);
    void Delete(int index);
    void Ok(ChargeContext &context) const;

    const SortedEntries &Entries() const { return m_entries; }
    int Selected() const { return m_selected; }

private:
    void Replace(int number, const std::string &name);

    SortedEntries m_entries;
    int m_selected = -1;
};

// The name entry: the subscriber number must lie from 0 to 998.
std::optional<int> CheckSubscriberNumber(const std::string &digits);

// Number groups: entries of leading digits, a blank and the description.
class GroupsLogic {
public:
    static constexpr std::size_t kGroupLimit = 100;
    static constexpr int kDigitsLimit = 10, kDescriptionLimit = 18;
    explicit GroupsLogic(const ChargeContext &context);

    // The active entry for these leading digits (see the dialog's add), or -1.
    int FindGroup(const std::string &digits) const;
    static std::string LeadingDigits(const std::string &entry);

    void SetDigits(const std::string &digits);
    void SetDescription(const std::string &description);
    void SelectStandard(int index);
    void SelectActive(int index);
    // False when the table is full and the entry would be new (nothing changes).
    bool Add();
    void Delete();
    void Standard();
    void Ok(ChargeContext &context) const;

    const std::vector<std::string> &Active() const { return m_active; }
    const std::vector<std::string> &StandardGroups() const { return m_standard; }
    const std::string &Digits() const { return m_digits; }
    const std::string &Description() const { return m_description; }
    bool AutoDescription() const { return m_auto; }
    bool DeleteEnabled() const { return m_deleteEnabled; }
    int ActiveSelection() const { return m_activeSelection; }
    int StandardSelection() const { return m_standardSelection; }

private:
    void ShowEntry(const std::string &entry);
    void FillDescription();

    std::vector<std::string> m_active, m_standard;
    std::string m_digits, m_description;
    bool m_auto = true;
    bool m_deleteEnabled = false;
    int m_activeSelection = -1, m_standardSelection = -1;
};

// The local-area list: own area code, first digit and the area codes of the local zone.
class AreaCodesLogic {
public:
    explicit AreaCodesLogic(platform::AppProfile &profile);
    void Add(const std::string &areaCode);
    void Delete(int index);
    // Writes "AreaCodeList" and makes it the program's local-area table.
    bool Ok(ChargeContext &context) const;

    const SortedEntries &Entries() const { return m_entries; }
    std::string ownAreaCode;
    int firstDigit = 0;

private:
    platform::AppProfile &m_profile;
    SortedEntries m_entries;
};

// Call-by-call providers: entries code, three blanks, name.
class ProvidersLogic {
public:
    explicit ProvidersLogic(platform::AppProfile &profile);
    // Nothing for an empty code.
    void Add(const std::string &code, const std::string &name);
    void Delete(int index);
    // Writes "CBC" and rebuilds the program's provider table.
    bool Ok(ChargeContext &context) const;

    const SortedEntries &Entries() const { return m_entries; }

private:
    platform::AppProfile &m_profile;
    SortedEntries m_entries;
};

} // namespace charges
