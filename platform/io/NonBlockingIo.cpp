// read/write loops that stop at EAGAIN instead of waiting.
#include "platform/io/NonBlockingIo.h"

#include <cerrno>
#include <unistd.h>

namespace lv {

QByteArray readAvailable(int fd, const QString& path, FailureLog& log)
{
    QByteArray data;
    char chunk[512];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) {
            data.append(chunk, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN and end of file both end the loop without a log line. After a real error the
        // bytes gathered before it are still returned.
        if (n < 0 && errno != EAGAIN)
            log.report("read", path, errno);
        return data;
    }
}

bool writeAll(int fd, const QByteArray& bytes, const QString& path, FailureLog& log)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN ends here too. Bytes written in earlier rounds have already gone out, so a caller
        // that repeats the whole array after false sends them twice.
        if (n < 0) {
            log.report("write", path, errno);
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace lv
