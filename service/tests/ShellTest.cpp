// The shell against fakes: the tray icon's picture and tip follow the status level, Timer3 retries until a
// notification area takes the icon, the menu's Close and the service stop leave the event loop and then
// run the shutdown, and the switches act on the registry and end the start as their table says.
#include "tests/support/FakeTrayIcon.h"
#include "shared/Language.h"
#include "platform/Messages.h"
#include "service/Main.h"
#include "platform/system/Registry.h"
#include "platform/system/Service.h"
#include "service/Shell.h"
#include "platform/system/SystemVersion.h"
#include "tests/support/TempProgramFolder.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lv {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

class ShellTest : public ::testing::Test {
protected:
    ShellTest()
    {
        // Registry files, autostart entries and the single-instance socket stay in this test's folders.
        qputenv("XDG_CONFIG_HOME", QByteArray(config.path().toUtf8()));
        qputenv("XDG_RUNTIME_DIR", QByteArray(runtime.path().toUtf8()));
        auto& texts = language().LangText;
        texts[272] = QStringLiteral("Fault");
        texts[218] = QStringLiteral("Normal");
        texts[219] = QStringLiteral("Warning");
        texts[426] = QStringLiteral("Open");
        texts[427] = QStringLiteral("Close");
        window.ProgramName = QStringLiteral("Lumivolta");
        shell.setLeaveEventLoops([this] { ++leaves; });
        shell.attach(window);
        Service::setEventWriter([this](int, const QString&, const QString& line) { events << line; });
    }
    ~ShellTest() override
    {
        Service::setEventWriter(nullptr);
        SystemVersion::fakeWindows9x(false);
        Messages::setStopping(false);
    }

    QTemporaryDir config;
    QTemporaryDir runtime;
    test::TempProgramFolder folder;
    FakeTrayIcon icon;
    Shell shell{&icon};
    Main window{&shell};
    QStringList events;
    int leaves = 0;
};

TEST_F(ShellTest, TheStatusLevelPicksPictureAndTip)
{
    struct Case {
        Integer level;
        QString picture;
        QString tip;
    };
    const Case cases[] = {{0, "Ico0.ico", "Lumivolta(Fault)"},
                          {1, "Ico1.ico", "Lumivolta(Normal)"},
                          {2, "Ico2.ico", "Lumivolta(Warning)"},
                          {3, "Ico3.ico", "Lumivolta()"},
                          {-1, "Ico-1.ico", "Lumivolta()"}};
    window.events.setStatusLevel(1);
    window.tray.Timer3Tick();
    ASSERT_EQ(window.tray.TrayIconId, 1);
    for (const Case& c : cases) {
        window.tray.SetTrayStatus(c.level);
        EXPECT_THAT(icon.picture.toStdString(), EndsWith("/Image/" + c.picture.toStdString())) << c.level;
        EXPECT_EQ(icon.tip, c.tip) << c.level;
    }
    EXPECT_EQ(icon.openCaption, "Open");
    EXPECT_EQ(icon.closeCaption, "Close");
}

TEST_F(ShellTest, Timer3AddsTheIconOnceANotificationAreaIsThereAndThenStops)
{
    window.events.setStatusLevel(1);
    window.tray.Timer3.setEnabled(true);
    icon.setHostAvailable(false);
    window.tray.Timer3Tick();
    EXPECT_EQ(window.tray.TrayIconId, 0);
    EXPECT_EQ(icon.adds, 0);

    // A change before the icon exists only changes the picture; the first icon shows the current level.
    window.tray.SetTrayStatus(2);
    window.events.setStatusLevel(2);
    EXPECT_EQ(icon.changes, 0);
    icon.setHostAvailable(true);
    window.tray.Timer3Tick();
    EXPECT_EQ(window.tray.TrayIconId, 1);
    EXPECT_EQ(icon.tip, "Lumivolta(Warning)");
    EXPECT_TRUE(window.tray.Timer3.enabled());

    window.tray.Timer3Tick();
    EXPECT_FALSE(window.tray.Timer3.enabled());
    EXPECT_EQ(window.tray.Timer3.interval(), 0);
    EXPECT_EQ(icon.adds, 1);
}

