/*
 * Shows start, stop and duration of a download in three labels. Start clears the labels and notes
 * the time; Update and Stop both move m_stop and redraw the duration, but the stop label is filled
 * by Stop alone. Clear empties the labels and leaves the noted times as they are.
 */
#include "download/isdnflash/show_time_dlg.h"

#include <QFormLayout>
#include <QLabel>

#include <cstdio>

#include "platform/clock.h"

namespace isdnflash {

std::string ClockTimeText(std::int64_t epochMs)
{
    const platform::WallTime t = platform::toWallTime(epochMs, true);
    char text[16];
    std::snprintf(text, sizeof text, "%02d : %02d . %02d", t.hour, t.minute, t.second);
    return text;
}

std::string DurationText(std::int64_t spanMs)
{
    // A negative span, as when the clock is set back during a download, shows as zero.
    const std::int64_t seconds = spanMs < 0 ? 0 : spanMs / 1000;
    char text[16];
    // Minutes wrap at the hour: 3725000 ms are 3725 s, or 62 minutes and 5 seconds, shown as "02 .
    // 05".
    std::snprintf(text, sizeof text, "%02d . %02d", static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

CShowTimeDlg::CShowTimeDlg(const platform::Clock &clock) : QDialog(nullptr), m_clock(clock)
{
    setWindowTitle(QStringLiteral("Show Time"));
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Start Time"), m_startLabel = new QLabel(this));
    form->addRow(QStringLiteral("Stop Time"), m_stopLabel = new QLabel(this));
    form->addRow(QStringLiteral("Duration"), m_durationLabel = new QLabel(this));
}

void CShowTimeDlg::Start()
{
    // Removes the previous run's stop time and duration, which would otherwise stand beside the
    // new start.
    Clear();
    m_start = m_clock.epochMs();
    m_startLabel->setText(QString::fromStdString(ClockTimeText(m_start)));
}

void CShowTimeDlg::Stop()
{
    m_stop = m_clock.epochMs();
    m_stopLabel->setText(QString::fromStdString(ClockTimeText(m_stop)));
    ShowDuration();
}

void CShowTimeDlg::Update()
{
    m_stop = m_clock.epochMs();
    ShowDuration();
}

void CShowTimeDlg::Clear()
{
    for (QLabel *label : {m_startLabel, m_stopLabel, m_durationLabel})
        label->clear();
}

void CShowTimeDlg::ShowDuration() { m_durationLabel->setText(QString::fromStdString(DurationText(m_stop - m_start))); }

QString CShowTimeDlg::StartText() const { return m_startLabel->text(); }
QString CShowTimeDlg::StopText() const { return m_stopLabel->text(); }
QString CShowTimeDlg::DurationShown() const { return m_durationLabel->text(); }

} // namespace isdnflash
