// Reading and writing a non-blocking descriptor without ever waiting, shared by the serial port and the
// pseudo-terminal. Failures are logged once through the caller's FailureLog, naming `path`.
#pragma once

#include "platform/FailureLog.h"

#include <QByteArray>
#include <QString>

namespace lv {

// Everything that can be read now; empty when nothing waits or the read fails.
QByteArray readAvailable(int fd, const QString& path, FailureLog& log);
// Writes all bytes; false when the descriptor refuses some of them (a full buffer counts as a failure).
bool writeAll(int fd, const QByteArray& bytes, const QString& path, FailureLog& log);

} // namespace lv
