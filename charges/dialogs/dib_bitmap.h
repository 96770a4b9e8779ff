#pragma once
// CDIBmp: draws a device-independent bitmap of the program's resources with the colour
// of its first pixel transparent. A resource is the 40-byte header (width, height, bits
// per pixel, colours used), the colour table (blue, green, red, 0 per entry) and the
// pixel rows, bottom row first, each padded to a multiple of 4 bytes. Every size is
// checked against the resource before a byte is read; a bitmap that does not hold is
// traced and draws nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QPainter;
class QRect;

namespace charges {

// The bitmap resources by id; nothing when the id has none.
using BitmapResources = std::function<std::optional<std::span<const std::uint8_t>>(int id)>;
// The bitmaps compiled into the program (131: the file-exists picture).
BitmapResources ProgramBitmaps();

// One bitmap in memory: its header with the colour table, and its pixel rows.
struct Dib {
    std::int32_t width = 0;
    std::int32_t height = 0; // rows, bottom first
    int bitsPerPixel = 0;
    std::vector<std::uint32_t> colours; // 0x00RRGGBB
    std::vector<std::uint8_t> pixels;
};

// Bytes of one pixel row: ((width x bits per pixel + 31) / 32) x 4.
std::size_t DibRowSize(std::int32_t width, int bitsPerPixel);

class CDIBmp {
public:
    explicit CDIBmp(BitmapResources resources = ProgramBitmaps());

    // 1 and the rectangle 0, 0, width, height when the bitmap is there, else 0.
    int GetSize(QRect *rectangle, int resourceId) const;
    // 0 when drawing failed, else 1 (also when nothing could be loaded or masked).
    int Draw(QPainter &painter, int x, int y, int resourceId) const;

    std::optional<Dib> LoadDib(int resourceId) const;
    // The image with its transparent colour black, and the mask: black, that colour
    // white. Only 4 and 8 bits per pixel.
    static bool MaskToMem(const Dib &dib, Dib *image, Dib *mask);
    // The colour table as a palette (one entry per colour).
    static std::vector<std::uint32_t> CreateDibPalette(const Dib &dib);
    static std::uint32_t ColorCount(std::uint32_t coloursUsed, int bitsPerPixel);
    // A block of `size` bytes; nothing (traced) when it cannot be had.
    static std::optional<std::vector<std::uint8_t>> Alloc(std::size_t size);

private:
    BitmapResources m_resources;
};

} // namespace charges
