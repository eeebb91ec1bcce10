// termios2 and BOTHER through the kernel's own definitions.
#include "platform/io/CustomBaud.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace lv {

bool setCustomBaud(int fd, int baud)
{
    termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return false;
    // Both speed fields, output and (shifted by IBSHIFT) input, are cleared first, because a
    // leftover rate code would mix with BOTHER. BOTHER makes the kernel take the numbers in
    // c_ispeed and c_ospeed.
    tio.c_cflag &= ~tcflag_t(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = speed_t(baud);
    tio.c_ospeed = speed_t(baud);
    return ioctl(fd, TCSETS2, &tio) == 0;
}

int lineOutputRate(int fd)
{
    termios2 tio {};
    return ioctl(fd, TCGETS2, &tio) == 0 ? int(tio.c_ospeed) : -1;
}

} // namespace lv
