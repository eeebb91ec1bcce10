// Process start through QProcess (argument lists only) and the /proc process list.
#include "platform/system/Processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

namespace lv {

namespace {
// Shared by the whole program: while it is set, both start methods hand their requests to it and
// startReal is not reached; empty means real starts.
Processes::Starter g_starter;

qint64 startReal(const ProcessStart& request)
{
    QProcess process;
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    if (!request.workingDirectory.isEmpty())
        process.setWorkingDirectory(request.workingDirectory);
    // Standard input comes from an in-memory file, so secrets handed over this way never touch the disk
    // and the child can read them whenever it likes.
    int memory = -1;
    if (request.standardInput.isEmpty()) {
        // The null device gives the child an immediate end of input, so it doesn't share this
        // program's own standard input.
        process.setStandardInputFile(QProcess::nullDevice());
    } else {
        memory = memfd_create("lumivolta-stdin", MFD_CLOEXEC);
        // A short write counts as a failure too, so no child starts with only part of its input.
        if (memory < 0 || write(memory, request.standardInput.constData(), size_t(request.standardInput.size())) != request.standardInput.size()) {
            qWarning("memfd for %s: %s", qPrintable(request.program), strerror(errno));
            if (memory >= 0)
                close(memory);
            return 0;
        }
        // Opening the file through /proc gives a new file position at the start, whereas `memory`
        // itself stands at the end after the write. The path names this process, so `memory` has
        // to stay open until startDetached returns.
        process.setStandardInputFile(QStringLiteral("/proc/%1/fd/%2").arg(getpid()).arg(memory));
    }
    qint64 pid = 0;
    const bool ok = process.startDetached(&pid);
    if (memory >= 0)
        close(memory);
    if (!ok) {
        qWarning("start(%s): %s", qPrintable(request.program), qPrintable(process.errorString()));
        return 0;
    }
    return pid;
}

QString baseName(QString name)
{
    // Reduces the wanted name to what a Linux executable is called: "bin/Panel.exe" becomes
    // "Panel".
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return QFileInfo(name).fileName();
}
} // namespace

qint64 Processes::start(const ProcessStart& request)
{
    return g_starter ? g_starter(request) : startReal(request);
}

qint64 Processes::start(const QString& program, const QStringList& arguments)
{
    return start(ProcessStart{program, arguments, {}, {}});
}

std::vector<qint64> Processes::findByName(const QString& name)
{
    const QString wanted = baseName(name);
    std::vector<qint64> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        // /proc also holds folders that are not processes, such as "sys"; only names that are
        // numbers are process ids.
        if (!ok)
            continue;
        // The link can't be read for some processes, such as kernel threads or those of other
        // users, and findByName then falls back on the comm name. A process that ends during the
        // scan simply yields an empty name.
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        QString comm;
        QFile commFile(QStringLiteral("/proc/%1/comm").arg(pid));
        if (commFile.open(QIODevice::ReadOnly))
            comm = QString::fromUtf8(commFile.readAll()).trimmed();
        const QString exeName = exe.isEmpty() ? comm : QFileInfo(exe).fileName();
        if (exeName.compare(wanted, Qt::CaseInsensitive) == 0)
            pids.push_back(pid);
    }
    return pids;
}

std::vector<qint64> Processes::findByExecutable(const QString& path)
{
    // The exe links in /proc show resolved paths, so the wanted path has to be resolved as well
    // before the two are compared.
    const QString wanted = QFileInfo(path).canonicalFilePath();
    std::vector<qint64> pids;
    // The canonical path of a missing file is empty. Going on would match each process whose exe
    // link can't be read, since that target is empty too.
    if (wanted.isEmpty())
        return pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (ok && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() == wanted)
            pids.push_back(pid);
    }
    return pids;
}

bool Processes::terminate(qint64 pid)
{
    // Success means only that the signal was sent. The process may still be running when this
    // returns, as it can handle SIGTERM or take time to end.
    if (::kill(pid_t(pid), SIGTERM) != 0) {
        qWarning("kill(%lld): %s", pid, strerror(errno));
        return false;
    }
    return true;
}

// Holds for the whole process, so writes to any broken pipe or socket, not just the output
// streams, report EPIPE to their caller.
void Processes::keepRunningWhenOutputReaderGoes()
{
    ::signal(SIGPIPE, SIG_IGN);
}

void Processes::setStarter(Starter starter)
{
    // Passing nullptr leaves an empty function, which start tests for before choosing startReal.
    g_starter = std::move(starter);
}

} // namespace lv
