/*
 * Recognises the PABX's answer line and finds the rate in it by plain, case-sensitive substring
 * search.
 */
#include "link/core/service_answer.h"

#include <charconv>

namespace pabxlink {

bool IsServiceAnswer(std::string_view line)
{
    return line.find("CTI") != std::string_view::npos;
}

std::optional<AnswerRate> FindAnswerRate(std::string_view line)
{
    // Table order decides, not position in the line: "CTI 38400 9600" gives 9600. For "CTI 9600,N"
    // the setting is "9600,N".
    for (std::string_view rate : kRateTexts) {
        auto pos = line.find(rate);
        if (pos != std::string_view::npos)
            return AnswerRate{rate, line.substr(pos)};
    }
    return std::nullopt;
}

unsigned RateFromText(std::string_view text)
{
    for (std::string_view rate : kRateTexts) {
        if (rate == text) {
            unsigned value = 0;
            std::from_chars(rate.data(), rate.data() + rate.size(), value);
            return value;
        }
    }
    return 0;
}

} // namespace pabxlink
