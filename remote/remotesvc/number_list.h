#pragma once
// "Incoming called numbers": zero-terminated number texts one after another, kept as
// a binary value with its size. Reading stays within the size and skips empty texts,
// since an empty text would let every called number pass.

#include <string>
#include <string_view>
#include <vector>

namespace remotesvc {

std::vector<std::string> ParseNumberList(std::string_view bytes);
// Each text with its terminating zero; an empty list is empty (size 0).
std::string BuildNumberList(const std::vector<std::string> &numbers);
// True when the called number ends with one of the texts, compared exactly.
bool CalledNumberPasses(std::string_view calledNumber, const std::vector<std::string> &numbers);

} // namespace remotesvc
