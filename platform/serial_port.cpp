/*
 * Opens a terminal device for exclusive raw use and moves bytes without blocking, with the waiting
 * done in separate poll() calls. A name is turned into a device path, open() checks, locks and
 * configures the descriptor, and the other operations work on m_fd, where -1 means closed. Waits
 * also watch an eventfd, through which another thread can end them. The code and text set by
 * fail() stay until the next failure or the next successful open(), so they say nothing about a
 * call that succeeded.
 */
#include "platform/serial_port.h"

#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/serial_termios.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::optional<std::string> serialDevicePath(std::string_view name)
{
    if (name.size() < 4 || name.size() > 6)
        return std::nullopt;
    // Clearing bit 0x20 turns a lower-case ASCII letter into its capital: 'c' (0x63) becomes 'C'
    // (0x43).
    for (int i = 0; i < 3; ++i)
        if ((name[i] & ~0x20) != "COM"[i])
            return std::nullopt;
    int number = 0;
    for (char c : name.substr(3)) {
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + (c - '0');
    }
    // The length limit keeps number at 999 or less, so it cannot overflow. A leading zero is
    // refused, so "COM01" is not a second name for COM1.
    if (number < 1 || number > 255 || name[3] == '0')
        return std::nullopt;
    // The key is rebuilt in one spelling, so "com2" looks up COM2; without an entry it becomes
    // /dev/ttyS1.
    const std::string key = "COM" + std::to_string(number);
    std::string device = profileString(machineFolder() / "serialports.ini", "Ports", key, "");
    if (device.empty())
        return "/dev/ttyS" + std::to_string(number - 1);
    if (device.front() != '/')
        return std::nullopt; // a setting that is no device path is not used at all
    return device;
}

SerialPort::~SerialPort() { close(); }

bool SerialPort::fail(SerialError error, std::string text)
{
    m_error = error;
    m_errorText = std::move(text);
    return false;
}

bool SerialPort::openPort(std::string_view portName)
{
    auto path = serialDevicePath(portName);
    if (!path)
        return fail(SerialError::UnknownName, std::string(portName) + ": no serial port of that name");
    return open(*path);
}

bool SerialPort::open(const std::string &devicePath)
{
    close();
    m_path = devicePath;
    // O_NONBLOCK also keeps open() from waiting for a carrier, and O_NOCTTY keeps the port from
    // becoming the controlling terminal.
    const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(errno == EBUSY ? SerialError::Busy : SerialError::CannotOpen,
                    devicePath + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !serial::isTerminal(fd)) {
        ::close(fd);
        return fail(SerialError::NotATerminal, devicePath + ": not a serial port");
    }
    // flock holds for every process, root included, which TIOCEXCL does not.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return fail(SerialError::Busy, devicePath + ": in use by another program");
    }
    // The line is changed only once the lock is held, so a port locked by another program keeps
    // its settings. The error text is taken before the cleanup calls, which may change errno.
    if (::ioctl(fd, TIOCEXCL) != 0 || !serial::makeRaw(fd) || !serial::applyLineSettings(fd, LineSettings{})) {
        const std::string why = std::strerror(errno);
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return fail(SerialError::Io, devicePath + ": " + why);
    }
    serial::flushBoth(fd);
    m_fd = fd;
    m_interruptFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_error = SerialError::None;
    m_errorText.clear();
    return true;
}

void SerialPort::close()
{
    // Can be called repeatedly, since each descriptor becomes -1 once closed. No lock guards the
    // two members, so a thread inside a wait has to have returned before this runs.
    if (m_fd >= 0) {
        ::ioctl(m_fd, TIOCNXCL);
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_interruptFd >= 0) {
        ::close(m_interruptFd);
        m_interruptFd = -1;
    }
}

bool SerialPort::configure(const LineSettings &settings)
{
    if (m_fd < 0)
        return fail(SerialError::NotOpen, "port not open");
    // The old settings are kept because applyLineSettings() can fail after the device has taken
    // the new ones, when the rate read back is too far off.
    const auto old = serial::readLineSettings(m_fd);
    if (serial::applyLineSettings(m_fd, settings))
        return true;
    if (old)
        serial::applyLineSettings(m_fd, *old);
    return fail(SerialError::BadSetting, m_path + ": line settings refused (" + std::to_string(settings.baudRate) +
                                             " bit/s, " + std::to_string(settings.dataBits) + " data bits)");
}

std::optional<LineSettings> SerialPort::settings() const
{
    return m_fd < 0 ? std::nullopt : serial::readLineSettings(m_fd);
}

