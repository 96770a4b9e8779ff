/*
 * Asks the kernel for a terminal's output rate; failure gives 0.
 */
#include "termios2_probe.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

unsigned platform::testing::outputRateOf(int fd)
{
    termios2 t{};
    return ::ioctl(fd, TCGETS2, &t) == 0 ? t.c_ospeed : 0;
}
