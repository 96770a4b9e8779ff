// The regions page's fill: the classification of a full "TownN.dat" (5300 places,
// split into records once, as the page does when it is made) against a full zone
// section (both groups, numbers of 2 to 6 digits); and, in the same run on the same
// file, one plain pass that only finds every record's texts. A fill should cost at
// most five such passes (ratio below 5).

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "lcr/pages/regions.h"

namespace {

constexpr int kPlaces = 5300;
constexpr double kTargetRatio = 5.0;

std::string Code(std::mt19937 &random, int width) {
    std::string code(1, char('1' + random() % 9));
    while (int(code.size()) < width)
        code += char('0' + random() % 10);
    return code;
}

struct Fixture {
    std::vector<std::uint8_t> zones;
    std::string town;
};

Fixture MakeFixture() {
    std::mt19937 random(1999);
    const int perWidth[] = {20, 150, 500, 700, 80}; // widths 2..6, per group
    std::vector<std::uint8_t> nibbles;
    std::vector<std::string> codes;
    for (int group = 0; group < 2; ++group) {
        for (int w = 0; w < 5; ++w) {
            for (int i = 0; i < perWidth[w]; ++i) {
                const std::string code = Code(random, w + 2);
                codes.push_back(code);
                for (char c : code)
                    nibbles.push_back(std::uint8_t(c - '0'));
            }
            nibbles.push_back(0xA);
        }
        nibbles.push_back(0xB);
    }
    nibbles.push_back(0xD);
    if (nibbles.size() % 2)
        nibbles.push_back(0);
    Fixture f;
    f.zones.push_back(0);
    for (std::size_t i = 0; i < nibbles.size(); i += 2)
        f.zones.push_back(std::uint8_t(nibbles[i] << 4 | nibbles[i + 1]));
    for (int i = 0; i < kPlaces; ++i) {
        // Most places lie under a code of the section; some under none.
        const std::string code = i % 7 == 0 ? Code(random, 5) : codes[random() % codes.size()];
        f.town += code + '\0' + "Ort Nummer " + std::to_string(i) + '\0' + 'x' + '\0';
    }
    return f;
}

// What any reader of the file must do: find each record's three texts.
std::size_t PlainPass(const std::string &data) {
    std::size_t records = 0, at = 0;
    while (at < data.size()) {
        const std::size_t code = data.find('\0', at);
        const std::size_t place = code == std::string::npos ? code : data.find('\0', code + 1);
        if (place == std::string::npos || place + 2 >= data.size())
            break;
        records += data[place + 1] != '\0';
        at = place + 3;
    }
    return records;
}

void BM_RegionClassificationAgainstPlainPass(benchmark::State &state) {
    using Clock = std::chrono::steady_clock;
    Fixture f = MakeFixture();
    const auto records = lcr::ParseTownRecords(f.town);
    auto classify = [&] {
        const auto rows = lcr::ClassifyRegions(f.zones, f.town, records);
        benchmark::DoNotOptimize(rows.data());
        return rows.size();
    };
    if (classify() != std::size_t(kPlaces) || PlainPass(f.town) != std::size_t(kPlaces)) {
        state.SkipWithError("the fixture's places were not all read");
        return;
    }
    Clock::duration ours{}, plain{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        classify();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(PlainPass(f.town));
        const auto t2 = Clock::now();
        ours += t1 - t0;
        plain += t2 - t1;
    }
    state.counters["ratio"] = std::chrono::duration<double>(ours) / std::chrono::duration<double>(plain);
    state.counters["target_below"] = kTargetRatio;
}
BENCHMARK(BM_RegionClassificationAgainstPlainPass)->Unit(benchmark::kMicrosecond);

} // namespace
