/*
 * Draws a 16 by 16 icon in code for a given id: a rounded box whose colour depends on the id, with
 * grey for an id that has no case of its own.
 */
#include "remote/remotesvc/icons.h"

#include "remote/remotesvc/rsres_ids.h"

#include <QPainter>
#include <QPixmap>

namespace remotesvc {

QIcon IconOf(int id)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour(90, 90, 90);
    if (id == kIconConnected || id == kIconStateConnection)
        colour = QColor(30, 140, 60);
    else if (id >= kIconRinging && id <= kIconRinging + 3)
        colour = QColor(200, 120, 0);
    else if (id == kIconService || id == kIconStateIdentify)
        colour = QColor(40, 90, 170);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(2, 4, 12, 9, 2, 2);
    if (id >= kIconRinging && id <= kIconRinging + 3) {
        // The ringing frames differ by the waves beside the box.
        painter.setPen(QPen(colour, 1));
        // The wave count follows the frame: the first ringing id gets one arc, the second two, the
        // third and fourth three. Qt takes arc angles in sixteenths of a degree, so 90 * 16 is a
        // quarter circle.
        painter.setBrush(Qt::NoBrush);
        for (int wave = 0; wave < id - kIconRinging + 1 && wave < 3; ++wave)
            painter.drawArc(9 - wave * 2, 0 - wave, 6 + wave * 4, 6 + wave * 4, 0, 90 * 16);
    }
    return QIcon(pixmap);
}

} // namespace remotesvc
