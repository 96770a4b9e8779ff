#pragma once
// What the read-out's end-to-end tests share: the runtime a dialog runs on, a modal run that
// moves a manual clock (or waits on the real one), and the fields of pabxsim's golden records.

#include "charges/readout/dlg_read_out.h"
#include "charges/records/charge_context.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/qt/qt_loop_host.h"
#include "protocol/layer_registry.h"
#include "protocol/layer_timer_window.h"
#include "ui/dialog_runner.h"
#include "ui/prompter.h"

#include <QDialog>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace readout_testing {

using charges::CChargeRecList;

// Runs the dialog modally. With a manual clock every millisecond of real time moves it by a
// tick; a safety net in real time ends a run that hangs.
class ClockedRunner final : public ui::DialogRunner {
public:
    platform::ManualClock *clock = nullptr;
    platform::EventLoop *loop = nullptr;
    int safetyMs = 60000;
    bool hung = false;
    int Run(QDialog &dialog) override {
        QTimer tick;
        if (clock) {
            QObject::connect(&tick, &QTimer::timeout, [this] {
                clock->advance(100);
                loop->wake();
            });
            tick.start(1);
        }
        QTimer::singleShot(safetyMs, &dialog, [this, &dialog] {
            hung = true;
            dialog.done(-1);
        });
        return dialog.exec();
    }
};

struct Runtime {
    explicit Runtime(bool manual)
        : loop(manual ? std::make_unique<platform::EventLoop>(clock) : std::make_unique<platform::EventLoop>()),
          host(*loop), registry(loop->clock()), timers(*loop, registry) {
        runner.loop = loop.get();
        if (manual)
            runner.clock = &clock;
    }
    charges::readout::ReadOutSetup Setup() {
        charges::readout::ReadOutSetup setup;
        setup.loop = loop.get();
        setup.registry = &registry;
        setup.prompter = &prompter;
        setup.runner = &runner;
        return setup;
    }
    platform::ManualClock clock;
    std::unique_ptr<platform::EventLoop> loop;
    platform::QtLoopHost host;
    protocol::LayerRegistry registry;
    protocol::LayerTimerWindow timers;
    ui::ScriptedPrompter prompter;
    ClockedRunner runner;
};

// The fields a record of pabxsim's store reads as.
struct Expected {
    int subscriber;
    std::string external;
    int units;
};

inline std::vector<Expected> Fields(const CChargeRecList &list) {
    std::vector<Expected> fields;
    for (std::size_t i = 0; i < list.Count(); ++i)
        fields.push_back({list.GetAt(i)->subscriber, list.GetAt(i)->external, list.GetAt(i)->units});
    return fields;
}

inline bool operator==(const Expected &a, const Expected &b) {
    return a.subscriber == b.subscriber && a.external == b.external && a.units == b.units;
}
inline void PrintTo(const Expected &e, std::ostream *os) { *os << e.subscriber << "/" << e.external << "/" << e.units; }

// pabxsim's golden records by format, in store order.
inline const std::vector<Expected> &GoldenFields(int format) {
    static const std::vector<Expected> text = {
        {21, "0911", 2}, {22, "07117", 12}, {23, "089123", 0}, {24, "030", 99}, {25, "0401", 3}};
    static const std::vector<Expected> binary = {{21, "0911", 3}, {22, "0711", 5}, {23, "0891", 1}, {24, "0301", 2}};
    static const std::vector<Expected> extended = {{123, "0911", 7}, {133, "0711", 2}, {143, "0891", 1}};
    static const std::vector<Expected> sums = {{12, "", 25}, {13, "", 7}, {123, "", 123456}, {145, "", 100}};
    switch (format) {
    case 1: return text;
    case 2: return binary;
    case 4: return extended;
    default: return sums;
    }
}

} // namespace readout_testing
