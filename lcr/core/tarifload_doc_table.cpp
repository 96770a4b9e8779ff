// The document's LCR table image: check, take-apart, compaction and estimate.
#include <algorithm>
#include <array>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "lcr/core/country_names.h"
#include "lcr/core/international_codes.h"
#include "lcr/core/lcr_trace.h"
#include "lcr/core/tarifload_doc.h"
#include "lcr/core/tlangde_texts.h"

namespace lcr {

namespace {

// The providers selected while there is no provider list yet.
constexpr std::array<std::uint16_t, 8> kInitiallySelected = {0xD070, 0xD019, 0xD011, 0xD050,
                                                             0xD030, 0xD033, 0xD090, 0xD085};
constexpr std::uint32_t kEstimatedTableBase = 1080 + 1150;

std::string LengthsText(std::size_t length, std::size_t blocks, std::size_t spare) {
    return "table length " + std::to_string(length) + ": " + std::to_string(blocks) + " charge blocks, " +
           std::to_string(spare) + " bytes left";
}

} // namespace

// Returns 0 for a usable image and 1 for a refused one. Spare bytes behind the last section are
// traced but are no reason to refuse; OnNewLCRTable cuts them off.
int CTarifloadDoc::CheckLCRTable(Bytes image) {
    Trace(1, "CTarifloadDoc::CheckLCRTable");
    const LcrImageLayout layout = WalkLcrImage(image);
    if (layout.spareBytes > 0)
        Trace(2, LengthsText(image.size(), layout.blockCount, layout.spareBytes));
    if (layout.valid())
        return 0;
    if (*SectionErrorText(layout.error))
        Trace(2, SectionErrorText(layout.error));
    return 1;
}

void CTarifloadDoc::DumpRefusedImage(Bytes image) const {
    // Kept for inspection in the current folder; a link there is replaced, not followed.
    constexpr const char *kName = "err_lcr.bin";
    // O_NOFOLLOW makes open fail with ELOOP when the name is a symbolic link. After the unlink,
    // O_EXCL makes the second open fail if something has taken the name in between.
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(kName, flags, 0644);
    if (fd < 0 && errno == ELOOP && ::unlink(kName) == 0)
        fd = ::open(kName, flags | O_EXCL, 0644);
    if (fd < 0) {
        Trace(2, "err_lcr.bin not written");
        return;
    }
    std::size_t done = 0;
    // write may take fewer bytes than offered, so the loop goes on from where it stopped. An
    // interrupted call is repeated; another error or a zero result ends the loop.
    while (done < image.size()) {
        const ssize_t n = ::write(fd, image.data() + done, image.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    // close stands first in the condition so that it runs even after a short write; it can also
    // report a write error that came late.
    if (::close(fd) != 0 || done < image.size())
        Trace(2, "err_lcr.bin not written whole");
}

// Lengths and offsets are reset before BindSections, which finds the image empty and sets the
// section pointers to null. The provider list and the country texts are kept.
void CTarifloadDoc::FreeLcrTable() {
    m_pLcrTable.clear();
    m_nLcrTableLength = 0;
    m_nChargeBlocks = 0;
    m_providerEndOffset = m_fixOffset = m_zoneOffset = m_blocksOffset = 0;
    m_nFixNumberTableLength = 0;
    m_nZoneTableLength = 0;
    BindSections();
}

// The pointers lead into the buffer of m_pLcrTable, so this must run again whenever that buffer is
// replaced, and after the offsets and m_nChargeBlocks are set.
void CTarifloadDoc::BindSections() {
    m_ppChargeBlocks.clear();
    if (m_pLcrTable.empty()) {
        m_pFixNumberTable = nullptr;
        m_pZoneTable = nullptr;
        return;
    }
    const std::uint8_t *image = m_pLcrTable.data();
    m_pFixNumberTable = image + m_fixOffset;
    m_pZoneTable = image + m_zoneOffset;
    for (int i = 0; i < m_nChargeBlocks; ++i)
        m_ppChargeBlocks.push_back(image + m_blocksOffset + std::size_t(i) * kChargeBlockSize);
}

// Searches from the front, so the first of two equal codes wins. The pointer holds until the image
// is next replaced or freed.
const std::uint8_t *CTarifloadDoc::FindChargeBlock(std::uint16_t maskedCode) const {
    for (const std::uint8_t *block : m_ppChargeBlocks)
        if (ChargeBlockCode(block) == maskedCode)
            return block;
    return nullptr;
}

int CTarifloadDoc::OnNewLCRTable(Bytes image, bool updateViews) {
    WaitCursor wait(Host());
    Trace(1, "CTarifloadDoc::OnNewLCRTable length " + std::to_string(image.size()));
    if (CheckLCRTable(image) != 0) {
        Tell(kTextTableRefused);
        DumpRefusedImage(image);
        return 1;
    }
    // The layout consists of offsets and lengths, so it fits the copy made below as well as the
    // caller's image.
    const LcrImageLayout layout = WalkLcrImage(image);
    if (updateViews)
        Host().SetStatusText(Text(kTextTakingLcrData));
    // Copied before the old image goes: the caller may hand in the document's own.
    std::vector<std::uint8_t> copy(image.begin(), image.end());
    FreeLcrTable();
    m_pLcrTable = std::move(copy);
    m_nLcrTableLength = int(m_pLcrTable.size());

    // This builds the new list and carries over the flags of known providers. ReorgProviderList
    // corrects the selection later, because it needs the charge blocks that BindSections sets up.
    OnNewProviderTable(m_pLcrTable, layout.providerEnd);
    if (OnNewInternationalNumTable(Bytes(m_pLcrTable).subspan(layout.international)) == 0) {
        FreeLcrTable();
    } else {
        m_providerEndOffset = layout.providerEnd;
        m_fixOffset = layout.fixNumbers;
        m_nFixNumberTableLength = int(layout.fixNumbersLength);
        m_zoneOffset = layout.zones;
        m_nZoneTableLength = int(layout.zonesLength);
        m_blocksOffset = layout.chargeBlocks;
        m_nChargeBlocks = int(layout.blockCount);
        // Cut before BindSections, so that the stored length and the pointers belong to the final
        // image.
        if (layout.spareBytes > 0) {
            Trace(2, "error: table has to many bytes " + std::to_string(layout.spareBytes));
            m_pLcrTable.resize(layout.usedLength());
            m_nLcrTableLength = int(m_pLcrTable.size());
        }
        BindSections();
        m_bTableOptimized = false;
        ReorgProviderList();
    }
    // Without updateViews the current item, the views and the status line are left to the caller.
    if (updateViews) {
        m_lCurrentItem = -1;
        Host().UpdateAllViews();
        Host().SetIdleStatus();
    }
    return 0;
}

// Entries start at byte 1 of the image. The old list stays in place until the new one is finished,
// because FindProvider looks up the former flags in it.
void CTarifloadDoc::OnNewProviderTable(Bytes image, std::size_t providerEnd) {
    Trace(1, "CTarifloadDoc::OnNewProviderTable");
    // The empty case is tested first because size() - 1 would wrap around. The count is the
    // smaller of what providerEnd claims and what the image can hold; the division drops the
    // leading byte, so 1 + 5 entries still gives 5.
    const std::size_t available = image.empty() ? 0 : (image.size() - 1) / kImageProviderSize;
    const std::size_t count = std::min(providerEnd / kImageProviderSize, available);
    std::vector<ProviderRecord> list(count);
    m_nSelectedProviders = 0;
    bool preselected = false;
    ProviderRecord *national = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t *entry = image.data() + 1 + i * kImageProviderSize;
        ProviderRecord &record = list[i];
        record.code[0] = entry[0];
        record.code[1] = entry[1];
        std::copy(entry + 2, entry + kImageProviderSize, record.name);
        const std::uint16_t code = record.MaskedCode();
        if (code == kNationalOperatorCode)
            national = &record;
        // With a list present, a provider it does not know starts unselected. The built-in
        // selection applies only while there is no list.
        if (!m_pProviderList.empty()) {
            if (const ProviderRecord *known = FindProvider(code)) {
                record.flags = known->flags;
                preselected = preselected || record.IsPreselected();
            }
        } else if (std::find(kInitiallySelected.begin(), kInitiallySelected.end(), code) !=
                   kInitiallySelected.end()) {
            record.flags = ProviderRecord::kSelected;
        }
        if (record.IsSelected())
            ++m_nSelectedProviders;
    }
    // When no preselection was carried over, the national operator gets it, provided the table has
    // that entry. The pointer is still good because the list was sized once and has not grown.
    if (!preselected && national)
        national->flags |= ProviderRecord::kPreselected;
    m_pProviderList = std::move(list);
    m_nProviders = int(count);
}

// Makes the selection follow the table: a provider is selected exactly when its code has a charge
// block, and the count is built anew. Without charge blocks the selection stays untouched. The
// result is 1 either way.
int CTarifloadDoc::ReorgProviderList() {
    Trace(1, "CTarifloadDoc::ReorgProviderList");
    if (m_nChargeBlocks == 0)
        return 1;
    m_nSelectedProviders = 0;
    for (ProviderRecord &record : m_pProviderList) {
        if (FindChargeBlock(record.MaskedCode())) {
            record.flags |= ProviderRecord::kSelected;
            ++m_nSelectedProviders;
        } else {
            record.flags &= ~ProviderRecord::kSelected;
        }
    }
    return 1;
}

// Returns the length of the section, or 0 when it is refused, which the user has then been told.
int CTarifloadDoc::OnNewInternationalNumTable(Bytes section) {
    Trace(1, "CTarifloadDoc::OnNewInternationalNumTable");
    if (m_pCountryNames.empty())
        m_pCountryNames.resize(kMaxInternationalCodes);
    const CountryNames names = CountryNames::Load(FindDataFile("CountryN.dat"));
    bool tooMany = false;
    const InternationalCodeWalk walk =
        WalkInternationalCodes(section, [&](std::size_t index, std::string_view digits) {
            // The index counts from 0, so an index equal to the limit is already one code too
            // many; returning false stops the walk.
            if (index >= kMaxInternationalCodes) {
                tooMany = true;
                return false;
            }
            // Digits 44 become 0044, a tab and the country name. A code without a known name keeps
            // the text ending in the tab.
            std::string text = "00" + std::string(digits) + "\t";
            if (const auto name = names.Find(digits))
                text += *name;
            Trace(6, text);
            m_pCountryNames[index] = std::move(text);
            return true;
        });
    if (tooMany || !walk.ended()) {
        Tell(kTextTableRefused);
        return 0;
    }
    Trace(2, "international number table length " + std::to_string(walk.length));
    return int(walk.length);
}

// Drops the provider entries that have no charge block and closes the gap. The provider list in
// memory is not changed. The flag makes a repeated call do nothing until OnNewLCRTable takes a new
// image.
int CTarifloadDoc::OptimizeLCRTable() {
    Trace(1, "CTarifloadDoc::OptimizeLCRTable");
    if (m_pLcrTable.empty() || m_bTableOptimized)
        return 1;
    std::vector<std::uint8_t> image{m_pLcrTable[0]};
    const std::size_t records = m_providerEndOffset / kImageProviderSize;
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < records; ++i) {
        // The new image is built aside because FindChargeBlock still reads through pointers into
        // the old one.
        const auto entry = m_pLcrTable.begin() + std::ptrdiff_t(1 + i * kImageProviderSize);
        if (m_nChargeBlocks > 0 && FindChargeBlock(MaskedProviderCode(entry[0], entry[1])))
            image.insert(image.end(), entry, entry + kImageProviderSize);
        else
            ++dropped;
    }
    // What follows the entries is copied unchanged, so the later offsets move by the same
    // distance. With 10 entries and 3 kept, that is 7 times kImageProviderSize.
    image.insert(image.end(), m_pLcrTable.begin() + std::ptrdiff_t(m_providerEndOffset), m_pLcrTable.end());
    const std::size_t shift = dropped * kImageProviderSize;
    m_providerEndOffset -= shift;
    m_fixOffset -= shift;
    m_zoneOffset -= shift;
    m_blocksOffset -= shift;
    // The move replaces the buffer and leaves the old section pointers dangling until BindSections
    // has run.
    m_pLcrTable = std::move(image);
    m_nLcrTableLength = int(m_pLcrTable.size());
    BindSections();
    m_bTableOptimized = true;
    return 1;
}

// Adds one charge block for each selected provider to a base of 2230 bytes, so three selected give
// 2230 plus 3 times kChargeBlockSize. The list and the image are not consulted. A null size is
// allowed; the estimate is then just traced.
int CTarifloadDoc::GetEstimatedLCRTableSize(std::uint32_t *size) const {
    Trace(1, "CTarifloadDoc::GetEstimatedLCRTableSize");
    std::uint32_t estimate = kEstimatedTableBase;
    if (m_nSelectedProviders > 0)
        estimate += std::uint32_t(m_nSelectedProviders) * kChargeBlockSize;
    Trace(2, "estimated table size " + std::to_string(estimate));
    if (size)
        *size = estimate;
    return 0;
}

} // namespace lcr
