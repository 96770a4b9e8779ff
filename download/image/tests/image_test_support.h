#pragma once
// What the converter tests share: the whole image read back through the blocks,
// and a file chooser that remembers the name it was asked to propose.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "download/image/change_to_binary.h"
#include "ui/file_chooser.h"

#include <gtest/gtest.h>

namespace download::testing {

// The image as the binary download sends it: every block, joined.
inline std::string JoinedBlocks(CChangeToBinary &image, std::uint32_t blockSize)
{
    std::string joined;
    std::vector<std::uint8_t> buffer(blockSize + 1);
    image.SetBlockSize(blockSize);
    for (std::uint32_t index = 0;; ++index) {
        const std::uint32_t n = image.GetBlock(buffer, index);
        if (n == 0)
            break;
        joined.append(reinterpret_cast<const char *>(buffer.data()), n);
    }
    return joined;
}

// Images are compared by their first difference: a megabyte is no message.
inline ::testing::AssertionResult SameImage(const std::string &got, const std::string &expected)
{
    if (got == expected)
        return ::testing::AssertionSuccess();
    if (got.size() != expected.size())
        return ::testing::AssertionFailure() << got.size() << " bytes instead of " << expected.size();
    const auto at = std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin();
    return ::testing::AssertionFailure() << "byte 0x" << std::hex << at << " is 0x" << (got[at] & 0xFF)
                                         << " instead of 0x" << (expected[at] & 0xFF);
}

inline std::string ReadFile(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A folder of the running test's own, so that files of other cases cannot count.
inline std::filesystem::path FreshFolder()
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto folder = std::filesystem::current_path() / info->name();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

class RecordingChooser final : public ui::FileChooser {
public:
    std::optional<std::string> answer;
    std::vector<std::string> proposed;
    std::optional<std::string> ChooseOpen(const std::string &, const std::string &, const std::string &) override
    {
        return std::nullopt;
    }
    std::optional<std::string> ChooseSave(const std::string &, const std::string &,
                                          const std::string &startPath) override
    {
        proposed.push_back(startPath);
        return answer;
    }
};

} // namespace download::testing
