/*
 * Implements the serial object as a thin layer over one CSio port. Setup only remembers the
 * window, default port and settings name; Open then reads the stored settings and creates the
 * port, and Write and Read pass through to it until Close. A fresh port object is made for each
 * Open, so changed settings take effect after closing and opening again.
 */
#include "lcr/serial/comline_sio.h"

#include "lcr/serial/sio_helpers.h"
#include "platform/app_profile.h"

#include <algorithm>

namespace comline {

namespace {

platform::AppProfile Settings(const std::string &name)
{
    return platform::AppProfile::inRegistry("Dravo", name);
}

} // namespace

ComlineSio::ComlineSio(PortFactory factory, DialogRunner dialog)
    : m_factory(std::move(factory)), m_dialog(std::move(dialog))
{
    if (!m_factory)
        m_factory = [] { return std::make_unique<CSio>(); };
}

ComlineSio::~ComlineSio()
{
    Close();
}

int ComlineSio::Setup(platform::Handle window, std::uint32_t defaultPort, std::uint32_t, std::uint32_t,
                      std::uint32_t notify, const char *settingsName)
{
    // Without notifications the reader would have nowhere to say that characters came.
    if (!settingsName || !*settingsName || notify != 1 || defaultPort < 1 || defaultPort > 255)
        return -1;
    m_window = window;
    m_defaultPort = defaultPort;
    m_settingsName = settingsName;
    // A zero window is accepted here, but Open refuses it.
    m_setUp = true;
    return 0;
}

int ComlineSio::Open()
{
    if (!m_setUp || !m_window)
        return -1;
    if (m_port)
        return -1; // open already
    const platform::AppProfile profile = Settings(m_settingsName);
    const std::string portName =
        profile.getString(kSettingsSection, kPortEntry, "COM" + std::to_string(m_defaultPort));
    const int number = serial_libs::PortNumber(portName);
    if (number == 0)
        return -1;
    // The port stays local until both settings and opening succeed, so a failure destroys it and
    // leaves m_port empty for another try.
    std::unique_ptr<CSio> port = m_factory();
    port->SetPort(number);
    if (!port->Settings(profile.getString(kSettingsSection, kSettingsEntry, kDefaultSettings)) ||
        !port->Open(m_window))
        return -1;
    m_port = std::move(port);
    return 0;
}

int ComlineSio::Close()
{
    // Closing twice is harmless, which the destructor relies on after an explicit Close.
    if (m_port) {
        m_port->Close();
        m_port.reset();
    }
    return 0;
}

int ComlineSio::Write(const std::uint8_t *bytes, std::uint32_t length)
{
    if (!m_port || !bytes)
        return 0;
    // Either the full length or 0; this can block for about a second while the port is busy.
    return serial_libs::WriteWhole(*m_port, std::span(bytes, length));
}

int ComlineSio::Read(std::uint8_t *buffer, std::uint32_t size)
{
    if (!m_port || !buffer)
        return 0;
    return m_port->Read(std::span(buffer, size));
}

int ComlineSio::ConfigDialog(platform::Handle owner, std::uint32_t)
{
    if (!m_dialog || m_settingsName.empty())
        return -1;
    return m_dialog(owner, m_settingsName);
}

int ComlineSio::Release()
{
    // Requires an object made with new, and the caller's pointer is dead afterwards. The
    // destructor closes an open port.
    delete this;
    return 0;
}

} // namespace comline
