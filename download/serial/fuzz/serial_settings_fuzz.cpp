// Settings texts as a settings file may hold them. Invariants: a text is taken only
// when its rate is 3 to 7 characters of at least 120, followed by a separator, a
// byte size of 5 to 8, a parity of E, N or O and 1 or 2 stop bits; every text
// gives its "Settings(" line and, when refused, exactly one line that says why.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "data/trace.h"
#include "download/serial/csio.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// A reading of our own: blanks and a sign, then decimal digits.
bool LooksValid(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t digits = i;
    long long rate = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - digits < 18)
        rate = rate * 10 + (text[i++] - '0');
    if (i == digits || i < 3 || i > 7 || negative || rate < 120 || text.size() < i + 4)
        return false;
    const char bits = text[i + 1], parity = static_cast<char>(text[i + 2] | 0x20), stop = text[i + 3];
    return bits >= '5' && bits <= '8' && (parity == 'e' || parity == 'n' || parity == 'o') &&
           (stop == '1' || stop == '2');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> lines;
    data::TraceObserver observer([&](std::string_view, std::string_view line) { lines.emplace_back(line); });
    CSio sio;
    lines.clear();
    const int taken = sio.Settings(text);
    Require(taken == (LooksValid(text) ? 1 : 0));
    Require(!lines.empty() && lines[0] == "Settings(" + text + ")");
    Require(lines.size() == (taken ? 1u : 2u));
    return 0;
}
