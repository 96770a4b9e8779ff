#pragma once
// The small modeless "Show Time" window: when the download began, when it ended and
// how long it took ("%M . %S": the hours of a longer span are not shown). Times are
// local, from the clock it is given.

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;

namespace platform {
class Clock;
}

namespace isdnflash {

// "%H : %M . %S" of a local time, and "%M . %S" of a span.
std::string ClockTimeText(std::int64_t epochMs);
std::string DurationText(std::int64_t spanMs);

class CShowTimeDlg final : public QDialog {
public:
    explicit CShowTimeDlg(const platform::Clock &clock);

    void Start();
    void Stop();
    void Update();
    void Clear();
    void ShowDuration();

    QString StartText() const;
    QString StopText() const;
    QString DurationShown() const;

private:
    const platform::Clock &m_clock;
    std::int64_t m_start = 0, m_stop = 0;
    QLabel *m_startLabel = nullptr, *m_stopLabel = nullptr, *m_durationLabel = nullptr;
};

} // namespace isdnflash
