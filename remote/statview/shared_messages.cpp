/*
 * Registers the shared message names once per process and hands out the same set of numbers on
 * every call.
 */
#include "remote/statview/shared_messages.h"

#include "platform/registered_messages.h"
#include "remote/statview/viewer_area.h"

namespace statview {

const SharedMessageIds &SharedMessages()
{
    // The values fill the struct by position, so their order must match the fields of
    // SharedMessageIds.
    static const SharedMessageIds ids{
        platform::registerMessage(kViewerNotificationName), platform::registerMessage("CAPI trigger"),
        platform::registerMessage("CAPI notification"), platform::registerMessage("PABX service notification"),
        platform::registerMessage("ZYN service notification")};
    return ids;
}

namespace {
// Registered at load, like the modules' static message numbers.
[[maybe_unused]] const SharedMessageIds &registeredAtLoad = SharedMessages();
} // namespace

} // namespace statview
