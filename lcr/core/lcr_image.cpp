/*
 * Finds where the sections of an LCR table image lie, without copying or changing it. WalkLcrImage
 * goes from front to back, as each section starts where the one before it ends, and end marks
 * close all but the charge blocks, which take the rest. The first section that does not fit ends
 * the walk and is named in layout.error, while the offsets found before it stay filled in.
 */
#include "lcr/core/lcr_image.h"

#include <array>

#include "lcr/core/international_codes.h"
#include "lcr/core/provider_record.h"

namespace lcr {

namespace {

constexpr std::uint8_t kSectionEnd = 0xD;

// A section of a lead byte and nibbles through a 0xD nibble, starting at start.
struct NibbleSection {
    bool ended = false;
    std::size_t length = 0; // through the byte with the 0xD
    std::array<std::size_t, 16> counts{};
};

// Counts how often each nibble value occurs before the end mark, so that the caller can check a
// table's separators. A start outside the image or a missing mark leaves ended false and length 0.
NibbleSection ScanSection(Bytes image, std::size_t start) {
    NibbleSection section;
    if (start >= image.size())
        return section;
    NibbleReader reader(image.subspan(start), 2);
    while (auto nibble = reader.Next()) {
        if (*nibble == kSectionEnd) {
            section.ended = true;
            section.length = reader.BytesThroughLast();
            return section;
        }
        ++section.counts[*nibble];
    }
    return section;
}

} // namespace

LcrImageLayout WalkLcrImage(Bytes image) {
    LcrImageLayout layout;
    auto refuse = [&layout](LcrImageSection section) {
        layout.error = section;
        return layout;
    };

    // Names may hold any byte, so the end mark is looked for only where a record ends.
    std::size_t end = 1;
    while (end < image.size() && image[end] != kImageProviderEnd)
        end += kImageProviderSize;
    // The steps can jump past the image's end as well as land on it, hence the test with >=.
    if (end >= image.size())
        return refuse(LcrImageSection::ProviderList);
    layout.providerEnd = end;

    layout.international = end + 1;
    if (layout.international >= image.size())
        return refuse(LcrImageSection::InternationalNumbers);
    // The four separators asked for below divide the codes into lengths of 1 to 5 digits.
    const InternationalCodeWalk codes = WalkInternationalCodes(image.subspan(layout.international));
    // More codes than the charge blocks have zone nibbles for cannot be used either.
    if (!codes.ended() || codes.separators != 4 || codes.codes > kMaxInternationalCodes)
        return refuse(LcrImageSection::InternationalNumbers);
    layout.internationalLength = codes.length;
    layout.internationalCodes = codes.codes;

    layout.fixNumbers = layout.international + codes.length;
    const NibbleSection fix = ScanSection(image, layout.fixNumbers);
    if (!fix.ended)
        return refuse(LcrImageSection::FixNumbers);
    layout.fixNumbersLength = fix.length;

    layout.zones = layout.fixNumbers + fix.length;
    const NibbleSection zones = ScanSection(image, layout.zones);
    if (!zones.ended || zones.counts[0xB] != 2 || zones.counts[0xA] != 10)
        return refuse(LcrImageSection::Zones);
    layout.zonesLength = zones.length;

    layout.chargeBlocks = layout.zones + zones.length;
    // Cannot wrap, because the zone table's end mark was found inside the image. An image that
    // ends right there passes with 0 blocks.
    const std::size_t chargeBytes = image.size() - layout.chargeBlocks;
    layout.blockCount = chargeBytes / kChargeBlockSize;
    layout.spareBytes = chargeBytes % kChargeBlockSize;
    if (layout.spareBytes > kMaxSpareChargeBytes)
        return refuse(LcrImageSection::ChargeBlocks);
    return layout;
}

// Only a pointer arrives here, so the caller must make sure that both code bytes can be read.
std::uint16_t ChargeBlockCode(const std::uint8_t *block) {
    return MaskedProviderCode(block[kBlockCodeOffset], block[kBlockCodeOffset + 1]);
}

const char *SectionErrorText(LcrImageSection section) {
    switch (section) {
    case LcrImageSection::ProviderList: return "error provider list";
    case LcrImageSection::InternationalNumbers: return "error international number table";
    case LcrImageSection::FixNumbers: return "error fix number table";
    case LcrImageSection::Zones: return "error zone table";
    // A charge block error gives the same empty text as no error, so the text alone does not tell
    // whether an image was accepted.
    case LcrImageSection::ChargeBlocks:
    case LcrImageSection::None: break;
    }
    return "";
}

} // namespace lcr
