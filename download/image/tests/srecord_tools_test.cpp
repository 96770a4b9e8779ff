// The converter and the record check against Debian's srecord tools and objcopy, on
// files these tools make from a seeded binary: the image, its checksum and the
// record text must be what the tools make of the same file, and a damaged record
// must be named where srec_cat refuses the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <cctype>

#include "download/image/change_to_binary.h"
#include "download/image/change_to_intel.h"
#include "download/image/srecord_check.h"
#include "download/image/tests/image_test_support.h"
#include "download/image/tests/outside_tool.h"

namespace fs = std::filesystem;
using download::CheckSRecords;
using download::SRecordFault;
using download::SRecordProblem;
using download::testing::FreshFolder;
using download::testing::JoinedBlocks;
using download::testing::ReadFile;
using download::testing::SameImage;
using download::testing::RecordingChooser;
using download::testing::RunTool;

namespace {

constexpr std::uint32_t kSize = CChangeToBinary::kImageSize;

void WriteFile(const fs::path &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each line keeps its line end, so Joined gives back the exact text: "A\r\nB" becomes "A\r\n" and
// "B". A last line without LF is kept too.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end + 1 - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

std::string Joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const auto &l : lines)
        text += l;
    return text;
}

// Gives each test its own folder and the steps from seeded binary to record file to reference
// image. The helpers reuse fixed file names in that folder, so a file has to be read before the
// helper that made it runs again.
class SRecordTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RunTool leaves -1 when a program cannot be started; any other exit code proves it is
        // there. A failed ASSERT in SetUp also keeps the test body from running.
        for (const char *tool : {"srec_cat", "objcopy"})
            ASSERT_NE(RunTool({tool, "--version"}).exitCode, -1) << tool << " is missing: run scripts/setup";
        m_folder = FreshFolder();
    }

    fs::path Path(const std::string &name) const { return m_folder / name; }

    // A binary of pseudo-random bytes, the same in every run.
    fs::path Binary(std::size_t size)
    {
        // Each byte takes one draw, so a shorter binary is the beginning of a longer one.
        std::mt19937 random(39);
        std::string bytes(size, '\0');
        for (auto &b : bytes)
            b = static_cast<char>(random() & 0xFF);
        const auto path = Path("firmware.bin");
        WriteFile(path, bytes);
        return path;
    }

    // Runs a tool that must succeed.
    void Tool(const std::vector<std::string> &arguments)
    {
        const auto run = RunTool(arguments);
        // ASSERT leaves this helper only; the calling test goes on and may report follow-up
        // failures.
        ASSERT_EQ(run.exitCode, 0) << arguments[0] << ": " << run.errors;
    }

    // srec_cat's S-record file of the seeded binary, moved and written as told.
    fs::path SrecCat(std::size_t size, const std::vector<std::string> &inputFilters,
                     const std::vector<std::string> &outputOptions)
    {
        // A second call overwrites this file, which is why the tests finish with the first file
        // before they make the next.
        const auto file = Path("firmware.ms");
        // srec_cat applies filters to the input named before them, so they stand between the
        // binary and "-o"; the options after "-motorola" shape the output.
        std::vector<std::string> arguments = {"srec_cat", Binary(size).string(), "-binary"};
        arguments.insert(arguments.end(), inputFilters.begin(), inputFilters.end());
        for (const auto &a : {std::string("-o"), file.string(), std::string("-motorola")})
            arguments.push_back(a);
        arguments.insert(arguments.end(), outputOptions.begin(), outputOptions.end());
        Tool(arguments);
        return file;
    }

    // srec_cat's image of a file: the records (through the filters given) over 0xFF.
    std::string ReferenceImage(const fs::path &file, const std::vector<std::string> &filters = {})
    {
        const auto image = Path("reference.bin");
        // The caller's filters come before the fill. A crop thus removes records first and the
        // fill then puts 0xFF in their place; the other way round the cropped range would stay
        // empty.
        std::vector<std::string> arguments = {"srec_cat", file.string(), "-motorola"};
        arguments.insert(arguments.end(), filters.begin(), filters.end());
        for (const char *a : {"-fill", "0xFF", "0", "0x100000", "-o"})
            arguments.push_back(a);
        arguments.push_back(image.string());
        arguments.push_back("-binary");
        Tool(arguments);
        return ReadFile(image);
    }

    // srec_cat's positive big-endian sum over the image, as four upper-case digits.
    std::string ReferenceChecksum(const fs::path &file)
    {
        // The fill makes the sum cover all of 0x100000 bytes. The two-byte sum is placed right
        // behind the image, at 0x100000, and the crop leaves just these two bytes for the dump.
        const auto run = RunTool({"srec_cat", file.string(), "-motorola", "-fill", "0xFF", "0", "0x100000",
                                  "-checksum-positive-big-endian", "0x100000", "2", "1", "-crop", "0x100000",
                                  "0x100002", "-o", "-", "-hex-dump"});
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        // The dump's line "00100000: HH HH ...".
        const std::string lead = "00100000: ";
        // Five characters must follow the lead, two digit pairs and the blank between them:
        // "00100000: 3F A2" gives "3FA2". Otherwise the returned text fails the caller's
        // comparison and shows the output.
        const std::size_t at = run.output.find(lead);
        if (at == std::string::npos || run.output.size() < at + lead.size() + 5)
            return "no checksum in: " + run.output;
        return run.output.substr(at + lead.size(), 2) + run.output.substr(at + lead.size() + 3, 2);
    }

    // The line srec_cat names when it refuses a file (it wraps long messages), 0 when it takes it.
    std::size_t LineSrecCatRefuses(const fs::path &file)
    {
        const auto run = RunTool({"srec_cat", file.string(), "-motorola", "-o", Path("refused.bin").string(),
                                  "-binary"});
        if (run.exitCode == 0)
            return 0;
        // The message reads "<file>: <line>: <text>", the line number between two colons.
        const std::string &e = run.errors;
        // Tries each colon in turn and accepts it when blanks, digits, a colon and another blank
        // follow. In "cut.ms: 101: text" the first colon leads to 101. Demanding the blanks keeps
        // colons and digits inside a path from matching, and accepting any white space lets the
        // number stand on a wrapped line.
        for (std::size_t colon = e.find(':'); colon != std::string::npos; colon = e.find(':', colon + 1)) {
            std::size_t i = colon + 1;
            const std::size_t spaces = i;
            while (i < e.size() && std::isspace(static_cast<unsigned char>(e[i])))
                ++i;
            const std::size_t digits = i;
            while (i < e.size() && std::isdigit(static_cast<unsigned char>(e[i])))
                ++i;
            if (i > digits && digits > spaces && i + 1 < e.size() && e[i] == ':' &&
                std::isspace(static_cast<unsigned char>(e[i + 1])))
                return std::stoul(e.substr(digits, i - digits));
        }
        // The comma operator returns 0 after recording the failure; 0 alone would read as a file
        // srec_cat accepted.
        return ADD_FAILURE() << "srec_cat: " << run.errors, 0;
    }

    // A file that the converter, its save and its blocks must take as srec_cat does.
    void ExpectAsTheToolsMakeIt(const fs::path &file, const std::string &recordText)
    {
        const std::string text = ReadFile(file);
        ASSERT_NE(text.find("S2"), std::string::npos);
        // Hexadecimal digits contain no 'S', so "S1" can only start a record. Such records would
        // be in srec_cat's image but not in the converter's, and the comparison would mean
        // nothing.
        ASSERT_EQ(text.find("S1"), std::string::npos) << "a file of S2 records only";
        EXPECT_EQ(CheckSRecords(text), std::nullopt);

        RecordingChooser chooser;
        // Convert with `true` asks the chooser for a place to save, so the answer has to be set
        // before the call.
        chooser.answer = Path("m.bin").string();
        CChangeToBinary image(chooser);
        image.Convert(text, true);
        const std::string reference = ReferenceImage(file);
        EXPECT_TRUE(SameImage(ReadFile(*chooser.answer), reference)) << "saved image";
        // 1016 does not divide the image evenly: 1032 full blocks leave 64 bytes, so a short last
        // block is read as well.
        EXPECT_TRUE(SameImage(JoinedBlocks(image, 1016), reference)) << "binary blocks";
        EXPECT_EQ(image.m_strChecksum, ReferenceChecksum(file));

        CChangeToIntel records;
        records.Convert(text);
        std::string blocks;
        // 1021 bytes of text and the NUL behind them.
        std::vector<std::uint8_t> buffer(1022);
        records.SetBlockSize(1021);
        for (std::uint32_t i = 0; const auto n = records.GetBlock(buffer, i); ++i)
            blocks.append(reinterpret_cast<const char *>(buffer.data()), n);
        EXPECT_EQ(blocks, recordText);
    }

    // Converts without saving, so the chooser needs no answer, and reads the image as a single
    // block of its full size.
    std::string ImageOf(const std::string &text)
    {
        RecordingChooser chooser;
        CChangeToBinary image(chooser);
        image.Convert(text, false);
        return JoinedBlocks(image, kSize);
    }

