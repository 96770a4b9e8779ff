#pragma once
// The PABX's answer to the service request ESC 'C': a short text line that contains
// "CTI" and may name the rate the link is to run at.

#include <array>
#include <optional>
#include <string_view>

namespace pabxlink {

// The rates the link knows, in the order the answer is searched for them.
inline constexpr std::array<std::string_view, 8> kRateTexts = {"1200",  "2400",  "4800",  "9600",
                                                                "19200", "38400", "57600", "115200"};

bool IsServiceAnswer(std::string_view line);

struct AnswerRate {
    std::string_view rate;     // the rate text found, e.g. "38400"
    std::string_view setting;  // the line from that rate to its end, what the port is set to
};

// The first rate text of kRateTexts that occurs anywhere in the line wins.
std::optional<AnswerRate> FindAnswerRate(std::string_view line);

// The bit rate of a rate text that is exactly one of kRateTexts, else 0.
unsigned RateFromText(std::string_view text);

} // namespace pabxlink
