/*
 * Tests the rules of the tray icon's common part through a fake that counts the calls reaching it.
 * An icon moves between hidden and shown: add needs a notification area, while modify and remove
 * act only on a shown icon. The fake's counters, picture and tip show what got through.
 */
#include "tests/support/FakeTrayIcon.h"

#include <gtest/gtest.h>

using namespace lv;

TEST(TrayIcon, AddingWaitsForANotificationAreaAndHappensOnce)
{
    FakeTrayIcon tray;
    tray.setHostAvailable(false);
    EXPECT_FALSE(tray.add(QStringLiteral("/p/Image/Ico1.ico"), QStringLiteral("Lumivolta(Alarm)")));
    EXPECT_FALSE(tray.isShown());
    EXPECT_EQ(tray.adds, 0);

    tray.setHostAvailable(true);
    EXPECT_TRUE(tray.add(QStringLiteral("/p/Image/Ico1.ico"), QStringLiteral("Lumivolta(Alarm)")));
    // Adding a shown icon reports success but changes nothing, so a caller may repeat add until it
    // succeeds.
    EXPECT_TRUE(tray.add(QStringLiteral("/p/Image/Ico2.ico"), QStringLiteral("again")));
    EXPECT_EQ(tray.adds, 1);
    EXPECT_EQ(tray.picture, QStringLiteral("/p/Image/Ico1.ico"));
}

TEST(TrayIcon, ChangesAndRemovalTouchOnlyAShownIcon)
{
    FakeTrayIcon tray;
    tray.modify(QStringLiteral("Ico2.ico"), QStringLiteral("x"));
    tray.remove();
    // Neither call has reached the fake, since no icon was shown yet.
    EXPECT_EQ(tray.changes + tray.removals, 0);

    ASSERT_TRUE(tray.add(QStringLiteral("Ico1.ico"), QStringLiteral("a")));
    tray.modify(QStringLiteral("Ico2.ico"), QStringLiteral("b"));
    EXPECT_EQ(tray.picture, QStringLiteral("Ico2.ico"));
    EXPECT_EQ(tray.tip, QStringLiteral("b"));
    tray.remove();
    tray.remove();
    EXPECT_EQ(tray.removals, 1);
    EXPECT_FALSE(tray.isShown());
    EXPECT_TRUE(tray.add(QStringLiteral("Ico0.ico"), QStringLiteral("c"))); // shown again after removal
}

TEST(TrayIcon, TheTipIsCutToWhatTheNotificationAreaKept)
{
    const QString exact(63, QLatin1Char('a'));
    FakeTrayIcon tray;
    // The text has 66 characters; the last three are cut.
    ASSERT_TRUE(tray.add(QStringLiteral("i"), exact + QStringLiteral("bcd")));
    EXPECT_EQ(tray.tip, exact);
    tray.modify(QStringLiteral("i"), exact);
    EXPECT_EQ(tray.tip, exact);
    // A character outside the basic plane is not cut in half.
    const QString wide = QString(62, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x8C\x9E");
    // The sun sign takes two UTF-16 units, making 64 in all. Cutting at 63 would keep half of it,
    // so the whole sign goes and 62 remain.
    EXPECT_EQ(TrayIcon::fitTip(wide), QString(62, QLatin1Char('a')));
}

TEST(TrayIcon, TheFakePlaysTheUser)
{
    FakeTrayIcon tray;
    int doubleClicks = 0, opens = 0, closes = 0;
    QObject::connect(&tray, &TrayIcon::doubleClicked, [&] { ++doubleClicks; });
    QObject::connect(&tray, &TrayIcon::openChosen, [&] { ++opens; });
    QObject::connect(&tray, &TrayIcon::closeChosen, [&] { ++closes; });
    tray.doubleClick();
    tray.chooseOpen();
    tray.chooseClose();
    EXPECT_EQ(doubleClicks + opens + closes, 3);
    tray.setMenuCaptions(QStringLiteral("Open"), QStringLiteral("Close"));
    EXPECT_EQ(tray.closeCaption, QStringLiteral("Close"));
}
