/*
 * Turns hex text into record blocks and back, drives a record's MoveBlock and MoveFile, and wraps
 * the comparisons in gtest expectations. Build and Parse are the two directions of MoveBlock, and
 * the two Expect helpers are made from them. Document text passes through one fixed file name in
 * the working directory, so each write replaces the file before it and tests that use it must not
 * run side by side there. Records are built and parsed under whichever Caps object is alive at
 * that moment.
 */
#include "data/records/tests/record_fixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "data/cdata_file_exram.h"
#include "platform/text.h"

namespace records::testing {

Bytes Hex(const std::string &text)
{
    Bytes bytes;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        if (word == "|")
            continue;
        // The count before the x is decimal and the value after it is hex, so "12xFF" appends
        // twelve bytes of 255. This has to come before the plain conversion, where stoi would stop
        // at the x and read "12x00" as the single byte 0x12.
        const auto times = word.find('x');
        if (times != std::string::npos) {
            const int count = std::stoi(word.substr(0, times));
            bytes.insert(bytes.end(), static_cast<std::size_t>(count),
                         static_cast<std::uint8_t>(std::stoi(word.substr(times + 1), nullptr, 16)));
            continue;
        }
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(word, nullptr, 16)));
    }
    return bytes;
}

std::string ToHex(const Bytes &bytes)
{
    std::string text;
    // Two digits, the blank and the closing null fill the four characters.
    char byte[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(byte, sizeof byte, "%02x ", b);
        text += byte;
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

Bytes Build(CData &record, int mode, int parameter)
{
    Bytes buffer(300, 0);
    // The answer is the block's length. Zero or a negative answer becomes an empty vector, since
    // casting a negative one would ask resize for a huge size.
    const int n = record.MoveBlock(mode, buffer, parameter);
    buffer.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return buffer;
}

int Parse(CData &record, const Bytes &payload, int parameter)
{
    // MoveBlock takes a buffer it may write to, so it gets a copy and the caller's bytes stay
    // const.
    Bytes copy = payload;
    return record.MoveBlock(0, copy, parameter);
}

void ExpectBlock(CData &record, const std::string &hex, CData &blank, const CData &expected, int parameter)
{
    const Bytes golden = Hex(hex);
    const Bytes built = Build(record, 2, parameter);
    // Copied before the first parse fills `blank`, so the second parse also starts from an
    // unfilled record.
    std::unique_ptr<CData> again = blank.NewDeepCopy();
    EXPECT_EQ(ToHex(built), ToHex(golden)) << "build of " << record.GetName();
    EXPECT_EQ(Parse(blank, golden, parameter), static_cast<int>(golden.size())) << "parse into " << blank.GetName();
    EXPECT_TRUE(blank == expected) << "parse of the golden block into " << blank.GetName();
    EXPECT_EQ(Parse(*again, built, parameter), static_cast<int>(built.size()));
    EXPECT_TRUE(*again == expected) << "parse of the built block";
}

void ExpectRefused(CData &target, const Bytes &block, std::size_t headBytes, int parameter)
{
    // Compared once at the end, which covers the changed blocks and the short one together.
    std::unique_ptr<CData> before = target.NewDeepCopy();
    for (std::size_t i = 0; i < headBytes && i < block.size(); ++i) {
        Bytes changed = block;
        // Flipping one bit guarantees a different value: 0x01 becomes 0x41. Each round starts
        // again from the intact block, so just one byte is wrong at a time.
        changed[i] ^= 0x40;
        EXPECT_EQ(Parse(target, changed, parameter), 0) << "head byte " << i << " changed";
    }
    // The block must not be empty, because end() - 1 would then lie before begin().
    Bytes cut(block.begin(), block.end() - 1);
    EXPECT_EQ(Parse(target, cut, parameter), 0) << "block cut short";
    EXPECT_TRUE(target == *before) << "a refused block changed the record";
}

std::string Cp(const char *utf8)
{
    return platform::utf8ToCp1252(utf8);
}

Caps::Caps(const std::function<void(Properties &)> &tweak, int version)
{
    m_context.edition.m_iVersion = version;
    if (tweak)
        tweak(m_context.props);
    // Made last, so the table is complete when it becomes current. The member is declared after
    // m_context and is therefore destroyed before it.
    m_scope = std::make_unique<ScopedEditionContext>(m_context);
}

namespace {
constexpr const char *kDocument = "records.Elg";
}

std::string WriteDocument(const std::vector<CData *> &records, int version)
{
    CData_FileExRam file(kDocument);
    // The two flags run opposite ways: Open takes 0 for writing and 1 for reading, while MoveFile
    // takes 1 to write and 0 to read.
    if (!file.Open(0))
        return {};
    for (CData *record : records)
        record->MoveFile(file, 1, version);
    file.Close();
    // Read only after Close, and in binary so the "\r\n" line ends reach the tests unchanged.
    std::ifstream in(kDocument, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<int> ReadDocument(const std::string &text, const std::vector<CData *> &records, int version)
{
    {
        // The inner block closes the stream, so the whole text is in the file before the record
        // reader opens it.
        std::ofstream out(kDocument, std::ios::binary | std::ios::trunc);
        out << text;
    }
    CData_FileExRam file(kDocument);
    std::vector<int> answers;
    // A failed open gives an empty list, which differs from a list of zeros for records that were
    // not found.
    if (!file.Open(1))
        return answers;
    for (CData *record : records)
        answers.push_back(record->MoveFile(file, 0, version));
    file.Close();
    return answers;
}

} // namespace records::testing
