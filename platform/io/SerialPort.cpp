// termios behind the serial port: raw mode, any baud rate (those termios has no name for through
// termios2), parity (mark and space through CMSPAR), exclusive open so two links cannot share one line.
#include "platform/io/SerialPort.h"

#include "platform/LvError.h"
#include "platform/io/CustomBaud.h"
#include "platform/io/NonBlockingIo.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace lv {

namespace {

// One parsed settings text in the terms termios wants. parseSettings fills it, validSettings
// throws the result away and applySettings turns it into port attributes. The defaults equal
// "9600,n,8,1".
struct LineSettings {
    speed_t speed = B9600;
    int customBaud = 0; // a rate termios has no name for: set through termios2
    tcflag_t parity = 0;
    tcflag_t dataBits = CS8;
    bool twoStopBits = false;
};

// Gives B0 for a rate without a constant here, for instance 14400. To termios B0 means "hang up",
// so it serves only as a marker, and parseSettings swaps it out before the rate can reach a port.
speed_t speedOf(int baud)
{
    switch (baud) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return B0;
    }
}

// Takes exactly four fields, blanks around each allowed. On false, `out` may be half filled, so a
// caller must not use it then.
bool parseSettings(const QString& text, LineSettings& out)
{
    const QStringList f = text.split(QLatin1Char(','));
    if (f.size() != 4)
        return false;
    bool ok = false;
    const int baud = f[0].trimmed().toInt(&ok);
    if (!ok || baud <= 0)
        return false;
    out.speed = speedOf(baud);
    // "250000,n,8,1" gives customBaud 250000 with speed B38400, while "9600,n,8,1" gives
    // customBaud 0 with speed B9600.
    out.customBaud = out.speed == B0 ? baud : 0;
    if (out.speed == B0)
        out.speed = B38400; // replaced by the custom rate once the rest is set
    const QString parity = f[1].trimmed().toLower();
    if (parity == QLatin1String("n"))
        out.parity = 0;
    else if (parity == QLatin1String("e"))
        out.parity = PARENB;
    else if (parity == QLatin1String("o"))
        out.parity = PARENB | PARODD;
    else if (parity == QLatin1String("m"))
        out.parity = PARENB | CMSPAR | PARODD;
    else if (parity == QLatin1String("s"))
        out.parity = PARENB | CMSPAR;
    else
        return false;
    // A field that is no number reads as 0 and so ends in the default branch, like any size
    // outside 5 to 8.
    switch (f[2].trimmed().toInt(&ok)) {
    case 5: out.dataBits = CS5; break;
    case 6: out.dataBits = CS6; break;
    case 7: out.dataBits = CS7; break;
    case 8: out.dataBits = CS8; break;
    default: return false;
    }
    if (!ok)
        return false;
    const QString stop = f[3].trimmed();
    if (stop == QLatin1String("1"))
        out.twoStopBits = false;
    else if (stop == QLatin1String("2"))
        out.twoStopBits = true;
    else
        return false;
    return true;
}

} // namespace

SerialPort::~SerialPort()
{
    close();
}

QString SerialPort::devicePath(int number)
{
    // Port 3 is dev/COM3 under the program folder when that exists, else /dev/ttyS2. A symbolic
    // link whose target is gone counts as missing, so it also leads to the ttyS device.
    const QString link = ProgramFolder::file(QStringLiteral("/dev/COM%1").arg(number));
    if (QFileInfo::exists(link))
        return link;
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
}

bool SerialPort::validSettings(const QString& settings)
{
    LineSettings unused;
    return parseSettings(settings, unused);
}

void SerialPort::setPortNumber(int16_t number)
{
    // The number is fixed while a descriptor is held, so path_ and the open device keep matching
    // number_.
    if (isOpen())
        throw LvError(InvalidCall, QStringLiteral("port already open"));
    if (number < 1)
        throw LvError(InvalidCall, QStringLiteral("invalid port number %1").arg(number));
    number_ = number;
}

void SerialPort::setSettings(const QString& settings)
{
    // The check comes before the assignment, so settings_ holds only texts that parse;
    // applySettings relies on this.
    if (!validSettings(settings))
        throw LvError(InvalidCall, QStringLiteral("invalid port settings \"%1\"").arg(settings));
    settings_ = settings;
    if (isOpen())
        applySettings();
}

bool SerialPort::open()
{
    if (isOpen())
        return true;
    path_ = devicePath(number_);
    const QByteArray native = QFile::encodeName(path_);
    // O_NOCTTY keeps the line from becoming the program's controlling terminal, O_NONBLOCK keeps
    // open from waiting for a carrier signal and later reads from waiting for data, and O_CLOEXEC
    // keeps started programs from inheriting the line.
    fd_ = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        log_.report("open", path_, errno);
        return false;
    }
    // Like a COM port, the line belongs to one opener at a time.
    if (ioctl(fd_, TIOCEXCL) != 0)
        log_.report("ioctl", path_ + QStringLiteral(", TIOCEXCL"), errno);
    // A port that refuses its settings is not left half open: fd_ returns to -1, so isOpen is
    // false and a later open starts afresh.
    if (!applySettings()) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    // Bytes that reached the line while nobody listened are not part of any reply to come.
    tcflush(fd_, TCIOFLUSH);
    log_.clear();
    return true;
}

bool SerialPort::applySettings()
{
    LineSettings line;
    // The result needs no check, since settings_ is either the default or a text that setSettings
    // has accepted.
    parseSettings(settings_, line);
    termios tio {};
    // Starting from the current attributes keeps whatever the lines below don't set.
    if (tcgetattr(fd_, &tio) != 0) {
        log_.report("tcgetattr", path_, errno);
        return false;
    }
    // cfmakeraw itself sets 8 data bits and no parity, so it has to run before the line's own bits
    // go in.
    cfmakeraw(&tio);
    // All the bits in question are cleared first because the next line only adds bits.
    // "9600,e,7,2" then adds CS7, PARENB and CSTOPB, with nothing left from an earlier setting.
    tio.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD | line.dataBits | line.parity | (line.twoStopBits ? CSTOPB : 0);
    // With software flow control on, the bytes 0x11 and 0x13 would be taken as start and stop
    // signals instead of data.
    tio.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    // With VMIN and VTIME both 0 a read returns at once, even when nothing has arrived.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, line.speed);
    cfsetospeed(&tio, line.speed);
    if (tcsetattr(fd_, TCSANOW, &tio) != 0) {
        log_.report("tcsetattr", path_, errno);
        return false;
    }
    // This must follow tcsetattr, which has just set the 38400 placeholder and would overwrite a
    // custom rate set earlier.
    if (line.customBaud && !setCustomBaud(fd_, line.customBaud)) {
        log_.report("ioctl", path_ + QStringLiteral(", TCSETS2 %1 baud").arg(line.customBaud), errno);
        return false;
    }
    return true;
}

void SerialPort::close()
{
    if (fd_ < 0)
        return;
    // close() is not retried after EINTR: the descriptor is gone either way on Linux.
    ::close(fd_);
    fd_ = -1;
}

bool SerialPort::write(const QByteArray& bytes)
{
    return fd_ >= 0 && writeAll(fd_, bytes, path_, log_);
}

QByteArray SerialPort::readAvailable()
{
    // The lv:: prefix picks the free function; without it the name would find this method.
    return fd_ >= 0 ? lv::readAvailable(fd_, path_, log_) : QByteArray();
}

} // namespace lv
