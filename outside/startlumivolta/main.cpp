// StartLumivolta: starts the main program again (see Launcher.h). No arguments; nothing is awaited.
#include "platform/LogLines.h"
#include "outside/startlumivolta/Launcher.h"

#include "platform/system/Processes.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    lv::LogLines::install();
    lv::Processes::keepRunningWhenOutputReaderGoes();
    QCoreApplication app(argc, argv);
    return lv::startLumivolta() != 0 ? 0 : 1;
}
