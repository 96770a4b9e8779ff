// Runs a fuzz target without libFuzzer: every seed file of the folders given, then
// --runs inputs made from them by seeded mutations (the same ones in every run), so
// a failure can be repeated. An invariant that breaks aborts the program.
//
//   replay --runs 3000 download/image/fuzz/seeds

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace {

void Run(const std::string &input)
{
    // A copy of exactly the input's size, so that reading past it shows under ASan.
    std::vector<std::uint8_t> bytes(input.begin(), input.end());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

std::string Mutated(std::string input, std::mt19937 &random, const std::vector<std::string> &seeds)
{
    const int steps = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < steps; ++i) {
        const std::size_t at = input.empty() ? 0 : random() % input.size();
        switch (random() % 6) {
        case 0: // flip a bit
            if (!input.empty())
                input[at] = static_cast<char>(input[at] ^ (1 << (random() % 8)));
            break;
        case 1: // a byte of any value
            if (!input.empty())
                input[at] = static_cast<char>(random());
            break;
        case 2: // insert a character the formats care about
            input.insert(at, 1, "S2\r\n0F,:"[random() % 8]);
            break;
        case 3: // erase a run
            input.erase(at, random() % 16);
            break;
        case 4: // cut off
            input.resize(at);
            break;
        default: // splice in a piece of another seed
            if (!seeds.empty()) {
                const std::string &other = seeds[random() % seeds.size()];
                if (!other.empty()) {
                    const std::size_t from = random() % other.size();
                    input.insert(at, other.substr(from, random() % 64));
                }
            }
            break;
        }
    }
    return input;
}

} // namespace

int main(int argc, char **argv)
{
    long runs = 0;
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::strtol(argv[++i], nullptr, 10);
            continue;
        }
        // Sorted, so that the same mutations meet the same seeds on every machine.
        std::vector<std::filesystem::path> files;
        for (const auto &entry : std::filesystem::directory_iterator(argv[i]))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const auto &file : files) {
            std::ifstream in(file, std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "replay: no seeds\n");
        return 2;
    }
    for (const auto &seed : seeds)
        Run(seed);
    std::mt19937 random(20261219);
    for (long i = 0; i < runs; ++i)
        Run(Mutated(seeds[random() % seeds.size()], random, seeds));
    std::printf("replay: %zu seeds and %ld mutations, every invariant held\n", seeds.size(), runs);
    return 0;
}
