#pragma once
// The version file beside a firmware image: its name, and its fields cut from the
// front of its text. "2.30  Mar 15 1999  1  FF01  K97n\r\n" gives version "2.30"
// (2.3), date "Mar 15 1999", flag "1", checksum "FF01" and model "K97n". Only the
// first 99 characters count; every cut stays inside the text, so a short or damaged
// file gives empty fields, never a read past its end.

#include <optional>
#include <string>
#include <string_view>

namespace download {

struct VersionFile {
    static constexpr std::size_t kMaxText = 99;

    std::string version;       // the first 4 characters
    double versionValue = 0;   // their decimal value, 0 when they are none
    std::string date;          // 11 characters
    std::string flag;          // 1 character, kept but used nowhere
    std::string checksum;      // 4 characters, empty when the file has none
    std::string model;         // empty when the file names none

    // From version 2.1 on the image's checksum must equal the file's.
    bool ChecksumRequired() const { return versionValue >= 2.1; }
};

// Drops the first n characters and the white space behind them; a text of n
// characters or fewer becomes empty.
std::string CutLeft(std::string_view text, std::size_t n);

// The image's full path without its last two characters, then "ver": "/x/fw.ms"
// gives "/x/fw.ver". Nothing for a path of fewer than two characters.
std::optional<std::string> VersionFileName(std::string_view imagePath);

VersionFile ReadVersionFile(std::string_view text);

} // namespace download
