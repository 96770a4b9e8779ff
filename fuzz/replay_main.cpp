// The driver of a fuzz target in the ordinary builds, where libFuzzer is not there:
// it runs the target on every seed file given (files or folders) and on a fixed
// number of variants of each, made by a seeded generator (bytes flipped, cut,
// dropped, repeated), so the target's invariants are checked on every build. The
// clang build links libFuzzer in place of this file (scripts/fuzz).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

constexpr int kVariantsPerSeed = 2000;

using Input = std::vector<std::uint8_t>;

Input ReadFile(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    return Input(std::istreambuf_iterator<char>(in), {});
}

void Run(const Input &input) { LLVMFuzzerTestOneInput(input.data(), input.size()); }

Input Variant(const Input &seed, std::mt19937 &random) {
    Input input = seed;
    const int edits = 1 + int(random() % 4);
    for (int i = 0; i < edits; ++i) {
        const std::size_t at = input.empty() ? 0 : random() % input.size();
        switch (random() % 5) {
        case 0:
            if (!input.empty())
                input[at] ^= std::uint8_t(1u << (random() % 8));
            break;
        case 1:
            if (!input.empty())
                input[at] = std::uint8_t(random());
            break;
        case 2: input.resize(at); break;
        case 3:
            if (!input.empty())
                input.erase(input.begin() + std::ptrdiff_t(at));
            break;
        default: input.insert(input.begin() + std::ptrdiff_t(at), std::uint8_t(random())); break;
        }
    }
    return input;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<std::filesystem::path> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        if (std::filesystem::is_directory(path)) {
            for (const auto &entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file())
                    seeds.push_back(entry.path());
        } else {
            seeds.push_back(path);
        }
    }
    std::sort(seeds.begin(), seeds.end());
    std::mt19937 random(20261219);
    Run({});
    for (const auto &file : seeds) {
        const Input seed = ReadFile(file);
        Run(seed);
        for (int i = 0; i < kVariantsPerSeed; ++i)
            Run(Variant(seed, random));
    }
    std::printf("%zu seeds, %d variants each\n", seeds.size(), kVariantsPerSeed);
    return seeds.empty() ? 1 : 0;
}
