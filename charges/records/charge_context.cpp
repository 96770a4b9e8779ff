/*
 * Supplies the settings that charge code shares, with defaults taken from the string table.
 * Current() gives the context installed by the latest ScopedChargeContext, or a default one built
 * on first use. Each scope restores the pointer it found, so scopes must end in the reverse order
 * of their creation.
 */
#include "charges/records/charge_context.h"

#include "charges/records/charge_strings.h"
#include "charges/records/charge_text.h"

namespace charges {

// euroIndex selects a row by position, so reordering the rows changes what a given index means.
const std::array<EuroRate, 11> kEuroRates = {{
    {"Deutschland", "1.95583", 1.95583},
    {"België", "40.3399", 40.3399},
    {"Finland", "5.94573", 5.94573},
    {"France", "6.55957", 6.55957},
    {"Ireland", "0.787564", 0.787564},
    {"Italia", "1936.27", 1936.27},
    {"Luxembourg", "40.3399", 40.3399},
    {"Nederland", "2.20371", 2.20371},
    {"Österreich", "13.7603", 13.7603},
    {"Portugal", "200.482", 200.482},
    {"España", "166.386", 166.386},
}};

namespace {

ChargeContext *g_current = nullptr;

// SplitFields gets a writable copy, and its field pointers are turned into strings before that
// copy goes away.
std::vector<std::string> SplitText(const std::string &text, const char *delimiters, int maximum) {
    std::string copy = text;
    std::vector<char *> starts(maximum);
    int count = SplitFields(starts.data(), nullptr, copy.data(), maximum, delimiters, kSplitSkipBlanks);
    return std::vector<std::string>(starts.begin(), starts.begin() + count);
}

} // namespace

ChargeContext::ChargeContext() {
    const auto &texts = ChargeTexts();
    SetUnitText(texts.bytes(kTextDefaultUnit));
    groups = DefaultGroups();
    modeNames = SplitText(texts.bytes(kTextModes), ",;", 10);
    subscriberText = texts.bytes(kTextSubscriber);
    noGroupText = texts.bytes(kTextNoGroup);
    totalGroupText = texts.bytes(kTextTotalGroup);
    columnTitles = texts.bytes(kTextColumnTitles);
}

// The text is parsed before anything is stored, so a refused text leaves the previous text and
// unit in place.
bool ChargeContext::SetUnitText(std::string_view unitText) {
    auto unit = ParseUnitPrice(unitText);
    if (!unit)
        return false;
    m_unitText = std::string(unitText);
    m_unit = std::move(*unit);
    return true;
}

double ChargeContext::EuroRate() const {
    // An index of -1 or 11 falls back to row 0, rate 1.95583.
    const std::size_t index = euroIndex >= 0 && static_cast<std::size_t>(euroIndex) < kEuroRates.size() ? euroIndex : 0;
    return kEuroRates[index].rate;
}

ChargeContext &ChargeContext::Current() {
    static ChargeContext defaults;
    return g_current ? *g_current : defaults;
}

// Only the address is kept, so the context must outlive the scope.
ScopedChargeContext::ScopedChargeContext(ChargeContext &context) : m_previous(g_current) { g_current = &context; }

ScopedChargeContext::~ScopedChargeContext() { g_current = m_previous; }

std::vector<std::string> DefaultGroups() { return SplitText(ChargeTexts().bytes(kTextDefaultGroups), "\n", 20); }

} // namespace charges
