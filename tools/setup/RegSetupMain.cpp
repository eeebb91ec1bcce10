// RegSetup: started once by the main program on its first run after installation; points the suite's
// uninstall entry to Uninstall in the program folder and ends. It shows nothing.
#include "platform/LogLines.h"
#include "platform/ProgramFolder.h"
#include "tools/setup/UninstallEntry.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    lv::LogLines::install();
    QCoreApplication app(argc, argv);
    lv::RunRegSetup(lv::ProgramFolder::path());
    return 0;
}
