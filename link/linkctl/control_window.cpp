/*
 * Turns the messages of the control program's window into calls on the link control, on the thread
 * that runs the loop. Only copy-data passes an answer from the link control back to the sender.
 */
#include "link/linkctl/control_window.h"

#include "link/core/link_trace.h"
#include "link/linkctl/linkctl_host.h"
#include "platform/registered_messages.h"

namespace linkctl {

ControlWindow::ControlWindow(pabxlink::LinkControl &control, EndHandler onEnd)
    : MessageTarget(kControlClassName, kControlTitle), m_control(control), m_onEnd(std::move(onEnd))
{
    platform::registerMessage("Vemu2TransferData");
    pabxlink::LinkTrace(pabxlink::kTraceDetail, "VEMU2 gestartet");
}

platform::LResult ControlWindow::onMessage(const platform::Message &message)
{
    switch (message.id) {
    case platform::kMsgCopyData:
        return m_control.OnCopyData(static_cast<std::uint32_t>(message.lParam), message.data);
    case platform::kMsgTimer:
        m_control.OnTimer(static_cast<std::uint32_t>(message.wParam));
        return 0;
    case platform::kMsgClose:
        m_control.OnClose();
        return 0;
    // Posted by the host's endProgram; the handler quits the loop with the stored exit code.
    case kMsgEndProgram:
        m_onEnd();
        return 0;
    default:
        return 0;
    }
}

} // namespace linkctl
