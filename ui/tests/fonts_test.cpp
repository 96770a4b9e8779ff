/*
 * Checks the point-to-pixel rounding with fixed numbers, then font creation on an image that poses
 * as a 600 dpi printer.
 */
#include "ui/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>

#include <gtest/gtest.h>

#include "ui/tests/qt_app.h"

namespace {

TEST(Fonts, LogicalHeightIsNegativeRoundedPixels) {
    // (36000 + 360) / 720 is 50.5, cut to 50.
    EXPECT_EQ(ui::PointsToLogicalHeight(60, 600), -50);
    EXPECT_EQ(ui::PointsToLogicalHeight(100, 96), -13);  // 13.33
    EXPECT_EQ(ui::PointsToLogicalHeight(90, 96), -12);   // 12.0
    EXPECT_EQ(ui::PointsToLogicalHeight(75, 96), -10);   // 10.0
    EXPECT_EQ(ui::PointsToLogicalHeight(0, 96), 0);
}

TEST(Fonts, UnknownFaceCreatesNothingAndTheNextFaceIsTried) {
    TestApp();
    QImage printerLike(10, 10, QImage::Format_RGB32);
    printerLike.setDotsPerMeterY(23622); // 600 dpi
    // A marker family, to show that a failed call leaves the font as it was.
    QFont font(QStringLiteral("keep"));
    EXPECT_EQ(ui::CreateFontFromPoints(&font, 60, QStringLiteral("No Such Face 4711"), &printerLike), 0);
    EXPECT_EQ(font.family(), QStringLiteral("keep"));

    QStringList installed = QFontDatabase::families();
    ASSERT_FALSE(installed.isEmpty());
    EXPECT_EQ(ui::CreateFontFromFaces(&font, 60, {QStringLiteral("No Such Face 4711"), installed.front()},
                                      &printerLike),
              1);
    EXPECT_EQ(font.family(), installed.front());
    // The expected size uses the image's own logicalDpiY, as the setting in dots per metre reaches
    // 600 only by rounding.
    EXPECT_EQ(font.pixelSize(), -ui::PointsToLogicalHeight(60, printerLike.logicalDpiY()));
}

} // namespace
