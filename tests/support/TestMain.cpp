// GoogleTest entry for every test executable: a Qt application object (widgets when the executable links
// them), scripted message boxes, a home and runtime folder of its own, and a clean program folder per test
// through TempProgramFolder.
#include <gtest/gtest.h>

#include "platform/Messages.h"
#include "tests/support/PrivateHome.h"

#include <QDir>
#include <QTemporaryDir>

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
    // The test and every program it starts keep their settings, caches and sockets in a folder gone with
    // the test: a run leaves nothing in the home of whoever runs it, nor meets what another run left there.
    const QTemporaryDir home;
    const QProcessEnvironment own = lv::test::privateHome(home.path());
    for (const QString& name : own.keys())
        qputenv(name.toLatin1().constData(), own.value(name).toUtf8());
    const QString runtime = home.filePath(QStringLiteral(".runtime"));
    QDir().mkdir(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    TestApplication app(argc, argv);
    lv::Messages::setMode(lv::Messages::Mode::Scripted);
    return RUN_ALL_TESTS();
}
