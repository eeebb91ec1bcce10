// StartLumivolta: starts the main program again (see Launcher.h). No arguments; nothing is awaited.
#include "outside/startlumivolta/Launcher.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return lv::startLumivolta() != 0 ? 0 : 1;
}
