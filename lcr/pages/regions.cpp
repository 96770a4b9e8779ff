#include "lcr/pages/regions.h"

#include <algorithm>
#include <array>

#include "lcr/core/lcr_trace.h"
#include "lcr/pages/page_texts.h"
#include "platform/files.h"

namespace lcr {

namespace {

constexpr std::uint8_t kWider = 0xA;
constexpr std::uint8_t kNextGroup = 0xB;
constexpr std::uint8_t kEnd = 0xD;
constexpr std::size_t kFirstWidth = 2;
constexpr std::size_t kLastWidth = 6;
constexpr std::uint64_t kMaxTownFileSize = 64u << 20;
constexpr std::size_t kReservedRows = 5300;

// Walks the numbers of the section: visit(digits, group) for each whole number.
// The walk ends at 0xD or at the section's end; a number cut by a mark is dropped
// and the mark taken as such.
template <class Visit> void WalkZoneNumbers(Bytes section, Visit visit) {
    const std::size_t nibbles = section.size() * 2;
    std::size_t width = kFirstWidth;
    int group = 0;
    std::string digits;
    std::size_t at = 2;
    while (at < nibbles) {
        const std::uint8_t nibble = NibbleAt(section, at);
        if (nibble == kEnd)
            return;
        if (nibble == kWider) {
            ++width;
            ++at;
        } else if (nibble == kNextGroup) {
            ++group;
            width = kFirstWidth;
            ++at;
        } else if (nibble <= 9) {
            digits.clear();
            while (digits.size() < width && at < nibbles && NibbleAt(section, at) <= 9)
                digits += char('0' + NibbleAt(section, at++));
            if (digits.size() == width)
                visit(std::string_view(digits), group);
        } else {
            ++at;
        }
    }
}

// The zone numbers of 2 to 6 digits with their region type: an open-addressed
// table keyed by width and value, so that classifying a whole "TownN.dat" makes
// no allocation per place.
class ZoneNumberSet {
public:
    // Room for a section of that many bytes: it holds at most one number per byte.
    explicit ZoneNumberSet(std::size_t sectionBytes) {
        std::size_t slots = 1024;
        m_shift = 22;
        while (slots < 2 * sectionBytes) {
            slots *= 2;
            --m_shift;
        }
        m_slots.assign(slots, 0);
    }
    void Insert(std::string_view digits, char type) {
        const std::uint32_t key = Key(digits);
        if (m_count * 2 >= m_slots.size())
            Grow();
        std::size_t slot = Slot(key);
        while (m_slots[slot] != 0) {
            if ((m_slots[slot] >> 2) == key)
                return; // the first group's type stays
            slot = (slot + 1) & (m_slots.size() - 1);
        }
        m_slots[slot] = key << 2 | std::uint32_t(type - '0');
        ++m_count;
    }
    // '1' or '2' for a number of the set, else '3'.
    char Find(std::string_view digits) const {
        const auto key = KeyOfText(digits);
        if (!key || m_slots.empty())
            return '3';
        for (std::size_t slot = Slot(*key); m_slots[slot] != 0; slot = (slot + 1) & (m_slots.size() - 1))
            if ((m_slots[slot] >> 2) == *key)
                return char('0' + (m_slots[slot] & 3));
        return '3';
    }

private:
    // Width in the top bits, so "089" and "89" differ; values stay below 2^20.
    static std::uint32_t Key(std::string_view digits) {
        std::uint32_t value = 0;
        for (char c : digits)
            value = value * 10 + std::uint32_t(c - '0');
        return std::uint32_t(digits.size()) << 20 | value;
    }
    static std::optional<std::uint32_t> KeyOfText(std::string_view text) {
        for (char c : text)
            if (c < '0' || c > '9')
                return std::nullopt;
        return Key(text);
    }
    // The product's high bits: its low ones hardly mix the key.
    std::size_t Slot(std::uint32_t key) const { return std::uint32_t(key * 2654435761u) >> m_shift; }
    void Grow() {
        std::vector<std::uint32_t> old = std::move(m_slots);
        m_slots.assign(old.size() * 2, 0);
        --m_shift;
        m_count = 0;
        for (std::uint32_t entry : old)
            if (entry != 0)
                Reinsert(entry);
    }
    void Reinsert(std::uint32_t entry) {
        std::size_t slot = Slot(entry >> 2);
        while (m_slots[slot] != 0)
            slot = (slot + 1) & (m_slots.size() - 1);
        m_slots[slot] = entry;
        ++m_count;
    }

