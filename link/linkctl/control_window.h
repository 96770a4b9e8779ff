#pragma once
// The control program's hidden window: found by its class name, it takes the
// clients' blocks as copy-data, the close request and the engine's timers.

#include <functional>

#include "link/core/link_control.h"
#include "platform/message_target.h"

namespace linkctl {

inline constexpr const char *kControlClassName = "Vemu2ControlProg";
inline constexpr const char *kControlTitle = "Dravo CTI Layer II Control";

class ControlWindow : public platform::MessageTarget {
public:
    using EndHandler = std::function<void()>;
    ControlWindow(pabxlink::LinkControl &control, EndHandler onEnd);

protected:
    platform::LResult onMessage(const platform::Message &message) override;

private:
    pabxlink::LinkControl &m_control;
    EndHandler m_onEnd;
};

} // namespace linkctl
