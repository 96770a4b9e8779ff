#pragma once
// Runs one transfer modally: the program shows the transfer dialog (template 153) as the
// engine's view; tests and tools run it without a window. The runner starts the engine, serves
// the loop (the medium's notifications reach the engine through the loop) and the engine's timer
// until the engine has ended, and gives the dialog's result. RunTransfer is how each interface
// class runs its engine: with a message target of its own for the medium's notifications.

#include "lcr/link/transfer_engine.h"
#include "platform/message_target.h"

#include <functional>
#include <memory>

namespace lcr {

class TransferRunner {
public:
    using EngineMaker = std::function<std::unique_ptr<TransferEngine>(TransferView &view)>;
    // `ready` is told of the engine before it starts (to route the medium's events to it) and
    // once more after it has ended, before it goes.
    virtual int Run(const EngineMaker &make, const std::function<void(TransferEngine *)> &ready) = 0;
    virtual ~TransferRunner() = default;
};

// Runs one transfer of an engine under the runner, with a message target of its own whose
// messages `route` hands to the engine; the dialog's result (kResultCancel without a runner).
// `inWork` gets the document in work at the end.
template <class Engine>
int RunTransfer(TransferRunner *runner, const char *className,
                const std::function<std::unique_ptr<Engine>(TransferView &, platform::Handle)> &make,
                const std::function<void(Engine &, const platform::Message &)> &route,
                CTarifloadDoc **inWork = nullptr)
{
    if (!runner)
        return kResultCancel;
    Engine *engine = nullptr;
    platform::CallbackTarget window(className, "", [&](const platform::Message &m) -> platform::LResult {
        if (engine && !engine->Ended())
            route(*engine, m);
        return 0;
    });
    const int result = runner->Run([&](TransferView &view) { return make(view, window.handle()); },
                                   [&](TransferEngine *e) {
                                       engine = static_cast<Engine *>(e);
                                       if (e && inWork)
                                           *inWork = e->DocumentInWork();
                                   });
    engine = nullptr;
    return result;
}

} // namespace lcr
