// GoogleTest entry for every test executable: a Qt application object (widgets when the executable links
// them), scripted message boxes, and a clean program folder per test through TempProgramFolder.
#include <gtest/gtest.h>

#include "platform/Messages.h"

#ifdef LV_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Offscreen also when CTest lists the tests, which happens without the test's environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    lv::Messages::setMode(lv::Messages::Mode::Scripted);
    return RUN_ALL_TESTS();
}
