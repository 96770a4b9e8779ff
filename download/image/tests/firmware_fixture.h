#pragma once
// A firmware image as the download tests load it: srec_cat's S2 file of a seeded
// binary, its version file (with srec_cat's checksum and a model), and srec_cat's own
// 1 MiB image of it ("reference.bin"), which the PABX must end up holding.

#include <filesystem>
#include <string>

namespace download::testing {

// Writes "firmware.ms", "firmware.ver" and "reference.bin" into `folder` and returns
// the image's path (empty when a tool failed, which is reported to the test).
std::filesystem::path MakeFirmwareFixture(const std::filesystem::path &folder, std::size_t size,
                                          const std::string &version, const std::string &model = "K97n");

std::string ReadBytes(const std::filesystem::path &path);
void WriteBytes(const std::filesystem::path &path, const std::string &bytes);

} // namespace download::testing
