#pragma once
// The print settings ("PrintData" of the profile) with their defaults and bounds.

#include <cstdint>
#include <string>

namespace charges {

struct PrintSettings {
    static constexpr int kFontSizeMin = 2, kFontSizeMax = 50;
    static constexpr std::size_t kHeadTextLimit = 300;

    int fontSize = 8;            // points
    bool printHead = false;
    std::string headText;        // Windows-1252, lines separated by CR LF
    bool printHeadTlnPeriod = true;
    bool printFoot = true;
    int printSep = 0;            // 0 all records, 1 per subscriber, 2 per MSN
    std::uint32_t printInfos = 0x3FFF00; // column word, bits 8..21
};

} // namespace charges
