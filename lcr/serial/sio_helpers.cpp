/*
 * Sends a whole buffer through a port that may take only part of it, and reads the number out of a
 * port name.
 */
#include "lcr/serial/sio_helpers.h"

#include <chrono>
#include <thread>

namespace serial_libs {

int WriteWhole(CSio &port, std::span<const std::uint8_t> bytes, int timeoutMs)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const int n = port.Write(bytes.subspan(done));
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        // The deadline is checked only when nothing was taken, so steady progress may run past it.
        // Giving up returns 0 even if some bytes already went out.
        if (std::chrono::steady_clock::now() >= giveUp)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return int(done);
}

int PortNumber(std::string_view name)
{
    // "COM" plus one to three digits: "com12" gives 12, "COM256" gives 0.
    if (name.size() < 4 || name.size() > 6)
        return 0;
    for (std::size_t i = 0; i < 3; ++i)
        if ((name[i] | 0x20) != "com"[i])
            return 0;
    int n = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        n = n * 10 + (name[i] - '0');
    }
    return n >= 1 && n <= 255 ? n : 0;
}

} // namespace serial_libs
