/*
 * Builds the debug widgets once under one container and afterwards only changes their texts and
 * the list. The Qt parents own the widgets; this object just keeps pointers to them, so it must
 * not be used after the parent is gone.
 */
#include "download/dialog/debug_area.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace download {

DebugArea::DebugArea(QWidget *parent, std::function<void()> buttonAction, bool serviceResult)
{
    m_area = new QWidget(parent);
    m_layout = new QVBoxLayout(m_area);
    m_layout->setContentsMargins(0, 0, 0, 0);
    auto *download = new QGroupBox(QStringLiteral("Download"), m_area);
    auto *button = new QPushButton(QStringLiteral("Stop transmission and reset application"), download);
    // With m_area as context the connection ends when the area is destroyed.
    QObject::connect(button, &QPushButton::clicked, m_area, [action = std::move(buttonAction)] { action(); });
    (new QVBoxLayout(download))->addWidget(button);
    m_layout->addWidget(download);

    auto *debug = new QGroupBox(QStringLiteral("Debug"), m_area);
    auto *form = new QFormLayout(debug);
    if (serviceResult)
        form->addRow(QStringLiteral("CAPI returned:"), m_serviceResult = new QLabel(debug));
    form->addRow(QStringLiteral("Timeout:"), m_timeouts = new QLabel(debug));
    form->addRow(QStringLiteral("NAK:"), m_naks = new QLabel(debug));
    form->addRow(m_list = new QListWidget(debug));
    auto *clear = new QPushButton(QStringLiteral("CLEAR DEBUG WINDOW"), debug);
    // The handler holds this object's address, so the object must stay in place as long as the
    // button can be clicked.
    QObject::connect(clear, &QPushButton::clicked, m_area, [this] { Clear(); });
    form->addRow(clear);
    m_layout->addWidget(debug);
}

void DebugArea::ShowCounters(int timeouts, int naks)
{
    m_timeouts->setText(QString::number(timeouts));
    m_naks->setText(QString::number(naks));
}

// A result of -1 shows as 4294967295. Without the row the call does nothing.
void DebugArea::ShowServiceResult(int result)
{
    if (m_serviceResult)
        m_serviceResult->setText(QString::number(static_cast<unsigned>(result)));
}

void DebugArea::AddLine(const std::string &line)
{
    // Latin-1 maps each byte to one character, 0xE4 to "ä" for example; passing the size keeps
    // zero bytes from ending the line.
    m_list->addItem(QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size())));
}

void DebugArea::Clear() { m_list->clear(); }

QStringList DebugArea::Lines() const
{
    QStringList lines;
    for (int i = 0; i < m_list->count(); ++i)
        lines << m_list->item(i)->text();
    return lines;
}

} // namespace download
