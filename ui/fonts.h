#pragma once
// Fonts given in tenths of a point for a device (screen or printer).

#include <QString>
#include <QStringList>

class QFont;
class QPaintDevice;

namespace ui {

// The font height in device pixels for `tenths` of a point at `dpiY` dots per inch:
// the negative value of the rounded size (negative = character height, not cell).
int PointsToLogicalHeight(int tenths, int dpiY);

// Fills `font` with `face` (at most 24 characters) at `tenths` of a point for `device`
// (the screen when none). Non-zero when the face is installed and the font was set; 0
// leaves `font` alone.
int CreateFontFromPoints(QFont *font, int tenths, const QString &face, const QPaintDevice *device);

// The first face of `faces` that CreateFontFromPoints accepts; 0 when none.
int CreateFontFromFaces(QFont *font, int tenths, const QStringList &faces, const QPaintDevice *device);

} // namespace ui