    std::vector<std::uint32_t> m_slots;
    int m_shift = 22; // 32 - log2 of the slot count
    std::size_t m_count = 0;
};

} // namespace

int RegionsPage::s_sortColumn = 0;

std::vector<TownRecord> ParseTownRecords(std::string_view data) {
    std::vector<TownRecord> records;
    records.reserve(data.size() / 8); // a record of short texts takes about this much
    std::size_t at = 0;
    while (at < data.size()) {
        TownRecord record;
        const std::size_t codeEnd = data.find('\0', at);
        if (codeEnd == std::string_view::npos)
            break;
        const std::size_t placeEnd = data.find('\0', codeEnd + 1);
        // The spare byte and its NUL must both lie within the file.
        if (placeEnd == std::string_view::npos || placeEnd + 2 >= data.size() || data[placeEnd + 2] != '\0')
            break;
        record.code = at;
        record.codeLength = codeEnd - at;
        record.place = codeEnd + 1;
        record.placeLength = placeEnd - record.place;
        record.spare = placeEnd + 1;
        records.push_back(record);
        at = placeEnd + 3;
    }
    return records;
}

std::vector<RegionRow> ZoneNumberRows(Bytes zoneSection) {
    std::vector<RegionRow> rows;
    WalkZoneNumbers(zoneSection, [&](std::string_view digits, int group) {
        rows.push_back({"-", "0" + std::string(digits), group == 0 ? '1' : '2'});
    });
    return rows;
}

std::vector<RegionRow> ClassifyRegions(Bytes zoneSection, std::string &townData, const std::vector<TownRecord> &records) {
    // Every number of the two groups once, looked up in one step per record: group
    // 0 is searched first, so a number in both keeps type 1. Numbers behind a third
    // group mark or wider than 6 digits have no run to be found in.
    ZoneNumberSet numbers(zoneSection.size());
    WalkZoneNumbers(zoneSection, [&](std::string_view digits, int group) {
        if (group <= 1 && digits.size() <= kLastWidth)
            numbers.Insert(digits, group == 0 ? '1' : '2');
    });
    std::vector<RegionRow> rows;
    rows.reserve(std::max(records.size(), kReservedRows));
    const std::string_view data = townData;
    for (const TownRecord &record : records) {
        const std::string_view code = data.substr(record.code, record.codeLength);
        char type = '3';
        if (code.size() >= kFirstWidth && code.size() <= kLastWidth)
            type = numbers.Find(code);
        townData[record.spare] = type;
        RegionRow row{data.substr(record.place, record.placeLength), "0", type};
        row.code += code;
        rows.push_back(std::move(row));
    }
    return rows;
}

int CompareRegionRows(const RegionRow &a, const RegionRow &b, int column) {
    auto compare = [](std::string_view x, std::string_view y) {
        const std::size_t n = std::min(x.size(), y.size());
        for (std::size_t i = 0; i < n; ++i) {
            const auto cx = static_cast<unsigned char>(x[i]), cy = static_cast<unsigned char>(y[i]);
            if (cx != cy)
                return cx < cy ? -1 : 1;
        }
        return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
    };
    switch (column) {
    case 0:
        return compare(a.place, b.place);
    case 1:
        return compare(a.code, b.code);
    default:
        return compare(std::string_view(&a.type, 1), std::string_view(&b.type, 1));
    }
}

RegionsPage::RegionsPage(const PageServices &services) : m_services(services) {
    s_sortColumn = 0;
    Trace(2, "reading TownN.dat");
    const std::filesystem::path file = services.DataFile("TownN.dat");
    platform::FileContents contents;
    if (!file.empty())
        contents = platform::readWholeFile(file, kMaxTownFileSize);
    if (file.empty() || !contents.ok()) {
        Trace(2, "TownN.dat - file not found");
        return;
    }
    m_townData = std::move(contents.bytes);
    m_records = ParseTownRecords(*m_townData);
}

bool RegionsPage::OnUpdate(std::int64_t lParam) {
    const std::uint16_t item = std::uint16_t(std::uint64_t(lParam) >> 16);
    if (item == m_currentItem)
        return false;
    m_currentItem = item;
    if (item == 0)
        return false;
    PageStatusBar &status = m_services.Status();
    status.SetIcon(kIconBusy);
    status.SetMessageText(m_services.Text(kTextTakingData));
    m_rows.clear();
    m_rows.reserve(kReservedRows);
    const CTarifloadDoc &doc = m_services.Doc();
    if (doc.m_pZoneTable && doc.m_nZoneTableLength > 0) {
        const Bytes section(doc.m_pZoneTable, std::size_t(doc.m_nZoneTableLength));
        m_rows = m_townData ? ClassifyRegions(section, *m_townData, m_records) : ZoneNumberRows(section);
    }
    status.SetIdleText();
    status.SetIcon(kIconIdle);
    return true;
}

bool RegionsPage::OnColumnClick(int column) {
    if (!m_townData || column == s_sortColumn)
        return false;
    s_sortColumn = column;
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [column](const RegionRow &a, const RegionRow &b) { return CompareRegionRows(a, b, column) < 0; });
    return true;
}

void RegionsPage::OnDestroy() {
    Trace(2, std::to_string(m_rows.size()) + " items in regions list");
    m_rows.clear();
    Trace(2, "all items deleted");
}

} // namespace lcr
