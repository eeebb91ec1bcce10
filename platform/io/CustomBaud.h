// Any baud rate on a Linux serial line: termios names only a fixed list of rates; termios2 with BOTHER
// takes the number itself (14400, 28800, 56000, 128000, 256000, ...). Kept apart from <termios.h>, whose
// definitions clash with the kernel's.
#pragma once

namespace lv {

// Sets input and output rate of the open line `fd` to `baud`; false (errno set) when the driver refuses.
bool setCustomBaud(int fd, int baud);
// The output rate of the line `fd` in baud, as the kernel holds it; -1 when it cannot be read.
int lineOutputRate(int fd);

} // namespace lv
