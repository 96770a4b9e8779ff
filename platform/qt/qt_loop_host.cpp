#include "platform/qt/qt_loop_host.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace platform {

QtLoopHost::QtLoopHost(EventLoop &loop)
    : m_loop(loop), m_notifier(std::make_unique<QSocketNotifier>(loop.pollFd(), QSocketNotifier::Read)),
      m_timer(std::make_unique<QTimer>())
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { service(); });
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { service(); });
    armTimer();
}

QtLoopHost::~QtLoopHost() = default;

void QtLoopHost::service()
{
    // May be entered again from a nested Qt loop that a handler runs; the loop
    // takes one item at a time, so that is safe.
    m_loop.processPending();
    armTimer();
}

void QtLoopHost::armTimer()
{
    const auto next = m_loop.msUntilNextTimer();
    if (!next) {
        m_timer->stop();
        return;
    }
    m_timer->start(static_cast<int>(std::min<std::int64_t>(*next, INT_MAX)));
}

} // namespace platform
