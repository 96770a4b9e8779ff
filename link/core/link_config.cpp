/*
 * Loads and saves the link's port, rate and control-line flag through a settings store. Reading
 * starts from the defaults and replaces them only once the stored port name is accepted, so a
 * missing key leaves a usable configuration.
 */
#include "link/core/link_config.h"

namespace pabxlink {
namespace {

bool namesComPort(std::string_view text)
{
    return text.substr(0, 3) == "COM";
}

} // namespace

int SetDefaultLinkConfig(LinkConfig &config)
{
    config = LinkConfig{};
    return 1;
}

int ReadLinkConfig(LinkSettingsStore &store, LinkConfig &config)
{
    SetDefaultLinkConfig(config);
    if (!store.openForRead())
        return 1;
    std::optional<std::string> port = store.readString("Link");
    if (!port || !namesComPort(*port))
        return 1;
    config.port = *port;
    config.speed = store.readString("LinkSpeed").value_or("9600");
    std::optional<std::uint32_t> lines = store.readNumber("ControlLines");
    // Only the low byte counts: a stored 0x100 gives 0, a stored 0x101 gives 1.
    config.controlLines = (lines && (*lines & 0xFF) != 0) ? 1 : 0;
    return 1;
}

int WriteLinkConfig(LinkSettingsStore &store, const LinkConfig &config)
{
    if (!store.openOrCreate())
        return 0;
    store.writeString("Link", config.port);
    if (namesComPort(config.port)) {
        store.writeString("LinkSpeed", config.speed);
        store.writeNumber("ControlLines", static_cast<std::uint32_t>(config.controlLines));
    }
    return 1;
}

} // namespace pabxlink