bool SerialPort::changeLine(int bit, bool on)
{
    if (m_fd < 0)
        return fail(SerialError::NotOpen, "port not open");
    if (::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bit) != 0)
        return fail(SerialError::Io, m_path + ": no modem-control lines");
    return true;
}

bool SerialPort::setDtr(bool on) { return changeLine(TIOCM_DTR, on); }
bool SerialPort::setRts(bool on) { return changeLine(TIOCM_RTS, on); }

ModemLines SerialPort::modemLines() const
{
    ModemLines lines;
    int bits = 0;
    if (m_fd < 0 || ::ioctl(m_fd, TIOCMGET, &bits) != 0)
        return lines;
    auto state = [bits](int bit) { return (bits & bit) ? LineState::On : LineState::Off; };
    lines.cts = state(TIOCM_CTS);
    lines.dsr = state(TIOCM_DSR);
    lines.ring = state(TIOCM_RNG);
    lines.dcd = state(TIOCM_CAR);
    return lines;
}

bool SerialPort::purge() { return m_fd >= 0 && serial::flushBoth(m_fd); }

// Has to get the result straight from the system call, before anything else can change errno.
ssize_t SerialPort::transferred(ssize_t n)
{
    if (n >= 0)
        return n;
    if (errno == EAGAIN || errno == EINTR)
        return 0; // nothing could move now: not an error on a non-blocking port
    fail(SerialError::Io, m_path + ": " + std::strerror(errno));
    return -1;
}

ssize_t SerialPort::read(std::span<std::uint8_t> buffer)
{
    return m_fd < 0 ? -1 : transferred(::read(m_fd, buffer.data(), buffer.size()));
}

ssize_t SerialPort::write(std::span<const std::uint8_t> bytes)
{
    return m_fd < 0 ? -1 : transferred(::write(m_fd, bytes.data(), bytes.size()));
}

bool SerialPort::writeAll(std::span<const std::uint8_t> bytes, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!bytes.empty()) {
        const ssize_t n = write(bytes);
        if (n < 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
        if (bytes.empty())
            break;
        // The deadline is fixed at the start, so partial writes do not extend it: with 1000 ms
        // given and 300 used, the next poll() gets at most 700. One write is tried even with a
        // timeout of 0.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        pollfd pfd{m_fd, POLLOUT, 0};
        if (left <= 0 || ::poll(&pfd, 1, static_cast<int>(left)) <= 0)
            return fail(SerialError::Io, m_path + ": write timed out");
    }
    return true;
}

WaitResult SerialPort::waitForInput(int timeoutMs)
{
    return waitFor({.input = true}, timeoutMs, nullptr);
}

WaitResult SerialPort::waitFor(Readiness wanted, int timeoutMs, Readiness *ready)
{
    if (m_fd < 0)
        return WaitResult::Error;
    const short events = static_cast<short>((wanted.input ? POLLIN : 0) | (wanted.output ? POLLOUT : 0));
    pollfd fds[2] = {{m_fd, events, 0}, {m_interruptFd, POLLIN, 0}};
    const int n = ::poll(fds, 2, timeoutMs);
    // A signal ends the wait early as TimedOut, so that result does not prove that the whole time
    // has passed.
    if (n < 0)
        return errno == EINTR ? WaitResult::TimedOut : WaitResult::Error;
    if (n == 0)
        return WaitResult::TimedOut;
    // An interrupt wins over input that arrived as well; those bytes stay in the device for the
    // next wait. Reading sets the counter back to zero, so several interrupts before it count as
    // one.
    if (fds[1].revents & POLLIN) {
        std::uint64_t v;
        [[maybe_unused]] auto r = ::read(m_interruptFd, &v, sizeof v);
        return WaitResult::Interrupted;
    }
    const Readiness found{(fds[0].revents & POLLIN) != 0, (fds[0].revents & POLLOUT) != 0};
    if (!found.input && !found.output)
        return WaitResult::Error; // hung up or failed
    if (ready)
        *ready = found;
    return WaitResult::Ready;
}

std::optional<std::size_t> SerialPort::outputQueued() const
{
    int queued = 0;
    if (m_fd < 0 || ::ioctl(m_fd, TIOCOUTQ, &queued) != 0)
        return std::nullopt;
    return static_cast<std::size_t>(queued > 0 ? queued : 0);
}

void SerialPort::interruptWait()
{
    // An eventfd takes 8-byte numbers and adds them up. The count stays until a wait reads it, so
    // an interrupt sent before waitFor() ends that next wait at once.
    const std::uint64_t one = 1;
    if (m_interruptFd >= 0)
        [[maybe_unused]] auto r = ::write(m_interruptFd, &one, sizeof one);
}

} // namespace platform
