/*
 * Paints the emblem on a white ground and then turns that white into transparency with a colour
 * mask.
 */
#include "lcr/view/empty_view_picture.h"

#include <QBitmap>
#include <QPainter>

namespace lcr {

QPixmap MakeEmptyViewPicture() {
    // Drawn on white; white is what the mask takes away.
    QPixmap picture(160, 120);
    picture.fill(Qt::white);
    {
        // The inner block ends the painter first, because a pixmap's mask must not be set while it
        // is being painted.
        QPainter painter(&picture);
        // Blended edge pixels would not be pure white, so the mask would leave them as a fringe.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(QColor(0, 0, 128), 3));
        // Lines from the exchange to three ends.
        painter.drawLine(80, 60, 20, 20);
        painter.drawLine(80, 60, 140, 20);
        painter.drawLine(80, 60, 80, 110);
        painter.setBrush(QColor(0, 128, 128));
        // Painted after the lines to cover their meeting point (80, 60).
        painter.drawRect(55, 42, 50, 36);
        painter.setBrush(QColor(192, 192, 0));
        for (QPoint end : {QPoint(20, 20), QPoint(140, 20), QPoint(80, 110)})
            painter.drawEllipse(end, 9, 9);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawText(QRect(55, 42, 50, 36), Qt::AlignCenter, QStringLiteral("LCR"));
    }
    picture.setMask(picture.createMaskFromColor(Qt::white));
    return picture;
}

} // namespace lcr
