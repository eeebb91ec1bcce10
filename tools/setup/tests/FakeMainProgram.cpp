// A stand-in of the main program for the uninstaller's tests, copied into a test's program folder under
// the main program's name. Without arguments it answers for "Lumivolta" and ends on "close" (or ignores
// it when LV_FAKE_IGNORE_CLOSE is set); "\close" sends "close" to the copy that answers; "\uninstall" ends.
#include "platform/system/SingleInstance.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const QString name = QStringLiteral("Lumivolta");
    if (arguments == QStringList{QStringLiteral("\\close")}) {
        lv::SingleInstance::sendCommand(name, QStringLiteral("close"));
        return 0;
    }
    if (!arguments.isEmpty())
        return 0;
    lv::SingleInstance instance(name);
    if (!instance.listen())
        return 2;
    QObject::connect(&instance, &lv::SingleInstance::closeRequested, &app, [] {
        if (qEnvironmentVariableIsEmpty("LV_FAKE_IGNORE_CLOSE"))
            QCoreApplication::quit();
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
