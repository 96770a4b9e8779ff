#pragma once
// Runs one transfer modally: the program shows the transfer dialog (template 153) as the
// engine's view; tests and tools run it without a window. The runner starts the engine, serves
// the loop (the medium's notifications reach the engine through the loop) and the engine's timer
// until the engine has ended, and gives the dialog's result.

#include "lcr/link/transfer_engine.h"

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

} // namespace lcr
