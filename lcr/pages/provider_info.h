#pragma once
// The provider information page's logic: what it shows of one charge block.

#include <array>
#include <cstdint>
#include <string>

#include "lcr/pages/page_services.h"

namespace lcr {

struct ProviderInfoContent {
    std::string name;                   // UTF-8
    std::array<unsigned, 3> infoTexts{}; // text ids of controls 1043, 1042, 1041
    std::array<int, 3> firstValues{};    // for the first format text
    std::array<int, 2> secondValues{};   // for the second
    std::string code;
    bool noInternationalCalls = false;
};

// The content for charge block `block` of the document.
ProviderInfoContent MakeProviderInfo(const CTarifloadDoc &doc, int block);

class ProviderInfoPage {
public:
    explicit ProviderInfoPage(const PageServices &services) : m_services(services) {}

    // Tree item data: true when the page took a new block and must be repainted.
    bool OnUpdate(std::int64_t lParam);
    const ProviderInfoContent &Content() const { return m_content; }

private:
    const PageServices &m_services;
    std::uint16_t m_currentItem = 0;
    ProviderInfoContent m_content;
};

// A format text of the page with its integers ("%d" and the like, as printf takes them).
std::string FormatValues(const std::string &format, const int *values, int count);

} // namespace lcr
