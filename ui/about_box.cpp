/*
 * Builds the dialog from its content and animates the picture inside a fixed area. A double click
 * on that area starts the timer, each timeout moves the offset on by one, and the offset decides
 * where the picture is painted. The original picture is kept apart, because every frame replaces
 * the pixmap the label shows.
 */
#include "ui/about_box.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

QString VersionText(const std::array<int, 4> &version)
{
    return QStringLiteral("%1.%2.%3.%4").arg(version[0]).arg(version[1]).arg(version[2]).arg(version[3]);
}

QString FirstLine(const QString &text)
{
    // Either character ends the line, so "a\r\nb" gives "a" without a stray carriage return.
    const auto end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return end < 0 ? text : text.left(end);
}

AboutBox::AboutBox(const AboutBoxContent &content, QWidget *parent) : QDialog(parent), m_picture(content.picture)
{
    setWindowTitle(content.title);
    auto *layout = new QVBoxLayout(this);
    m_area = new QLabel(this);
    m_area->setObjectName(QStringLiteral("picture"));
    // At least 64 by 64, so a missing or tiny picture still leaves an area to click on.
    m_area->setFixedSize(std::max(64, m_picture.width()), std::max(64, m_picture.height()));
    m_area->setPixmap(m_picture);
    layout->addWidget(m_area, 0, Qt::AlignHCenter);
    auto *title = new QLabel(content.title, this);
    title->setObjectName(QStringLiteral("title"));
    layout->addWidget(title);
    auto *version = new QLabel(VersionText(content.version), this);
    version->setObjectName(QStringLiteral("version"));
    layout->addWidget(version);
    if (!content.tag.isEmpty())
        layout->addWidget(new QLabel(content.tag, this));
    if (!content.extra.isEmpty())
        layout->addWidget(new QLabel(FirstLine(content.extra), this));
    auto *ok = new QPushButton(tr("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // Only prepared here; the picture stands still until the double click starts the timer.
    m_timer = new QTimer(this);
    m_timer->setInterval(20);
    connect(m_timer, &QTimer::timeout, this, [this] { Tick(); });
}

bool AboutBox::Animating() const { return m_timer->isActive(); }

void AboutBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The label is a direct child of the dialog, so its geometry and the event position share the
    // same coordinates. While the animation runs, a double click gets the default handling.
    if (!Animating() && m_area->geometry().contains(event->position().toPoint())) {
        m_area->clear();
        m_timer->start();
        return;
    }
    QDialog::mouseDoubleClickEvent(event);
}

void AboutBox::Tick()
{
    ++m_offset;
    // With an area 64 high and a picture 32 high the offset runs from 1 to 96; 97 becomes 1 again.
    if (m_offset > m_area->height() + m_picture.height())
        m_offset = 1;
    ShowBand();
}

void AboutBox::ShowBand()
{
    // The picture enters from below and leaves at the top.
    QPixmap band(m_area->size());
    band.fill(palette().color(QPalette::Button));
    QPainter painter(&band);
    // Centred across. With those heights, offset 1 puts the top at 63, with one row visible, and
    // offset 96 at -32, just out of sight.
    painter.drawPixmap((band.width() - m_picture.width()) / 2, band.height() - m_offset, m_picture);
    // The painter has to let go of the pixmap before the label takes it.
    painter.end();
    m_area->setPixmap(band);
}

} // namespace ui
