#pragma once
// The flash image of a firmware release, made from the S2 records of its
// Motorola S-record text: 1,048,576 bytes, byte n at flash address n, every byte
// that no record sets 0xFF (erased flash). Both download programs compare its
// checksum with the version file and send it in numbered blocks.
//
//   CChangeToBinary image(chooser);
//   image.Convert(fileText, saveOption);    // m_strChecksum: "FF01"
//   image.SetBlockSize(1016);               // 1033 blocks
//   while (std::uint32_t n = image.GetBlock(buffer, index++)) send(buffer, n);
//
// Convert takes the text as it is: a record's checksum is not looked at and a pair
// that is no hexadecimal number reads as 0 (CheckSRecords finds such damage first).
// Nothing outside the image or past the text is touched: data bytes above
// 0xFFFFF are dropped and a record cut off by the end of the text gives the bytes
// it holds, each with a trace line. Without its image (no memory) the converter
// does nothing at all.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace ui {
class FileChooser;
}

class CChangeToBinary {
public:
    static constexpr std::uint32_t kImageSize = 1048576;
    using ImageAllocator = std::function<std::unique_ptr<std::uint8_t[]>(std::size_t)>;

    // SaveBinary asks the chooser for the file.
    explicit CChangeToBinary(ui::FileChooser &chooser);
    // The allocator stands in for the system's (tests of a machine without memory).
    CChangeToBinary(ui::FileChooser &chooser, const ImageAllocator &allocate);
    ~CChangeToBinary();
    CChangeToBinary(const CChangeToBinary &) = delete;
    CChangeToBinary &operator=(const CChangeToBinary &) = delete;

    // Fills the whole image with 0xFF again.
    void Clear();
    // Loads the S2 records of text into the image, over what an earlier text left,
    // sets the checksum and, with save set, runs SaveBinary. Always 0.
    int Convert(std::string_view text, bool save);
    // Stores the block size (0 counts as 1) and returns the block count.
    std::uint32_t SetBlockSize(std::uint32_t size);
    // Block `index` into buffer (block size + 1 bytes) with a NUL behind it; the
    // byte count, 0 at and past the end.
    std::uint32_t GetBlock(std::span<std::uint8_t> buffer, std::uint32_t index) const;
    // 1 saved, 0 cancelled or not saved (the trace says why; an old file stays whole).
    int SaveBinary();

    static std::uint8_t HexToByte(char high, char low);
    static std::string ChecksumToText(std::uint16_t checksum);
    // Sum of all image bytes, the 0xFF fill included.
    std::uint32_t ByteSum() const;

    // Checksum of the last conversion, modulo 65536, and as four upper-case digits
    // (empty until a conversion has run).
    std::uint16_t m_wChecksum = 0;
    std::string m_strChecksum;
    std::uint32_t m_nBlockCount = 0;

private:
    void LoadRecords(std::string_view text);

    ui::FileChooser &m_chooser;
    std::unique_ptr<std::uint8_t[]> m_pImage;
    std::uint32_t m_nBlockSize = 1024;
};
