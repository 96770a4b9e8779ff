#pragma once
// The link settings as the machine keeps them, and the device each COMn maps to.

#include "link/core/link_config.h"

#include <memory>
#include <string>

namespace linkcfg {

std::unique_ptr<pabxlink::LinkSettingsStore> machineLinkSettings();
// The device path a port name stands for on this machine, empty when none.
std::string deviceOfPort(const std::string &port);

} // namespace linkcfg
