/*
 * Checks the Qt tray icon without a real notification area: adding is refused, the menu still
 * works through its actions, and the status pictures are read from the program folder.
 */
#include "platform/gui/SystemTrayIcon.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace lv;

TEST(SystemTrayIcon, WithoutANotificationAreaNothingIsAddedAndTheCallerTriesAgain)
{
    // The offscreen platform of the tests has no notification area.
    SystemTrayIcon tray;
    EXPECT_FALSE(tray.hostAvailable());
    EXPECT_FALSE(tray.add(QStringLiteral("/nowhere/Image/Ico1.ico"), QStringLiteral("Lumivolta(Alarm)")));
    EXPECT_FALSE(tray.isShown());
}

TEST(SystemTrayIcon, TheMenuHoldsOpenAndCloseWithTheirCaptions)
{
    SystemTrayIcon tray;
    tray.setMenuCaptions(QStringLiteral("Open"), QStringLiteral("Close"));
    const QList<QAction*> items = tray.menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Open"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Close"));

    int opens = 0, closes = 0;
    QObject::connect(&tray, &TrayIcon::openChosen, [&] { ++opens; });
    QObject::connect(&tray, &TrayIcon::closeChosen, [&] { ++closes; });
    // Close is triggered first, so the zero count for Open shows that each item raises only its
    // own signal.
    items[1]->trigger();
    EXPECT_EQ(opens, 0);
    EXPECT_EQ(closes, 1);
    items[0]->trigger();
    EXPECT_EQ(opens, 1);
}

TEST(SystemTrayIcon, TheStatusPicturesOfTheProgramFolderLoad)
{
    for (int level = 0; level <= 2; ++level) {
        const QPixmap picture(QStringLiteral(LV_PROGRAM_DIR "/Image/Ico%1.ico").arg(level));
        // A picture that cannot be loaded has size 0 by 0, so this also catches a missing or
        // unreadable file.
        EXPECT_EQ(picture.size(), QSize(64, 64)) << level;
    }
}
