#include "download/image/image_file.h"

#include <cstdio>
#include <optional>

#include "download/image/srecord_check.h"

namespace download {

namespace {

// The first `limit` bytes of a file (all of it without a limit), read in pieces of
// 10240 bytes; nothing when it does not open or a read fails.
std::optional<std::string> ReadFileStart(const std::string &path, std::size_t limit = std::string::npos)
{
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::nullopt;
    std::string text;
    char buffer[10240];
    while (text.size() < limit) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
        if (n == 0)
            break;
        text.append(buffer, n);
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return std::nullopt;
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

} // namespace

ImageFile ReadImageFile(const std::string &imagePath)
{
    ImageFile loaded;
    const auto versionName = VersionFileName(imagePath);
    const auto versionText = versionName ? ReadFileStart(*versionName, VersionFile::kMaxText) : std::nullopt;
    auto image = ReadFileStart(imagePath);
    // An image that does not open is refused like a missing version file.
    if (!versionText || !image) {
        loaded.problem = ImageFileProblem::Unreadable;
        return loaded;
    }
    loaded.version = ReadVersionFile(*versionText);
    loaded.text = std::move(*image);
    if (const auto problem = CheckSRecords(loaded.text)) {
        loaded.problem = ImageFileProblem::DamagedRecord;
        loaded.detail = SRecordProblemText(*problem);
    }
    return loaded;
}

} // namespace download
