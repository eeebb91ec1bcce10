// posix_openpt and friends; the slave is put in raw mode once, here, before any port opens it.
#include "platform/io/PseudoTerminal.h"

#include "platform/io/NonBlockingIo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace lv {

PseudoTerminal::~PseudoTerminal()
{
    // The link is removed only while it still points to this terminal, since another one may have
    // taken over the same path through linkAs.
    if (!link_.isEmpty() && QFileInfo(link_).symLinkTarget() == slavePath_)
        QFile::remove(link_);
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

bool PseudoTerminal::open()
{
    if (master_ >= 0)
        return true;
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master < 0) {
        log_.report("posix_openpt", QStringLiteral("/dev/ptmx"), errno);
        return false;
    }
    char name[128] = {};
    // The slave cannot be opened until the master has been granted and unlocked, so this comes
    // before the open below.
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
        log_.report("unlockpt", QStringLiteral("/dev/ptmx"), errno);
        ::close(master);
        return false;
    }
    // Kept open for the object's lifetime: on Linux, reading the master fails with EIO once the
    // last slave descriptor is closed.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave < 0) {
        log_.report("open", QString::fromLocal8Bit(name), errno);
        ::close(master);
        return false;
    }
    termios tio {};
    if (tcgetattr(slave, &tio) == 0) {
        // Without raw mode the terminal would echo written bytes back to the master, hold input
        // until a line ends and translate line ends.
        cfmakeraw(&tio);
        tcsetattr(slave, TCSANOW, &tio);
    }
    // The members are set only after every step that can fail, so a failed open leaves the object
    // closed and can be tried again.
    master_ = master;
    slave_ = slave;
    slavePath_ = QString::fromLocal8Bit(name);
    return true;
}

bool PseudoTerminal::linkAs(const QString& path)
{
    if (master_ < 0)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    // symlink refuses an existing name, so a link left from an earlier run has to go first; a
    // missing one is fine.
    if (::unlink(native.constData()) != 0 && errno != ENOENT) {
        log_.report("unlink", path, errno);
        return false;
    }
    if (::symlink(QFile::encodeName(slavePath_).constData(), native.constData()) != 0) {
        log_.report("symlink", path, errno);
        return false;
    }
    link_ = path;
    return true;
}

bool PseudoTerminal::write(const QByteArray& bytes)
{
    return master_ >= 0 && writeAll(master_, bytes, slavePath_, log_);
}

QByteArray PseudoTerminal::readAvailable()
{
    // The lv:: is needed because the member of the same name hides the free function.
    return master_ >= 0 ? lv::readAvailable(master_, slavePath_, log_) : QByteArray();
}

} // namespace lv
