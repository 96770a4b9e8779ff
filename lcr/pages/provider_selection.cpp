/*
 * Holds the rows of the provider selection page and applies the user's changes to the document's
 * provider records. Refill builds the rows in the order of the records, so a row number is also a
 * record number. A tick passes through SetStateImage, which asks OnItemChanging, stores the new
 * state and lets OnItemChanged update the record and the count of selected providers. Menu
 * commands work in two steps: OnRClick remembers the row, and OnCommand changes the record and the
 * row's text together.
 */
#include "lcr/pages/provider_selection.h"

#include <algorithm>

#include "lcr/core/lcr_image.h"
#include "lcr/core/lcr_texts.h"
#include "lcr/core/lcr_trace.h"
#include "lcr/pages/page_texts.h"
#include "platform/text.h"

namespace lcr {

namespace {

constexpr unsigned kTicked = 2;
constexpr unsigned kUnticked = 1;
// Above this many selected providers the PABX may not hold every charge block.
constexpr int kComfortableSelection = 8;

// Compares codes rather than positions, as blocks and records need not be in the same order; null
// blocks are skipped.
bool HasChargeBlock(const ProviderRecord &record, int chargeBlocks, const std::uint8_t *const *blocks) {
    for (int i = 0; i < chargeBlocks; ++i)
        if (blocks[i] && ChargeBlockCode(blocks[i]) == record.MaskedCode())
            return true;
    return false;
}

unsigned InfoText(std::uint8_t byte1, unsigned bit) { return (byte1 & bit) ? kTextInfoSet : kTextInfoClear; }

} // namespace

// Appends to the list without clearing it and returns 0, with nothing changed, if there are no
// records. Without charge blocks the test for a missing block is left out. If several records are
// flagged as preselected, the last one sets *preselected.
int FillProviderSelList(std::vector<ProviderSelRow> *list, const ProviderRecord *records, int count, int chargeBlocks,
                        const std::uint8_t *const *blocks, const platform::StringTable &texts, int *preselected) {
    if (!list || !records || count <= 0)
        return 0;
    for (int i = 0; i < count; ++i) {
        const ProviderRecord &record = records[i];
        ProviderSelRow row;
        unsigned image = record.IsSelected() ? kTicked : kUnticked;
        // A provider without a charge block gets image 9 instead of 1, or 10 instead of 2.
        if (chargeBlocks > 0 && blocks && !HasChargeBlock(record, chargeBlocks, blocks))
            image += 8;
        row.state = StateImageBits(image);
        const std::uint8_t info = record.code[1];
        row.texts[0] = platform::cp1252ToUtf8(record.Name());
        row.texts[1] = ProviderCodeText(record.code[0], record.code[1]);
        row.texts[2] = texts.text(InfoText(info, 0x4));
        row.texts[3] = texts.text(InfoText(info, 0x2));
        row.texts[4] = texts.text(InfoText(info, 0x8));
        row.texts[5] = texts.text(record.IsPreselected() ? kTextPreselected : kTextNotPreselected);
        row.texts[6] = texts.text(record.flags & ProviderRecord::kOption ? kTextOptionOn : kTextOptionOff);
        if (record.IsPreselected() && preselected)
            *preselected = int(list->size());
        // The low four info bits are traced from high to low: 0xD5 gives 0 1 0 1.
        Trace(4, row.texts[0] + " " + row.texts[1] + " " + std::to_string((info >> 3) & 1) + " " +
                     std::to_string((info >> 2) & 1) + " " + std::to_string((info >> 1) & 1) + " " +
                     std::to_string(info & 1));
        list->push_back(std::move(row));
    }
    return 1;
}

// Checks the row against both the document's list and m_rows, since the document may have changed
// since the last Refill. The row -1, used for none, gives null.
ProviderRecord *ProviderSelectionPage::Record(int row) const {
    auto &list = m_services.Doc().m_pProviderList;
    if (row < 0 || row >= int(list.size()) || row >= int(m_rows.size()))
        return nullptr;
    return &list[std::size_t(row)];
}

void ProviderSelectionPage::Refill(bool withChargeBlocks) {
    m_rows.clear();
    m_preselectedRow = -1;
    // Forgetting the row makes a command without a new right click do nothing, as the old number
    // might now mean another provider.
    m_rememberedRow = -1;
    CTarifloadDoc &doc = m_services.Doc();
    if (doc.m_pProviderList.empty())
        return;
    // The counts are capped at the vector sizes, so the filling loops cannot run past the data.
    const int count = std::min(doc.m_nProviders, int(doc.m_pProviderList.size()));
    if (withChargeBlocks) {
        const int blocks = std::min(doc.m_nChargeBlocks, int(doc.m_ppChargeBlocks.size()));
        FillProviderSelList(&m_rows, doc.m_pProviderList.data(), count, blocks, doc.m_ppChargeBlocks.data(),
                            m_services.Texts(), &m_preselectedRow);
    } else {
        FillProviderSelList(&m_rows, doc.m_pProviderList.data(), count, 0, nullptr, m_services.Texts(),
                            &m_preselectedRow);
    }
    ShowProviderCount();
}

// The first filling does not look at the charge blocks, so no row is marked as lacking one until
// OnUpdate runs.
void ProviderSelectionPage::OnInitDialog() { Refill(false); }

void ProviderSelectionPage::OnUpdate() { Refill(true); }

void ProviderSelectionPage::ShowProviderCount() const {
    const bool many = m_services.Doc().m_nSelectedProviders > kComfortableSelection;
    m_services.Status().SetProviderCountText(m_services.Text(many ? kTextTooManyProviders : kTextProviderCount));
}

bool ProviderSelectionPage::MaySelect(int row) const {
    return row >= 0 && row < int(m_rows.size()) && !(m_rows[std::size_t(row)].state & kLockedStateBit);
}

// Decides about a change before it happens. The preselected provider must stay ticked and locked
// rows stay as they are; both are refused silently, while a full selection is reported to the
// user. The limit matters only for a new tick, so unticking still works when the selection is
// full.
bool ProviderSelectionPage::OnItemChanging(int row, unsigned oldState, unsigned newState) {
    const unsigned oldImage = StateImageOf(oldState), newImage = StateImageOf(newState);
    if (oldImage != newImage && row == m_preselectedRow && newImage != kTicked)
        return false;
    if (oldState & kLockedStateBit)
        return false;
    if (newImage == kTicked && oldImage != kTicked &&
        m_services.Doc().m_nSelectedProviders >= m_services.Doc().SelectionLimit()) {
        m_services.Tell(kTextSelectionFull, ui::Severity::Error);
        return false;
    }
    return true;
}

// Carries out a change that OnItemChanging has allowed; the flag and the count have to move
// together, as the limit test relies on the count.
void ProviderSelectionPage::OnItemChanged(int row, unsigned oldState, unsigned newState) {
    if (StateImageOf(oldState) == StateImageOf(newState))
        return;
    CTarifloadDoc &doc = m_services.Doc();
    if (ProviderRecord *record = Record(row)) {
        if (StateImageOf(newState) == kTicked) {
            record->flags |= ProviderRecord::kSelected;
            // The test for equality warns on the step from 8 to 9 and not again at 10. After
            // unticking back to 8, the next tick warns once more.
            if (++doc.m_nSelectedProviders == kComfortableSelection + 1)
                m_services.Tell(kTextNinthProvider, ui::Severity::Warning);
        } else {
            record->flags &= ~ProviderRecord::kSelected;
            --doc.m_nSelectedProviders;
        }
        ShowProviderCount();
    }
    doc.SetModifiedFlag(true);
}

// Returns whether the row now has the wanted image. An unchanged state counts as success but does
// not mark the document as modified.
bool ProviderSelectionPage::SetStateImage(int row, unsigned image) {
    if (row < 0 || row >= int(m_rows.size()))
        return false;
    const unsigned oldState = m_rows[std::size_t(row)].state;
    // Replaces the image bits only; the other bits of the state are carried over.
    const unsigned newState = (oldState & ~kStateImageMask) | StateImageBits(image);
    if (newState == oldState)
        return true;
    if (!OnItemChanging(row, oldState, newState))
        return false;
    m_rows[std::size_t(row)].state = newState;
    OnItemChanged(row, oldState, newState);
    return true;
}

// Columns 5 and 6, the preselection and option texts, have a menu. Clicks on other columns or on
// locked rows leave the remembered row as it was.
ProviderSelMenu ProviderSelectionPage::OnRClick(int row, int subItem) {
    Trace(1, "CProviderSelDlg::OnRClickProviderList item " + std::to_string(row) + " subitem " +
                 std::to_string(subItem));
    ProviderSelMenu menu;
    if (row < 0 || row >= int(m_rows.size()) || (m_rows[std::size_t(row)].state & kLockedStateBit))
        return menu;
    if (subItem == 5) {
        menu.kind = ProviderSelMenu::Kind::Preselection;
        menu.clearPreselectedEnabled = row != m_preselectedRow;
        m_rememberedRow = row;
    } else if (subItem == 6) {
        menu.kind = ProviderSelMenu::Kind::Option;
        m_rememberedRow = row;
    }
    return menu;
}

// The row is not checked here; OnCommand passes rows that Record has accepted.
void ProviderSelectionPage::SetText(int row, int column, unsigned textId) {
    m_rows[std::size_t(row)].texts[std::size_t(column)] = m_services.Text(textId);
}

void ProviderSelectionPage::OnCommand(int command) {
    CTarifloadDoc &doc = m_services.Doc();
    ProviderRecord *record = Record(m_rememberedRow);
    if (doc.m_pProviderList.empty() || !record)
        return;
    switch (command) {
    case kCommandMakePreselected:
        // The old preselection is removed first, so that choosing the row that already has it
        // clears the flag and sets it again.
        if (ProviderRecord *old = Record(m_preselectedRow)) {
            old->flags &= ~ProviderRecord::kPreselected;
            SetText(m_preselectedRow, 5, kTextNotPreselected);
        }
        record->flags |= ProviderRecord::kPreselected;
        // Runs while m_preselectedRow still names the old row. Ticking goes through the usual
        // checks, which keeps the count and the warnings right.
        SetStateImage(m_rememberedRow, kTicked);
        SetText(m_rememberedRow, 5, kTextPreselected);
        m_preselectedRow = m_rememberedRow;
        break;
    case kCommandClearPreselected:
        record->flags &= ~ProviderRecord::kPreselected;
        SetText(m_rememberedRow, 5, kTextNotPreselected);
        break;
    case kCommandOptionOn:
        record->flags |= ProviderRecord::kOption;
        SetText(m_rememberedRow, 6, kTextOptionOn);
        break;
    case kCommandOptionOff:
        record->flags &= ~ProviderRecord::kOption;
        SetText(m_rememberedRow, 6, kTextOptionOff);
        break;
    // An unknown command returns here, so the document is not marked as modified.
    default:
        return;
    }
    doc.SetModifiedFlag(true);
}

} // namespace lcr