private:
    fs::path m_folder;
};

// The expected record text for a CR LF file: dropping the LF leaves one CR a line.
std::string WithoutLf(std::string text)
{
    std::erase(text, '\n');
    return text;
}

// The expected record text for a file with LF alone, where each LF turns into the CR. On a CR LF
// file this would give two CRs a line.
std::string LfAsCr(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', '\r');
    return text;
}

// The last byte lies at 0xFFFFF, which takes three address bytes, so S2 records are needed; the
// data fills the image to its end and leaves no 0xFF filling.
TEST_F(SRecordTools, WholeImageFromObjcopyIsTheToolsImage)
{
    const auto file = Path("firmware.ms");
    Tool({"objcopy", "-I", "binary", "-O", "srec", Binary(kSize).string(), file.string()});
    const std::string text = ReadFile(file);
    EXPECT_NE(text.find("\r\n"), std::string::npos) << "objcopy ends lines in CR LF";
    ExpectAsTheToolsMakeIt(file, WithoutLf(text));
}

// 5000 bytes from 0x30000 end at 0x31387, so the filling below and above the data is compared too.
TEST_F(SRecordTools, MovedUpDataFromObjcopyIsTheToolsImage)
{
    const auto file = Path("firmware.ms");
    Tool({"objcopy", "-I", "binary", "-O", "srec", "--change-addresses", "0x30000", "--srec-len", "28",
          Binary(5000).string(), file.string()});
    ExpectAsTheToolsMakeIt(file, WithoutLf(ReadFile(file)));
}

