// The program Setting: the settings editor. Its one argument is the language index. One copy runs at a
// time: a second start brings the running window forward and ends. The editor closes a running main
// program before it reads the files (so the main program's own shutdown writes cannot come after the
// editor's), and every way out starts the launcher that brings the main program back.
#include "platform/LogLines.h"
#include "platform/gui/DesktopMessages.h"
#include "platform/gui/ScreenPlacement.h"
#include "platform/system/Processes.h"
#include "platform/system/SingleInstance.h"
#include "shared/Edition.h"
#include "settings/sheet/MachineTables.h"
#include "settings/window/Form2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

// How long the editor waits for a running main program to finish its shutdown.
constexpr int kCloseWaitMs = 15000;

// Sends "close" to a running main program and waits until it no longer answers.
void closeMainProgram()
{
    const QString name = lv::programNameForEdition(lv::OEMVersion);
    if (!lv::SingleInstance::isRunning(name))
        return;
    lv::SingleInstance::sendCommand(name, QStringLiteral("close"));
    QElapsedTimer waited;
    waited.start();
    while (lv::SingleInstance::isRunning(name) && waited.elapsed() < kCloseWaitMs)
        QThread::msleep(50);
    if (lv::SingleInstance::isRunning(name))
        qWarning("Setting: %s did not close within %d ms", qPrintable(name), kCloseWaitMs);
}

} // namespace

int main(int argc, char** argv)
{
    lv::LogLines::install();
    lv::Processes::keepRunningWhenOutputReaderGoes();
    QApplication app(argc, argv);
    lv::DesktopMessages::install();
    lv::keepWindowsOnScreen();

    lv::SingleInstance self(QStringLiteral("Setting"));
    if (!self.listen()) {
        lv::SingleInstance::sendCommand(QStringLiteral("Setting"), QStringLiteral("Show"));
        return 0;
    }
    const lv::Integer languageIndex = lv::languageArgument(QApplication::arguments().mid(1));
    closeMainProgram();

    lv::MachineTables tables;
    lv::Form2 form(&tables);
    if (!form.Form_Load(languageIndex)) {
        // Nothing is written, but the main program, closed for the editor, comes back.
        lv::StartLumivolta();
        return 1;
    }
    QObject::connect(&self, &lv::SingleInstance::showRequested, &form, [&form] {
        form.showNormal();
        form.raise();
        form.activateWindow();
    });
    form.show();
    return QApplication::exec();
}
