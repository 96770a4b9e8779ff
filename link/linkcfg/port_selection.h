#pragma once
// What the link settings dialog does, without the widgets: it offers COM1..COM4, each
// with the device the machine maps it to, preselects the stored port and saves the
// chosen one. Speed and control lines go back as they were read.

#include "link/core/link_config.h"

#include <functional>
#include <string>
#include <vector>

namespace linkcfg {

struct PortEntry {
    std::string port;    // "COM1"
    std::string device;  // "/dev/ttyS0", empty when the port maps to none
};

class PortSelection {
public:
    using DeviceOf = std::function<std::string(const std::string &port)>;

    PortSelection(pabxlink::LinkSettingsStore &store, DeviceOf deviceOf);

    // Reads the settings and fills the entries; the stored port is preselected.
    void load();
    const std::vector<PortEntry> &entries() const { return m_entries; }
    // Index of the stored port among the entries, -1 when it is not one of them.
    int selected() const { return m_selected; }
    // Saves the entry at index (-1: none chosen, which saves an empty port). False when
    // the settings could not be written completely.
    bool save(int index);

    static std::string entryText(const PortEntry &entry);

private:
    pabxlink::LinkSettingsStore &m_store;
    DeviceOf m_deviceOf;
    pabxlink::LinkConfig m_config;
    std::vector<PortEntry> m_entries;
    int m_selected = -1;
};

} // namespace linkcfg