TEST_F(SRecordTools, SrecCatFilesWithEitherLineEndAreTheToolsImage)
{
    // The data begins below 0x10000, where srec_cat would choose S1 records; the forced address
    // length makes them S2, as ExpectAsTheToolsMakeIt demands.
    const auto lf = SrecCat(300000, {"-offset", "0x1234"}, {"-address-length=3"});
    EXPECT_EQ(ReadFile(lf).find('\r'), std::string::npos) << "srec_cat ends lines in LF alone";
    ExpectAsTheToolsMakeIt(lf, LfAsCr(ReadFile(lf)));

    const auto crlf = SrecCat(300000, {"-offset", "0x1234"}, {"-address-length=3", "-crlf"});
    ExpectAsTheToolsMakeIt(crlf, WithoutLf(ReadFile(crlf)));
}

TEST_F(SRecordTools, LowerCaseDigitsReadAsSrecCatReadsThem)
{
    const auto upper = SrecCat(200000, {"-offset", "0x40000"}, {"-address-length=3"});
    std::string text = ReadFile(upper);
    // Changes A to F alone, so the 'S' that starts each record stays upper-case.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'F' ? static_cast<char>(c + 'a' - 'A') : c; });
    const auto lower = Path("lower.ms");
    WriteFile(lower, text);
    EXPECT_EQ(CheckSRecords(text), std::nullopt);
    EXPECT_TRUE(SameImage(ImageOf(text), ReferenceImage(lower)));
    EXPECT_TRUE(SameImage(ImageOf(text), ReferenceImage(upper)));
}

TEST_F(SRecordTools, OnlyTheS2RecordsOfMixedFilesMakeTheImage)
{
    // Without a forced address length srec_cat writes S1 below 0x10000 and S2 above.
    const auto mixed = SrecCat(200000, {}, {});
    const std::string text = ReadFile(mixed);
    ASSERT_NE(text.find("\nS1"), std::string::npos);
    ASSERT_NE(text.find("\nS2"), std::string::npos);
    EXPECT_EQ(CheckSRecords(text), std::nullopt);
    // The S1 records hold the first 64 KiB, so the reference drops that range and has 0xFF there,
    // as the converter does.
    EXPECT_TRUE(SameImage(ImageOf(text), ReferenceImage(mixed, {"-crop", "0x10000", "0x100000"})));

    // This replaces the file behind `mixed`, whose comparisons are finished by now.
    const auto wide = SrecCat(200000, {}, {"-address-length=4"});
    ASSERT_NE(ReadFile(wide).find("\nS3"), std::string::npos);
    EXPECT_TRUE(SameImage(ImageOf(ReadFile(wide)), std::string(kSize, '\xFF'))) << "S3 records are not the image's";
}

