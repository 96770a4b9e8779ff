/*
 * Turns tenths of a point into pixels at a device's vertical resolution and makes a QFont from a
 * face only if it is installed.
 */
#include "ui/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>

#include <cstdlib>

namespace ui {

int PointsToLogicalHeight(int tenths, int dpiY) {
    // Rounded like a multiply-divide of the platform: half away from zero.
    long long scaled = static_cast<long long>(dpiY) * tenths;
    // 720 is 72 points per inch times ten tenths, and 360 is half of it: 100 tenths at 96 dpi give
    // (9600 + 360) / 720 = 13.
    long long height = (std::llabs(scaled) + 360) / 720;
    return -static_cast<int>(height);
}

int CreateFontFromPoints(QFont *font, int tenths, const QString &face, const QPaintDevice *device) {
    if (!font)
        return 0;
    QString name = face.left(24);
    if (!QFontDatabase::families().contains(name, Qt::CaseInsensitive))
        return 0;
    int dpiY = 96;
    if (device)
        dpiY = device->logicalDpiY();
    else if (auto *screen = QGuiApplication::primaryScreen())
        dpiY = static_cast<int>(screen->logicalDotsPerInchY());
    int height = PointsToLogicalHeight(tenths, dpiY);
    if (height == 0)
        return 0;
    QFont made(name);
    // The height is negative here and setPixelSize needs a size above zero, hence the sign change
    // and the zero test before it.
    made.setPixelSize(-height);
    *font = made;
    return 1;
}

int CreateFontFromFaces(QFont *font, int tenths, const QStringList &faces, const QPaintDevice *device) {
    for (const QString &face : faces)
        if (CreateFontFromPoints(font, tenths, face, device))
            return 1;
    return 0;
}

} // namespace ui
