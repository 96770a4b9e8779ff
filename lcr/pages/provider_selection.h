#pragma once
// The provider selection page's logic: one row per provider of the document, the
// tick that lets the PABX use it, the preselected provider and the option bit.
// The rules of a tick's change live here; the page's list only shows the rows.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lcr/core/provider_record.h"
#include "lcr/pages/page_services.h"

namespace lcr {

// A row's state image as the list keeps it, in state bits 12..15.
constexpr unsigned kStateImageMask = 0xF000;
constexpr unsigned StateImageBits(unsigned image) { return image << 12; }
constexpr unsigned StateImageOf(unsigned state) { return (state & kStateImageMask) >> 12; }
// Images 9 and 10 (state bit 0x8000): a provider without charges, grey and locked.
constexpr unsigned kLockedStateBit = 0x8000;

enum ProviderSelCommand : int {
    kCommandOptionOff = 32777,
    kCommandOptionOn = 32778,
    kCommandMakePreselected = 32779,
    kCommandClearPreselected = 32780,
};

struct ProviderSelRow {
    std::array<std::string, 7> texts; // UTF-8
    unsigned state = 0;               // the state image under kStateImageMask
};

// The list's rows for the records, in order. *preselected becomes the row of the
// last record with the preselected bit (-1: none). 0 when the list, the records or
// the count is missing, else 1.
int FillProviderSelList(std::vector<ProviderSelRow> *list, const ProviderRecord *records, int count, int chargeBlocks,
                        const std::uint8_t *const *blocks, const platform::StringTable &texts, int *preselected);

// The popup a right click opens.
struct ProviderSelMenu {
    enum class Kind { None, Preselection, Option };
    Kind kind = Kind::None;
    bool clearPreselectedEnabled = true; // command 32780
};

class ProviderSelectionPage {
public:
    explicit ProviderSelectionPage(const PageServices &services) : m_services(services) {}

    void OnInitDialog(); // the rows, none of them locked yet
    void OnUpdate();     // the rows, locked where a provider has no charge block

    const std::vector<ProviderSelRow> &Rows() const { return m_rows; }
    int PreselectedRow() const { return m_preselectedRow; }

    // The list's item-changing notification of a state change: false refuses it.
    bool OnItemChanging(int row, unsigned oldState, unsigned newState);
    // The item-changed notification.
    void OnItemChanged(int row, unsigned oldState, unsigned newState);
    // Asks to set a row's state image, as a click or a command does: true when the
    // owner let it change.
    bool SetStateImage(int row, unsigned image);
    // Whether the row's selection may change (locked rows refuse any change).
    bool MaySelect(int row) const;

    ProviderSelMenu OnRClick(int row, int subItem);
    void OnCommand(int command);

private:
    ProviderRecord *Record(int row) const;
    void Refill(bool withChargeBlocks);
    void ShowProviderCount() const;
    void SetText(int row, int column, unsigned textId);

    const PageServices &m_services;
    std::vector<ProviderSelRow> m_rows;
    int m_rememberedRow = -1;
    int m_preselectedRow = -1;
};

} // namespace lcr
