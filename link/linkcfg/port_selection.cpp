/*
 * Keeps the settings read by load and, on save, writes them back with the port alone replaced.
 * Entries, selected index and settings all come from load, so it must run before save; without it
 * there are no entries and any index saves an empty port. Writing goes through a CheckedStore,
 * which lets save notice a single failed value.
 */
#include "link/linkcfg/port_selection.h"

#include <optional>

namespace linkcfg {

namespace {

constexpr const char *kPorts[] = {"COM1", "COM2", "COM3", "COM4"};
// Limits the stored port name to five characters; "COM1" to "COM4" have four and pass whole.
constexpr std::size_t kPortFieldChars = 5;

// Passes everything through and remembers whether any write failed, which
// WriteLinkConfig does not report on its own.
class CheckedStore final : public pabxlink::LinkSettingsStore {
public:
    explicit CheckedStore(pabxlink::LinkSettingsStore &inner) : m_inner(inner) {}
    bool openForRead() override { return m_inner.openForRead(); }
    bool openOrCreate() override { return m_inner.openOrCreate(); }
    std::optional<std::string> readString(std::string_view name) override { return m_inner.readString(name); }
    std::optional<std::uint32_t> readNumber(std::string_view name) override { return m_inner.readNumber(name); }
    bool writeString(std::string_view name, std::string_view value) override
    {
        return note(m_inner.writeString(name, value));
    }
    bool writeNumber(std::string_view name, std::uint32_t value) override
    {
        return note(m_inner.writeNumber(name, value));
    }
    bool failed() const { return m_failed; }

private:
    // The failure sticks: a later write that succeeds does not clear it. The result still goes
    // back to the writer unchanged.
    bool note(bool ok)
    {
        m_failed = m_failed || !ok;
        return ok;
    }
    pabxlink::LinkSettingsStore &m_inner;
    bool m_failed = false;
};

} // namespace

PortSelection::PortSelection(pabxlink::LinkSettingsStore &store, DeviceOf deviceOf)
    : m_store(store), m_deviceOf(std::move(deviceOf))
{
}

void PortSelection::load()
{
    pabxlink::ReadLinkConfig(m_store, m_config);
    m_entries.clear();
    m_selected = -1;
    for (const char *port : kPorts) {
        // Compared before the entry is added, so the current size is the index it is about to get:
        // for COM2 one entry is present and m_selected becomes 1. A stored port outside the list
        // leaves -1.
        if (m_config.port == port)
            m_selected = static_cast<int>(m_entries.size());
        // An empty lookup function is allowed and gives entries without a device.
        m_entries.push_back({port, m_deviceOf ? m_deviceOf(port) : std::string()});
    }
}

bool PortSelection::save(int index)
{
    // Works on a copy, so a failed save leaves the loaded settings as they were and can be
    // repeated.
    pabxlink::LinkConfig config = m_config;
    config.port = index >= 0 && index < static_cast<int>(m_entries.size())
                      ? m_entries[static_cast<std::size_t>(index)].port.substr(0, kPortFieldChars)
                      : std::string();
    CheckedStore checked(m_store);
    // Both checks are needed: the first covers what WriteLinkConfig reports itself, the second the
    // single writes it does not.
    return pabxlink::WriteLinkConfig(checked, config) == 1 && !checked.failed();
}

// Gives "COM2  (/dev/ttyS1)" for a port with a device and plain "COM2" for one without.
std::string PortSelection::entryText(const PortEntry &entry)
{
    return entry.device.empty() ? entry.port : entry.port + "  (" + entry.device + ")";
}

} // namespace linkcfg
