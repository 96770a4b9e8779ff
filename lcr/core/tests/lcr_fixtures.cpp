/*
 * Implements the shared test setup and the builders of binary test data. The fixture creates its
 * folders and sets a fixed clock, and Environment connects a document to the fixture's frame,
 * prompter and clock. The builders assemble provider records and table images byte by byte, so
 * tests can predict each offset.
 */
#include "lcr/core/tests/lcr_fixtures.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace lcr::test {

// Splits at white space and reads each piece as a hexadecimal number, so "00 DD" gives two bytes
// and an empty text none. A piece that does not start as a number makes std::stoul throw.
ByteVector Hex(std::string_view text) {
    ByteVector bytes;
    std::istringstream in{std::string(text)};
    std::string pair;
    while (in >> pair)
        bytes.push_back(std::uint8_t(std::stoul(pair, nullptr, 16)));
    return bytes;
}

std::string AsString(const ByteVector &bytes) { return std::string(bytes.begin(), bytes.end()); }
ByteVector AsBytes(const std::string &bytes) { return ByteVector(bytes.begin(), bytes.end()); }

// The sink holds a pointer to this object, so the object must stay in place while it is installed.
TraceCapture::TraceCapture() {
    m_previous = SetTraceSink([this](int, std::string_view text) { lines.emplace_back(text); });
}

// Puts back the sink found at construction, so nested captures have to end in reverse order.
TraceCapture::~TraceCapture() { SetTraceSink(m_previous); }

// Compares whole lines; part of a line does not count.
bool TraceCapture::Has(std::string_view text) const {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

LcrDocTest::LcrDocTest()
    : dataFolder(std::filesystem::current_path() / "data"), programFolder(std::filesystem::current_path() / "program") {
    std::filesystem::create_directories(dataFolder);
    std::filesystem::create_directories(programFolder);
    // 2001-01-02 14:30 UTC.
    clock.setEpochMs(978445800000);
}

// The environment points at members of the fixture, so documents must not outlive it. Documents of
// one test share the same recorded calls and messages.
DocumentEnvironment LcrDocTest::Environment(std::uint32_t features) {
    DocumentEnvironment env;
    env.applicationName = "Tarifload";
    env.features = features;
    env.dataFolder = dataFolder;
    env.programFolder = programFolder;
    env.prompter = &prompter;
    env.host = &host;
    env.clock = &clock;
    return env;
}

void LcrDocTest::WriteFile(const std::filesystem::path &file, const std::string &bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string LcrDocTest::ReadFile(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> LcrDocTest::AskedTexts() const {
    std::vector<std::string> texts;
    for (const auto &question : prompter.Asked())
        texts.push_back(question.text);
    return texts;
}

ProviderRecord Record(std::uint8_t b0, std::uint8_t b1, std::uint8_t flags, std::string_view name) {
    ProviderRecord record;
    record.code[0] = b0;
    record.code[1] = b1;
    record.flags = flags;
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 10), record.name);
    return record;
}

// Copies the records as they lie in memory, which matches the 13-byte file form: two code bytes,
// the flags and ten name bytes.
std::string RecordBytes(const std::vector<ProviderRecord> &records) {
    return std::string(reinterpret_cast<const char *>(records.data()), records.size() * sizeof(ProviderRecord));
}

ByteVector ChargeBlock(std::uint8_t b1, std::uint8_t b2) {
    ByteVector block(kChargeBlockSize, 0x99);
    block[0] = 0;
    block[1] = b1;
    block[2] = b2;
    return block;
}

// Each provider takes 12 bytes, two for the code and ten for the name, which is padded with zeros
// or cut. One provider with the default sections gives 1 + 12 + 1 + 5 + 2 + 8 = 29 bytes.
ByteVector Image(const std::vector<ImageProvider> &providers, const std::vector<ByteVector> &blocks,
                 const ByteVector &international, const ByteVector &fixNumbers, const ByteVector &zones) {
    ByteVector image{0x00};
    for (const ImageProvider &p : providers) {
        image.push_back(p.b0);
        image.push_back(p.b1);
        std::string name = p.name;
        name.resize(10, '\0');
        image.insert(image.end(), name.begin(), name.end());
    }
    image.push_back(0xDD);
    for (const ByteVector *section : {&international, &fixNumbers, &zones})
        image.insert(image.end(), section->begin(), section->end());
    for (const ByteVector &block : blocks)
        image.insert(image.end(), block.begin(), block.end());
    return image;
}

ByteVector InternationalSection(int count) {
    // Lead byte, "C C" to reach the 3-digit group, the codes, "C C D" to close.
    std::vector<std::uint8_t> nibbles{0xC, 0xC};
    for (int i = 0; i < count; ++i) {
        // Stays between 200 and 999, so each code has three digits; codes repeat after 800.
        const int code = 200 + i % 800;
        nibbles.insert(nibbles.end(), {std::uint8_t(code / 100), std::uint8_t(code / 10 % 10), std::uint8_t(code % 10)});
    }
    nibbles.insert(nibbles.end(), {0xC, 0xC, 0xD});
    // Packing takes nibbles in pairs, so an odd number needs a filler. 300 codes give 2 + 900 + 3
    // = 905 nibbles, padded to 906; without it the last pair would read past the end.
    if (nibbles.size() % 2)
        nibbles.push_back(0);
    ByteVector section{0x00};
    for (std::size_t i = 0; i < nibbles.size(); i += 2)
        section.push_back(std::uint8_t(nibbles[i] << 4 | nibbles[i + 1]));
    return section;
}

} // namespace lcr::test
