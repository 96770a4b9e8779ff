#pragma once
// Runs an EventLoop (targets, timers, sockets, watched descriptors) from inside Qt's
// event loop, also inside nested loops such as QDialog::exec() and message boxes.
// Only code that has a QCoreApplication links this (pabx_platform_qt).
//
//   QApplication app(argc, argv);
//   platform::EventLoop loop;              // on the GUI thread
//   platform::QtLoopHost host(loop);
//   MainWindow w; w.show();
//   return app.exec();
//
// After moving a ManualClock under a hosted loop, call loop.wake().

#include "platform/event_loop.h"

#include <memory>

class QSocketNotifier;
class QTimer;

namespace platform {

class QtLoopHost {
public:
    explicit QtLoopHost(EventLoop &loop);
    ~QtLoopHost();
    QtLoopHost(const QtLoopHost &) = delete;
    QtLoopHost &operator=(const QtLoopHost &) = delete;

private:
    void service();
    void armTimer();

    EventLoop &m_loop;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QTimer> m_timer;
};

} // namespace platform
