#pragma once
// Bytes as the helper programs and their tests write them on a command line: two hex digits each.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace test_support {

std::string HexText(std::span<const std::uint8_t> bytes);
// A trailing odd digit is dropped.
std::vector<std::uint8_t> BytesFromHex(const std::string &text);

} // namespace test_support
