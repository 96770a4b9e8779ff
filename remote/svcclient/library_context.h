#pragma once
// What every interface of the library shares in its process: the trace, Pabxsvc's
// application object (the kinds' settings, the resource library for the dialog) and
// the counter that hands out connection handles.

#include "remote/pabxsvc/svc_app.h"
#include "remote/statview/state_trace.h"

#include <cstdint>
#include <memory>

namespace ui {
class Prompter;
}

namespace svcclient {

class LibraryContext {
public:
    LibraryContext();
    ~LibraryContext();

    statview::StateTracer &Trace() { return m_trace; }
    pabxsvc::CSvcApp &App() { return *m_app; }
    // The resource library's texts, loaded on first use; false when it cannot be had.
    bool LoadTexts();
    // A new connection handle, never 0.
    std::uint32_t NextHandle();

private:
    statview::StateTracer m_trace;
    std::unique_ptr<ui::Prompter> m_prompter;
    std::unique_ptr<pabxsvc::CSvcApp> m_app;
    std::uint32_t m_lastHandle = 0;
};

LibraryContext &Library();

} // namespace svcclient
