/*
 * Makes the set of files a download needs from one pseudo-random binary. srec_cat turns the binary
 * into S2 records and these into a full reference image; the version line then carries the byte
 * sum of that image, so the sum also covers the 0xFF filling and not just the data.
 */
#include "download/image/tests/firmware_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "download/image/tests/outside_tool.h"

namespace download::testing {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

fs::path MakeFirmwareFixture(const fs::path &folder, std::size_t size, const std::string &version,
                             const std::string &model)
{
    std::string binary(size, '\0');
    // The fixed seed gives the same bytes, and so the same checksum, in every run.
    std::mt19937 random(7);
    for (char &c : binary)
        c = static_cast<char>(random());
    WriteBytes(folder / "seed.bin", binary);
    const fs::path image = folder / "firmware.ms";
    const ToolRun made = RunTool({"srec_cat", (folder / "seed.bin").string(), "-binary", "-execution-start-address=0",
                                  "-o", image.string(), "-motorola", "-address-length=3", "-crlf"});
    // Reads the records back instead of the binary, so the reference stands for what the record
    // file holds.
    const ToolRun filled = RunTool({"srec_cat", image.string(), "-motorola", "-fill", "0xFF", "0", "0x100000", "-o",
                                    (folder / "reference.bin").string(), "-binary"});
    if (made.exitCode != 0 || filled.exitCode != 0) {
        ADD_FAILURE() << "srec_cat: " << made.errors << filled.errors;
        return {};
    }
    const std::string reference = ReadBytes(folder / "reference.bin");
    unsigned sum = 0;
    // Taken as unsigned char, so bytes from 0x80 up add instead of subtract; 1 MiB of 0xFF sums to
    // 267386880, which fits.
    for (unsigned char c : reference)
        sum += c;
    char checksum[8];
    std::snprintf(checksum, sizeof checksum, "%04X", sum & 0xFFFF);
    WriteBytes(folder / "firmware.ver", version + "  Mar 15 1999  1  " + checksum + "  " + model + "\r\n");
    return image;
}

} // namespace download::testing
