// The launcher's one decision: the systemd unit or the program itself.
#include "outside/startlumivolta/Launcher.h"

#include "platform/ProgramFolder.h"
#include "platform/system/Processes.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <optional>

namespace lv {

namespace {

// systemctl's standard output for `arguments`; nothing when it fails or cannot be asked.
std::optional<QString> systemctl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("systemctl"), arguments);
    // The wait also returns false when systemctl cannot be started, so a missing program and one
    // that hangs past five seconds both end here as no answer.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

bool unitInstalled()
{
    // The test is whether there is an answer, not what it says: with --quiet a successful query
    // yields an empty string, which still counts as yes.
    if (!systemctl({QStringLiteral("is-enabled"), QStringLiteral("--quiet"), lumivoltaUnit()}))
        return false;
    // ExecStart reads "{ path=/opt/lumivolta/Lumivolta ; argv[]=... }".
    const auto execStart = systemctl({QStringLiteral("show"), QStringLiteral("--property=ExecStart"), QStringLiteral("--value"), lumivoltaUnit()});
    // A failed query becomes an empty text, which cannot match.
    const QRegularExpressionMatch path = QRegularExpression(QStringLiteral("path=([^ ;]+)")).match(execStart.value_or(QString()));
    if (!path.hasMatch())
        return false;
    const QString ours = QFileInfo(ProgramFolder::file(QStringLiteral("\\Lumivolta"))).canonicalFilePath();
    // Canonical paths make a symbolic link and its target compare equal. A missing file has an
    // empty canonical path, so without the first test two missing programs would pass as the same
    // one.
    return !ours.isEmpty() && QFileInfo(path.captured(1)).canonicalFilePath() == ours;
}

qint64 startLumivolta()
{
    if (unitInstalled())
        return Processes::start(QStringLiteral("systemctl"), {QStringLiteral("start"), lumivoltaUnit()});
    return Processes::start(ProgramFolder::file(QStringLiteral("\\Lumivolta")));
}

} // namespace lv
