/*
 * Fills an About box with texts from the resource table, the build's version and a picture painted
 * at run time. The picture is a QPixmap, so the QApplication must exist before the box is made.
 */
#include "remote/remotesvc/remotesvc_about.h"

#include "remote/remotesvc/rsres_ids.h"

#include <QPainter>

namespace remotesvc {
namespace {

// The picture that scrolls through the box.
QPixmap AboutPicture()
{
    QPixmap picture(96, 64);
    picture.fill(QColor(40, 90, 170));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("ISDN"));
    return picture;
}

} // namespace

std::unique_ptr<ui::AboutBox> MakeRemotesvcAboutBox(const platform::StringTable &texts, QWidget *parent)
{
    // The title and the tag come from the string table, while the version is compiled in.
    ui::AboutBoxContent content;
    content.title = QString::fromStdString(texts.text(kStrTitle));
    content.version = {REMOTESVC_VERSION};
    content.tag = QString::fromStdString(texts.text(kStrVersionTag));
    content.picture = AboutPicture();
    return std::make_unique<ui::AboutBox>(content, parent);
}

} // namespace remotesvc
