#pragma once
// Serial ports on termios. A port is opened by device path, or by the "COMn" name
// the settings use, which maps to a device through the machine file
// "serialports.ini" ([Ports] COM2=/dev/ttyUSB0; without an entry COMn is
// /dev/ttyS<n-1>). Names are never used as paths themselves, and only terminals
// open. The port is exclusive (TIOCEXCL, and flock, which holds for root too),
// raw (no CR/LF mapping, no echo), without flow control, non-blocking.
//
//   platform::SerialPort port;
//   if (!port.openPort("COM2") || !port.configure({38400, 8, Parity::None, StopBits::One}))
//       trace(port.lastError());
//   port.writeAll(bytes, 1000);
//   if (port.waitForInput(32) == WaitResult::Ready) n = port.read(buffer);
//
// A receive thread blocks in waitForInput(); interruptWait() from another thread
// ends the wait. A loop serves the port with loop.watchFd(port.fd(), EPOLLIN, ...).
// Modem lines read as Unknown where the device has none (a pseudo-terminal).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

enum class Parity { None, Odd, Even, Mark, Space };
enum class StopBits { One, Two };

struct LineSettings {
    std::uint32_t baudRate = 9600; // any rate: 14400 and 56000 too
    int dataBits = 8;              // 5..8
    Parity parity = Parity::None;
    StopBits stopBits = StopBits::One;
    bool operator==(const LineSettings &) const = default;
};

enum class LineState { Off, On, Unknown };

struct ModemLines {
    LineState cts = LineState::Unknown;
    LineState dsr = LineState::Unknown;
    LineState ring = LineState::Unknown;
    LineState dcd = LineState::Unknown;
};

enum class WaitResult { Ready, TimedOut, Interrupted, Error };

// What a wait looks for, and what it found: bytes to read, room to write.
struct Readiness {
    bool input = false;
    bool output = false;
};

enum class SerialError { None, UnknownName, CannotOpen, NotATerminal, Busy, BadSetting, Io, NotOpen };

// The device of a "COMn" name (letters in any case, n from 1 to 255); nullopt for
// any other name.
std::optional<std::string> serialDevicePath(std::string_view portName);

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    // Opens exclusively and sets raw 9600 8N1; false with lastError() otherwise.
    bool open(const std::string &devicePath);
    bool openPort(std::string_view portName);
    // Gives the port free again (exclusive mode and lock cleared).
    void close();
    bool isOpen() const { return m_fd >= 0; }

    // false when the device refuses a value; the old settings then stay.
    bool configure(const LineSettings &settings);
    std::optional<LineSettings> settings() const;

    // false where the device has no such line.
    bool setDtr(bool on);
    bool setRts(bool on);
    ModemLines modemLines() const;
    // Drops what waits in both directions.
    bool purge();

    // Non-blocking: the count moved (0 when nothing could be), -1 on an error.
    ssize_t read(std::span<std::uint8_t> buffer);
    ssize_t write(std::span<const std::uint8_t> bytes);
    // Writes everything within timeoutMs (on the kernel's clock); false otherwise.
    bool writeAll(std::span<const std::uint8_t> bytes, int timeoutMs);

    WaitResult waitForInput(int timeoutMs);
    // Waits for what `wanted` names (nothing: only for interruptWait() or the time);
    // on Ready, *ready says which. A port that hung up is an Error.
    WaitResult waitFor(Readiness wanted, int timeoutMs, Readiness *ready);
    void interruptWait();
    // Bytes written but not yet sent by the device (0 where it cannot tell).
    std::optional<std::size_t> outputQueued() const;

    int fd() const { return m_fd; }
    const std::string &devicePath() const { return m_path; }
    SerialError error() const { return m_error; }
    const std::string &lastError() const { return m_errorText; }

private:
    bool fail(SerialError error, std::string text);
    bool changeLine(int bit, bool on);
    ssize_t transferred(ssize_t result);

    int m_fd = -1;
    int m_interruptFd = -1;
    std::string m_path;
    SerialError m_error = SerialError::None;
    std::string m_errorText;
};

} // namespace platform
