/*
 * Sets up the pseudo-terminal pair and offers helpers for any serial descriptor: reading its rate,
 * working out wire time and writing in full. open has to succeed before linkAt, which links to the
 * slave path that open stores. Both leave their reason for failing in m_error.
 */
#include "sim/line/pty_line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace sim::line {

LineRate lineRateOf(int fd)
{
    LineRate state;
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        return state;
    static const std::pair<speed_t, long> kRates[] = {{B9600, 9600}, {B19200, 19200}, {B38400, 38400},
                                                      {B57600, 57600}, {B115200, 115200}, {B4800, 4800}};
    // On Linux the B constants are codes and not rates, so the table turns the code into baud.
    const speed_t speed = ::cfgetospeed(&tio);
    state.baud = static_cast<long>(speed);
    for (auto [code, rate] : kRates)
        if (code == speed)
            state.baud = rate;
#ifdef BOTHER
    if ((tio.c_cflag & CBAUD) == BOTHER)
        state.baud = static_cast<long>(speed);
#endif
    state.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
    return state;
}

long lineMs(std::size_t bytes, const LineRate &line)
{
    // Avoids a division by zero when the rate is unknown. 96 bytes at 9600 baud take 100 ms with
    // one stop bit and 110 ms with two; fractions of a millisecond are cut off.
    const long baud = line.baud > 0 ? line.baud : 9600;
    return static_cast<long>(bytes * static_cast<std::size_t>(9 + line.stopBits) * 1000 / static_cast<std::size_t>(baud));
}

bool writeAllTo(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            // Waits for room instead of spinning. The result is not needed, since the loop tries
            // the write again either way.
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            return false;
        }
    }
    return true;
}

bool PtyLine::linkAt(const std::string &path)
{
    struct stat st;
    // lstat looks at the link itself, not its target. Anything other than a symbolic link is left
    // alone, and symlink then fails because the path exists.
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        ::unlink(path.c_str());
    if (::symlink(m_slavePath.c_str(), path.c_str()) != 0) {
        m_error = "cannot link " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

PtyLine::~PtyLine()
{
    if (m_slaveHold >= 0)
        ::close(m_slaveHold);
    if (m_master >= 0)
        ::close(m_master);
}

bool PtyLine::open()
{
    // Non-blocking, so a full or empty line cannot stall the thread that serves the master.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        m_error = std::string("no pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    // ptsname_r fills this local buffer, where ptsname would use a static one shared between
    // threads.
    char name[128];
    if (::ptsname_r(m_master, name, sizeof name) != 0) {
        m_error = std::string("ptsname: ") + std::strerror(errno);
        return false;
    }
    m_slavePath = name;
    m_slaveHold = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slaveHold < 0) {
        m_error = std::string("cannot open ") + name + ": " + std::strerror(errno);
        return false;
    }
    // Raw from the start: a CR must stay a CR and nothing may be echoed back.
    termios tio{};
    if (::tcgetattr(m_slaveHold, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(m_slaveHold, TCSANOW, &tio);
    }
    return true;
}

} // namespace sim::line
