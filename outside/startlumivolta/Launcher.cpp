// The launcher's one decision: the systemd unit or the program itself.
#include "outside/startlumivolta/Launcher.h"

#include "platform/ProgramFolder.h"
#include "platform/system/Processes.h"

#include <QProcess>

namespace lv {

bool unitInstalled()
{
    QProcess systemctl;
    systemctl.start(QStringLiteral("systemctl"), {QStringLiteral("is-enabled"), QStringLiteral("--quiet"), lumivoltaUnit()});
    if (!systemctl.waitForFinished(5000)) {
        systemctl.kill();
        systemctl.waitForFinished(1000);
        return false;
    }
    return systemctl.exitStatus() == QProcess::NormalExit && systemctl.exitCode() == 0;
}

qint64 startLumivolta()
{
    if (unitInstalled())
        return Processes::start(QStringLiteral("systemctl"), {QStringLiteral("start"), lumivoltaUnit()});
    return Processes::start(ProgramFolder::file(QStringLiteral("\\Lumivolta")));
}

} // namespace lv
