// Uninstall: closes the running main program, removes its autostart values and service entries and hands
// over to the setup toolkit's uninstaller with its own arguments. Exit status 0 when the uninstaller was
// started, 1 when the suite stays installed.
#include "platform/LogLines.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/DesktopMessages.h"
#include "platform/gui/ScreenPlacement.h"
#include "shared/Edition.h"
#include "tools/setup/Uninstaller.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv)
{
    lv::LogLines::install();
    // Its messages want a desktop; without one they go to the log.
    std::unique_ptr<QCoreApplication> app;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        app = std::make_unique<QApplication>(argc, argv);
        lv::DesktopMessages::install();
        lv::keepWindowsOnScreen();
    }
    lv::UninstallOptions options;
    options.programFolder = lv::ProgramFolder::path();
    options.edition = lv::OEMVersion;
    return lv::Uninstaller::run(QCoreApplication::arguments().mid(1), options);
}