TEST_F(SRecordTools, DataPastTheImageIsDropped)
{
    // 4096 bytes from 0xFFF00 run to 0x100EFF. The first 256 fit and the other 3840 lie past the
    // image; without the crop they would make the reference longer than 1 MiB.
    const auto file = SrecCat(4096, {"-offset", "0xFFF00"}, {"-address-length=3"});
    const std::string text = ReadFile(file);
    EXPECT_EQ(CheckSRecords(text), std::nullopt);
    EXPECT_TRUE(SameImage(ImageOf(text), ReferenceImage(file, {"-crop", "0", "0x100000"})));
}

TEST_F(SRecordTools, CutFileGivesTheBytesItHoldsAndIsNamedWhereSrecCatStops)
{
    const auto whole = SrecCat(100000, {"-offset", "0x20000"}, {"-address-length=3", "-crlf"});
    auto lines = Lines(ReadFile(whole));
    // Line 101: "S2", count, six address digits, then three whole data bytes and half a fourth.
    const std::string &last = lines[100];
    // Characters 4 to 9 are the address, behind the type and the count.
    const std::uint32_t address = std::stoul(last.substr(4, 6), nullptr, 16);
    lines.resize(101);
    // Shrinking to 101 lines keeps element 100, so `last` still refers to it, and substr makes its
    // copy before the assignment overwrites it. The 17 characters are 10 of type, count and
    // address, then 7 data digits.
    lines.back() = last.substr(0, 10 + 6 + 1);
    const std::string text = Joined(lines);
    const auto cut = Path("cut.ms");
    WriteFile(cut, text);

    EXPECT_EQ(LineSrecCatRefuses(cut), 101u);
    EXPECT_EQ(CheckSRecords(text), (SRecordProblem{101, SRecordFault::WrongLength}));
    // The reference ends behind the three whole bytes; the lone seventh digit must leave its byte
    // at 0xFF.
    const std::string reference = ReferenceImage(whole, {"-crop", "0", std::to_string(address + 3)});
    EXPECT_TRUE(SameImage(ImageOf(text), reference));
}

TEST_F(SRecordTools, DamagedRecordsAreNamedWhereSrecCatRefusesThem)
{
    const auto clean = SrecCat(100000, {"-offset", "0x20000"}, {"-address-length=3", "-crlf"});
    const auto lines = Lines(ReadFile(clean));
    ASSERT_GT(lines.size(), 300u);

    // A wrong checksum: loaded all the same, as srec_cat loads it when told to.
    auto damaged = lines;
    std::string &record = damaged[250]; // line 251
    const auto digit = record.size() - 3; // the checksum's low digit, before CR LF
    // Whatever the digit was, it changes and stays hexadecimal, so the fault is the checksum and
    // not the notation.
    record[digit] = record[digit] == '0' ? '1' : '0';
    const auto badChecksum = Path("checksum.ms");
    WriteFile(badChecksum, Joined(damaged));
    EXPECT_EQ(LineSrecCatRefuses(badChecksum), 251u);
    EXPECT_EQ(CheckSRecords(Joined(damaged)), (SRecordProblem{251, SRecordFault::WrongChecksum}));
    EXPECT_TRUE(SameImage(ImageOf(Joined(damaged)), ReferenceImage(badChecksum, {"-ignore-checksums"})));

    // A pair that is no number: read as 0 by the converter, refused by the check.
    damaged = lines;
    const std::uint32_t address = std::stoul(damaged[120].substr(4, 6), nullptr, 16);
    damaged[120][10] = 'G'; // first data byte of line 121
    const auto notHex = Path("digit.ms");
    WriteFile(notHex, Joined(damaged));
    EXPECT_EQ(LineSrecCatRefuses(notHex), 121u);
    EXPECT_EQ(CheckSRecords(Joined(damaged)), (SRecordProblem{121, SRecordFault::NotHexadecimal}));
    // srec_cat refuses the damaged file, so the reference comes from the clean one with the one
    // byte set by hand. The whole pair reads as 0, even though its second digit is still valid.
    std::string reference = ReferenceImage(clean);
    reference[address] = 0;
    EXPECT_TRUE(SameImage(ImageOf(Joined(damaged)), reference));
}

} // namespace
