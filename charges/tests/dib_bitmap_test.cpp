/*
 * Builds small bitmap resources in memory and checks how CDIBmp measures, draws and refuses them.
 * MakeDib lays out the bytes, One serves them under id 7, and a QImage filled with a known colour
 * shows which pixels Draw changed. Refusals are told apart by the trace text that Traced collects,
 * because Draw returns 1 for them too. The last test loads a picture through a default-built
 * CDIBmp instead.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>
#include <vector>

#include "charges/dialogs/dib_bitmap.h"
#include "data/trace.h"
#include "ui/tests/qt_app.h"

namespace charges {
namespace {

// A DIB resource: header, colour table of `colours` entries (entry i = grey i*16), rows.
std::vector<std::uint8_t> MakeDib(int width, int height, int bits, int colours,
                                  const std::vector<std::uint8_t> &pixels, std::uint32_t headerSize = 40) {
    std::vector<std::uint8_t> b;
    auto le32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // The header written here is 40 bytes long whatever headerSize says, so passing 12 changes the
    // size field alone and not the layout.
    le32(headerSize);
    le32(static_cast<std::uint32_t>(width));
    le32(static_cast<std::uint32_t>(height));
    b.push_back(1), b.push_back(0);
    b.push_back(static_cast<std::uint8_t>(bits)), b.push_back(0);
    le32(0), le32(static_cast<std::uint32_t>(pixels.size())), le32(0), le32(0), le32(0), le32(0);
    for (int i = 0; i < colours; ++i)
        le32(static_cast<std::uint32_t>(i * 16) * 0x010101u);
    // Rows are copied as given, so the caller must pass them bottom row first and already padded
    // to 4 bytes.
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

BitmapResources One(const std::vector<std::uint8_t> &bytes) {
    // The lambda keeps a reference, so the vector must outlive the CDIBmp that reads it. Other ids
    // give nullopt, which stands for an absent resource.
    return [&bytes](int id) -> std::optional<std::span<const std::uint8_t>> {
        if (id == 7)
            return std::span<const std::uint8_t>(bytes);
        return std::nullopt;
    };
}

std::vector<std::string> Traced(const std::function<void()> &run) {
    std::vector<std::string> lines;
    data::TraceObserver observer([&](std::string_view, std::string_view text) { lines.emplace_back(text); });
    run();
    return lines;
}

bool Contains(const std::vector<std::string> &lines, const std::string &text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

TEST(CDIBmp, RowsArePaddedTo4Bytes) {
    // Nine 4-bit pixels need 36 bits, so 5 bytes, rounded up to 8; three 24-bit pixels need 9
    // bytes, rounded up to 12.
    EXPECT_EQ(DibRowSize(9, 4), 8u);
    EXPECT_EQ(DibRowSize(8, 4), 4u);
    EXPECT_EQ(DibRowSize(3, 24), 12u);
    EXPECT_EQ(CDIBmp::ColorCount(0, 4), 16u);
    EXPECT_EQ(CDIBmp::ColorCount(0, 24), 0u);
    EXPECT_EQ(CDIBmp::ColorCount(5, 8), 5u);
}

TEST(CDIBmp, TheFirstPixelsColourShowsTheBackground) {
    TestApp();
    // 4-bit, width 9, two rows of 8 bytes: the bottom row starts with colour 15.
    const auto bytes = MakeDib(9, 2, 4, 16, {0xF3, 0xF3, 0xF3, 0xF3, 0xF0, 0, 0, 0,  //
                                             0x3F, 0x3F, 0x3F, 0x3F, 0x30, 0, 0, 0});
    const CDIBmp bitmap(One(bytes));
    QRect size;
    ASSERT_EQ(bitmap.GetSize(&size, 7), 1);
    EXPECT_EQ(size, QRect(0, 0, 9, 2));
    QImage target(9, 2, QImage::Format_RGB32);
    // The high half of a byte is the left pixel: 0xF3 gives colour 15, then colour 3, whose grey
    // is 3 * 16 = 48. The red fill differs from both greys, so a pixel left alone can be
    // recognised.
    target.fill(QColor(200, 10, 10));
    {
        QPainter painter(&target);
        EXPECT_EQ(bitmap.Draw(painter, 0, 0, 7), 1);
    }
    // Bottom row (y 1): colour 15 at even x shows the background, colour 3 its grey.
    EXPECT_EQ(target.pixel(0, 1), QColor(200, 10, 10).rgb());
    EXPECT_EQ(target.pixel(1, 1), QColor(48, 48, 48).rgb());
    EXPECT_EQ(target.pixel(0, 0), QColor(48, 48, 48).rgb());
    EXPECT_EQ(target.pixel(1, 0), QColor(200, 10, 10).rgb());
    EXPECT_EQ(bitmap.GetSize(&size, 8), 0);
}

TEST(CDIBmp, RefusedBitmapsDrawNothingAndSayWhy) {
    const auto deep = MakeDib(1, 1, 24, 0, {1, 2, 3, 0});
    const auto notDib = MakeDib(1, 1, 4, 16, {0, 0, 0, 0}, 12);
    // Nine 4-bit pixels by four rows need 4 * 8 = 32 bytes, but only 4 follow the colour table.
    const auto shortRows = MakeDib(9, 4, 4, 16, {0, 0, 0, 0});
    struct Case {
        const std::vector<std::uint8_t> *bytes;
        const char *trace;
    } cases[] = {{&deep, "MaskToMem() supports only 4 or 8 bits per pixel!"},
                 {&notDib, "File is no windows bitmap!"},
                 {&shortRows, "LoadDib(): bitmap resource shorter than its header says"}};
    for (const Case &c : cases) {
        QImage target(4, 4, QImage::Format_RGB32);
        target.fill(Qt::white);
        const CDIBmp bitmap(One(*c.bytes));
        const auto lines = Traced([&] {
            QPainter painter(&target);
            EXPECT_EQ(bitmap.Draw(painter, 0, 0, 7), 1);
        });
        EXPECT_TRUE(Contains(lines, c.trace)) << c.trace;
        EXPECT_EQ(target.pixel(0, 0), QColor(Qt::white).rgb()) << c.trace;
    }
    EXPECT_TRUE(Contains(Traced([] { CDIBmp(One({})).LoadDib(9); }), "Can't find Bitmap resource!"));
}

TEST(CDIBmp, TheProgramsFileExistsPictureLoads) {
    const auto dib = CDIBmp().LoadDib(131);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->bitsPerPixel, 4);
    EXPECT_EQ(dib->width, 32);
}

} // namespace
} // namespace charges
