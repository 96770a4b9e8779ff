/*
 * Decodes one charge block into the texts and numbers the provider information page shows, and
 * fills the page's format texts. The page logic takes the block number from the tree item data and
 * rebuilds its content only when the item changes.
 */
#include "lcr/pages/provider_info.h"

#include <cstdio>

#include "lcr/core/lcr_texts.h"
#include "lcr/core/lcr_trace.h"
#include "lcr/pages/page_texts.h"
#include "platform/text.h"

namespace lcr {

namespace {

int TwoDigits(std::uint8_t byte) { return (byte >> 4) * 10 + (byte & 0x0F); }

} // namespace

// A block number out of range yields empty content instead of an error.
ProviderInfoContent MakeProviderInfo(const CTarifloadDoc &doc, int block) {
    ProviderInfoContent content;
    if (block < 0 || block >= int(doc.m_ppChargeBlocks.size()))
        return content;
    std::string name;
    std::uint16_t info = 0;
    doc.GetProviderInfo(block, &name, &info);
    content.name = platform::cp1252ToUtf8(name.substr(0, 255));
    // The order follows infoTexts, that is the controls, and not the order of the bits.
    const unsigned bits[3] = {0x800, 0x200, 0x400};
    for (int i = 0; i < 3; ++i)
        content.infoTexts[std::size_t(i)] = (info & bits[i]) ? kTextInfoSet : kTextInfoClear;
    const std::uint8_t *b = doc.m_ppChargeBlocks[std::size_t(block)];
    // The digits stay separate because the first format prints them one by one: bytes 0x38, 0x50
    // give 3, 8, 5.
    content.firstValues = {b[3] >> 4, b[3] & 0x0F, b[4] >> 4};
    content.noInternationalCalls = b[4] & 0x01;
    content.secondValues = {TwoDigits(b[5]), TwoDigits(b[6])};
    content.code = ProviderCodeText(b[1], b[2]);
    return content;
}

bool ProviderInfoPage::OnUpdate(std::int64_t lParam) {
    // The item sits in bits 16 to 31, and its low 15 bits are the block number plus one:
    // 0x80030000 gives item 0x8003 and block 2.
    const std::uint16_t item = std::uint16_t(std::uint64_t(lParam) >> 16);
    if (item == m_currentItem)
        return false;
    m_currentItem = item;
    // Item 0 is remembered but shows nothing, so returning to the former item counts as a change
    // and repaints.
    if (item == 0)
        return false;
    m_content = MakeProviderInfo(m_services.Doc(), (item & 0x7FFF) - 1);
    if (m_content.noInternationalCalls)
        Trace(2, m_content.name + " no international calls");
    return true;
}

// "%02d / %02d" with 7 and 12 gives "07 / 12"; when the values run out, 0 is printed.
std::string FormatValues(const std::string &format, const int *values, int count) {
    // Only integer conversions may stand in the format: each takes the next value.
    std::string out;
    int next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        std::size_t end = i + 1;
        while (end < format.size() && std::string_view("0123456789-+ ").find(format[end]) != std::string_view::npos)
            ++end;
        if (end < format.size() && format[end] == '%') {
            out += '%';
            i = end;
            continue;
        }
        if (end >= format.size() || (format[end] != 'd' && format[end] != 'i')) {
            out += format.substr(i, end - i);
            // What was skipped is copied as it stands, and the loop goes on at the character that
            // ended the scan.
            i = end - 1;
            continue;
        }
        char buffer[32];
        const std::string conversion = format.substr(i, end - i) + "d";
        std::snprintf(buffer, sizeof buffer, conversion.c_str(), next < count ? values[next] : 0);
        ++next;
        out += buffer;
        i = end;
    }
    return out;
}

} // namespace lcr
