// Firmware files as they may come: the converters and the record check on any text.
// Invariants: the checksum is the image's byte sum; a file the check passes gives
// exactly the image its records describe (read here by a model of our own); the
// check names a line the file has; converting twice gives the same image; the
// record text keeps every character but line ends and ends every line in one CR.

#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "download/image/change_to_binary.h"
#include "download/image/change_to_intel.h"
#include "download/image/srecord_check.h"
#include "ui/file_chooser.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

class NoChooser final : public ui::FileChooser {
public:
    std::optional<std::string> ChooseOpen(const std::string &, const std::string &, const std::string &) override
    {
        return std::nullopt;
    }
    std::optional<std::string> ChooseSave(const std::string &, const std::string &, const std::string &) override
    {
        return std::nullopt;
    }
};

std::string WholeImage(CChangeToBinary &image)
{
    std::string bytes(CChangeToBinary::kImageSize + 1, '\0');
    image.SetBlockSize(CChangeToBinary::kImageSize);
    Require(image.GetBlock({reinterpret_cast<std::uint8_t *>(bytes.data()), bytes.size()}, 0) ==
            CChangeToBinary::kImageSize);
    bytes.pop_back();
    return bytes;
}

int Digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return c - 'a' + 10; // only for checked text
}

// The image a checked text describes: each line's S2 record, from "S2" to the line end.
std::string ModelImage(std::string_view text)
{
    std::string image(CChangeToBinary::kImageSize, '\xFF');
    std::size_t lineStart = 0;
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find_first_of("\r\n", lineStart);
        if (lineEnd == std::string_view::npos)
            lineEnd = text.size();
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        const std::size_t at = line.find("S2");
        if (at != std::string_view::npos) {
            auto byte = [&](std::size_t i) { return Digit(line[at + 2 + 2 * i]) * 16 + Digit(line[at + 3 + 2 * i]); };
            const int count = byte(0);
            const std::uint32_t address = static_cast<std::uint32_t>(byte(1) << 16 | byte(2) << 8 | byte(3));
            for (int i = 0; i < count - 4; ++i)
                if (address + i < image.size())
                    image[address + i] = static_cast<char>(byte(4 + i));
        }
        lineStart = lineEnd + 1;
    }
    return image;
}

std::size_t LineCount(std::string_view text)
{
    std::size_t lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    return lines;
}

void CheckRecordText(std::string_view text)
{
    CChangeToIntel records;
    records.Convert(text);
    std::string converted;
    std::vector<std::uint8_t> buffer(1022);
    records.SetBlockSize(1021);
    for (std::uint32_t i = 0; const std::uint32_t n = records.GetBlock(buffer, i); ++i) {
        Require(buffer[n] == 0);
        converted.append(reinterpret_cast<const char *>(buffer.data()), n);
    }
    Require(converted.find('\n') == std::string::npos);
    std::string kept, keptConverted;
    for (char c : text)
        if (c != '\r' && c != '\n')
            kept += c;
    std::size_t crs = 0;
    for (char c : converted)
        if (c == '\r')
            ++crs;
        else
            keptConverted += c;
    Require(keptConverted == kept);
    Require(crs + 1 == LineCount(text));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    // One image for all inputs: a megabyte per input would slow the fuzzer down.
    static NoChooser chooser;
    static CChangeToBinary image(chooser);
    image.Clear();
    image.Convert(text, false);
    const std::string bytes = WholeImage(image);
    const std::uint32_t sum = std::accumulate(bytes.begin(), bytes.end(), std::uint32_t{0},
                                              [](std::uint32_t s, char c) { return s + static_cast<std::uint8_t>(c); });
    Require(image.m_wChecksum == (sum & 0xFFFF));
    Require(image.m_strChecksum == CChangeToBinary::ChecksumToText(image.m_wChecksum));

    image.Convert(text, false);
    Require(WholeImage(image) == bytes);

    const auto problem = download::CheckSRecords(text);
    if (problem)
        Require(problem->line >= 1 && problem->line <= LineCount(text));
    else
        Require(bytes == ModelImage(text));

    CheckRecordText(text);
    return 0;
}
