#pragma once
// The control program's serial port: open by the settings' port name, set the rate
// the PABX names, write frames, read what arrived. Only one port is open at a time.

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/serial_port.h"

namespace linkctl {

class V24Port {
public:
    // 1 opened, 0 failed (also when one is open already).
    int OpenV24(const std::string &port, std::string_view rate, bool controlLines);
    // The rate the PABX named; the port keeps its settings when the text is no rate.
    int InitV24(std::string_view rate);
    int CloseV24();
    // 1 written, 0 failed, -1 for no bytes.
    int SendV24(std::span<const std::uint8_t> bytes);
    // Bytes read (0 when none wait), -1 when no port is open.
    int ReadV24(std::span<std::uint8_t> buffer);

    // DSR after raising the lines; a port without it is given up.
    bool CheckDsr();

    // For the receive thread.
    platform::WaitResult waitForInput() { return m_port.waitForInput(-1); }
    void interruptWait() { m_port.interruptWait(); }
    bool usable() const { return m_port.isOpen() && !m_released; }
    std::optional<platform::LineSettings> lineSettings() const { return m_port.settings(); }

    // Gives the device free; only once no thread waits on it any more.
    void finalClose() { m_port.close(); }

private:
    bool applyRate(std::string_view rate, bool twoStopBitsAtLowRates);

    platform::SerialPort m_port;
    // Closed for the link: lines dropped, nothing written or read. The descriptor
    // itself stays until finalClose(), since the receive thread may be waiting on it.
    std::atomic<bool> m_released{false};
};

} // namespace linkctl