TEST_F(ShellTest, TheMenusCloseLeavesTheLoopAndThenShutsDown)
{
    window.tray.Timer3Tick();
    window.poll.Timer1.setInterval(500);
    window.poll.Timer1.setEnabled(true);
    icon.chooseClose();
    // Nothing is taken down while handlers may still wait on a box: boxes now answer as cancelled.
    EXPECT_EQ(leaves, 1);
    EXPECT_TRUE(shell.stopRequested());
    EXPECT_TRUE(Messages::stopping());
    EXPECT_FALSE(window.ExitLumivolta);
    EXPECT_EQ(Messages::show(QStringLiteral("Start the settings editor?"), {}, MessageButtons::OkCancel), MessageAnswer::Cancel);

    EXPECT_EQ(shell.run(), 0);
    EXPECT_TRUE(window.ExitLumivolta);
    EXPECT_FALSE(window.poll.Timer1.enabled());
    EXPECT_EQ(icon.removals, 1);
    EXPECT_EQ(window.tray.TrayIconId, 0);
}

TEST_F(ShellTest, AFurtherStopDoesNoHarm)
{
    shell.serviceStop();
    shell.serviceStop();
    EXPECT_EQ(leaves, 2);
    shell.run();
    EXPECT_TRUE(window.ExitLumivolta);
    // The stop that systemd sends after our own "net stop" comes during the shutdown.
    shell.serviceStop();
    EXPECT_EQ(leaves, 2);
}

TEST_F(ShellTest, PauseAndContinueOnlyWriteTheirEntries)
{
    shell.servicePause();
    shell.serviceContinue();
    EXPECT_EQ(events, QStringList({"[type 1, event 109] Service Paused", "[type 4, event 110] Service Continued"}));
    EXPECT_FALSE(window.ExitLumivolta);
    EXPECT_EQ(leaves, 0);
}

QString runValue()
{
    const auto value = Registry::queryValue(RegistryRoot::CurrentUser, Registry::runKey(), QStringLiteral("Lumivolta"));
    return value ? QString::fromUtf8(value->data) : QString();
}

TEST_F(ShellTest, InstallOnTheNtFamilyWritesTheRunValueAndEndsWhenAllowed)
{
    EXPECT_FALSE(shell.ProcessCommandLine(QStringLiteral("\\install"), false));
    EXPECT_FALSE(window.ExitLumivolta);
    EXPECT_THAT(runValue().toStdString(), EndsWith(".exe\" \\M"));
    EXPECT_TRUE(QFile::exists(config.filePath(QStringLiteral("autostart/Lumivolta.desktop"))));

    EXPECT_TRUE(shell.ProcessCommandLine(QStringLiteral("\\install"), true));
    EXPECT_TRUE(window.ExitLumivolta);
    // The start ends through start-up's return, not through the event loop.
    EXPECT_EQ(leaves, 0);
}

TEST_F(ShellTest, InstallOnWindows9xWritesBothValuesAndGoesOn)
{
    SystemVersion::fakeWindows9x(true);
    EXPECT_FALSE(shell.ProcessCommandLine(QStringLiteral("\\install"), true));
    EXPECT_FALSE(runValue().isEmpty());
    const auto services = Registry::queryValue(RegistryRoot::CurrentUser,
        QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\RunServices"), QStringLiteral("Lumivolta"));
    ASSERT_TRUE(services);
    EXPECT_EQ(QString::fromUtf8(services->data), runValue().chopped(3));
}

TEST_F(ShellTest, SwitchesEndTheStartAsTheirTableSays)
{
    struct Case {
        const char* commandLine;
        bool ends;
    };
    // No other copy runs here: "\start" and "\M" go on, "\close" and "\uninstall" end.
    const Case cases[] = {{"\\start", false}, {"\\M", false}, {"\\close", true}, {"\\uninstall", true},
                          {"\\UNINSTALL", false}, {"", false}, {"\\Debug \\show", false}};
    for (const Case& c : cases) {
        Shell other(nullptr);
        Main copy(&other);
        copy.ProgramName = QStringLiteral("LumivoltaSwitchTest");
        other.attach(copy);
        EXPECT_EQ(other.ProcessCommandLine(QString::fromLatin1(c.commandLine), true), c.ends) << c.commandLine;
        EXPECT_EQ(copy.ExitLumivolta, c.ends) << c.commandLine;
    }
    EXPECT_TRUE(runValue().isEmpty());
}

} // namespace
} // namespace lv
