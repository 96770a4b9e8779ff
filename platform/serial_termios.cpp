/*
 * Reads and changes the line settings of an open terminal through the kernel's termios2 calls,
 * which carry the speed as a plain number and so allow rates without a B constant. Each change
 * reads the current state, alters the flags it is about and writes the whole back, so other
 * settings are kept. <asm/termbits.h> defines the same names as <termios.h>, and the two cannot be
 * included together.
 */
#include "platform/serial_termios.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace platform::serial {

namespace {

bool get(int fd, termios2 &t) { return ::ioctl(fd, TCGETS2, &t) == 0; }

tcflag_t sizeFlag(int dataBits)
{
    switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

// The kernel's code for a standard rate, so that tcgetattr() users see it as such;
// BOTHER (the arbitrary-rate code) for every other rate.
tcflag_t rateCode(std::uint32_t rate)
{
    static const struct {
        std::uint32_t rate;
        tcflag_t code;
    } table[] = {{50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
                 {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
                 {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
                 {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
                 {576000, B576000}, {921600, B921600}, {1000000, B1000000}};
    for (const auto &entry : table)
        if (entry.rate == rate)
            return entry.code;
    return BOTHER;
}

} // namespace

bool isTerminal(int fd)
{
    termios2 t{};
    return get(fd, t);
}

bool makeRaw(int fd)
{
    termios2 t{};
    if (!get(fd, t))
        return false;
    // Every byte as it is: a CR must stay a CR for the frame and line parsers.
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                                        IXANY | INPCK | IUCLC | IMAXBEL);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // Without HUPCL, closing the port does not drop the modem lines; CLOCAL, set below, makes the
    // port work without a carrier signal.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | HUPCL);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    // With both at zero read() returns at once with what is there, and with 0 bytes when nothing
    // is.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    return ::ioctl(fd, TCSETS2, &t) == 0;
}

bool applyLineSettings(int fd, const LineSettings &s)
{
    if (s.baudRate == 0 || s.baudRate > 4000000 || s.dataBits < 5 || s.dataBits > 8)
        return false;
    termios2 t{};
    if (!get(fd, t))
        return false;
    // CBAUD and CSIZE are fields of several bits, so they must be cleared before new codes are
    // or-ed in. An input rate field of zero makes the input follow the output rate.
    t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT) | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    // 14400 is not in the table, so it gets BOTHER and the kernel takes the number from c_ospeed.
    t.c_cflag |= rateCode(s.baudRate) | sizeFlag(s.dataBits);
    t.c_ispeed = s.baudRate;
    t.c_ospeed = s.baudRate;
    switch (s.parity) {
    case Parity::None: break;
    case Parity::Odd: t.c_cflag |= PARENB | PARODD; break;
    case Parity::Even: t.c_cflag |= PARENB; break;
    case Parity::Mark: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case Parity::Space: t.c_cflag |= PARENB | CMSPAR; break;
    }
    if (s.stopBits == StopBits::Two)
        t.c_cflag |= CSTOPB;
    if (::ioctl(fd, TCSETS2, &t) != 0)
        return false;
    // A driver may round the rate; one it cannot come near to is refused.
    termios2 back{};
    if (!get(fd, back))
        return false;
    // For 9600 the accepted range is 9312 to 9888; 64 bits keep the products from overflowing. A
    // false from here comes after the device has taken the settings, so the caller has to restore
    // the old ones.
    const std::uint64_t got = back.c_ospeed, want = s.baudRate;
    return got * 100 >= want * 97 && got * 100 <= want * 103;
}

std::optional<LineSettings> readLineSettings(int fd)
{
    termios2 t{};
    if (!get(fd, t))
        return std::nullopt;
    LineSettings s;
    s.baudRate = t.c_ospeed;
    switch (t.c_cflag & CSIZE) {
    case CS5: s.dataBits = 5; break;
    case CS6: s.dataBits = 6; break;
    case CS7: s.dataBits = 7; break;
    default: s.dataBits = 8; break;
    }
    if (t.c_cflag & PARENB) {
        // CMSPAR makes the parity bit a constant, and PARODD then tells mark (set) from space
        // (clear).
        const bool odd = t.c_cflag & PARODD;
        if (t.c_cflag & CMSPAR)
            s.parity = odd ? Parity::Mark : Parity::Space;
        else
            s.parity = odd ? Parity::Odd : Parity::Even;
    }
    s.stopBits = (t.c_cflag & CSTOPB) ? StopBits::Two : StopBits::One;
    return s;
}

bool flushBoth(int fd) { return ::ioctl(fd, TCFLSH, TCIOFLUSH) == 0; }

} // namespace platform::serial
