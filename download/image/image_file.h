#pragma once
// Reading a firmware image together with its version file, as both download programs
// do before anything goes to the PABX: the version file beside the image, the image
// text, and the damage check of its records.
//
//   const download::ImageFile loaded = download::ReadImageFile(path);
//   if (loaded.problem == download::ImageFileProblem::Unreadable) ...   // 61207
//   if (loaded.problem == download::ImageFileProblem::DamagedRecord) ... // loaded.detail names the line

#include <string>

#include "download/protocol/version_file.h"

namespace download {

// The file chooser's filter for images, in Qt's form of "Motorola S2 Datei (*.ms)|*.ms|".
inline constexpr const char *kImageFileFilter = "Motorola S2 Datei (*.ms)";

enum class ImageFileProblem {
    None,
    Unreadable,    // the version file or the image did not open or read
    DamagedRecord, // a record fails the check: detail says which and why
};

struct ImageFile {
    ImageFileProblem problem = ImageFileProblem::None;
    std::string detail;
    VersionFile version; // read even when the records are damaged
    std::string text;    // the image as read
};

ImageFile ReadImageFile(const std::string &imagePath);

} // namespace download
