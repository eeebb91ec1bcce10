// A schedule entry fires in the real program: the operator adds a one-time entry for the next minute through
// the schedule window (built here in the test's process over the real store and the program folder's
// Event.mdb, as the main program builds it), then Lumivolta starts on that folder against a simulated hybrid
// inverter; its schedule timer takes the entry into today's list and at the entry's minute the hybrid's UPS
// part receives the command frame, which the simulator logs.
#include "tests/e2e/E2eProcess.h"
#include "tests/support/TempProgramFolder.h"

#include "platform/Clock.h"
#include "platform/Messages.h"
#include "schedule/ScheduleStore.h"
#include "schedule/ScheduleWindow.h"
#include "shared/gallery/LanguageTable.h"
#include "shared/Language.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using lv::test::Program;

TEST(ScheduleFiring, EntryAddedInTheWindowSendsTheCommandToTheHybridAtItsMinute)
{
    // The entry's minute: the one 55 seconds from now. The program's schedule timer ticks every 30 seconds,
    // the first time 30 seconds after its start; with a start up to 25 seconds from now one of its first
    // two ticks falls in that minute whatever the second is now: the test waits for one or two ticks, not
    // for the next minute to begin.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime at = now.addSecs(55);
    if (at.date() != now.date())
        GTEST_SKIP() << "too close to midnight: the entry would belong to tomorrow";
    const QString hhmm = at.toString(QStringLiteral("HH:mm"));

    lv::test::TempProgramFolder home;
    const QDir built = QFileInfo(QStringLiteral(LUMIVOLTA_PATH)).dir();
    QDir().mkpath(home.file(QStringLiteral("database")));
    ASSERT_TRUE(QFile::copy(built.filePath(QStringLiteral("database/Event.mdb")), home.file(QStringLiteral("database/Event.mdb"))));
    QFile::setPermissions(home.file(QStringLiteral("database/Event.mdb")), QFile::ReadOwner | QFile::WriteOwner);

    const quint16 port = lv::test::freeLowPort();
    ASSERT_NE(port, 0);
    Program sim(QStringLiteral(PLANTSIM_PATH),
                {QStringLiteral("--folder"), home.path(), QStringLiteral("--start"), QStringLiteral("2024-06-21 12:00"),
                 QStringLiteral("--speed"), QStringLiteral("0"), QStringLiteral("--log"), QStringLiteral("tcp"),
                 QString::number(port), QStringLiteral("hybrid"), QStringLiteral("4"), QStringLiteral("ups=33")},
                home.path());
    ASSERT_TRUE(sim.waitForOutput(QStringLiteral("plantsim: ready"), 10000)) << qPrintable(sim.report());
    const QStringList config = {"150", "5", "1", "00000&4&F&1&1&0,RJ45&Hybrid&Roof&0,25&0.638&33",
                                "0", "0", "1", QStringLiteral("%1&127.0.0.1").arg(port), ""};
    home.write(QStringLiteral("Config.qcf"), config.join(QStringLiteral("\r\n")).toUtf8());

    // The operator's steps in the window: today is selected as it opens; New, the time typed, once, OK.
    const lv::LangTextArray english = lv::languageTableTexts(QStringLiteral(LV_LANGUAGE_TABLE), 0);
    lv::language().ScheduleWords = lv::scheduleWordsFrom(english);
    lv::Messages::clearShown();
    {
        lv::ScheduleStore store(QStringLiteral("Lumivolta"));
        lv::ScheduleWindow window(store);
        window.show();
        ASSERT_EQ(window.editor().SelectDate, now.date());
        QTest::mouseClick(window.Command3, Qt::LeftButton);
        QTest::mouseClick(window.Text1, Qt::LeftButton, {}, QPoint(2, window.Text1->height() / 2));
        window.Text1->setCursorPosition(0);
        QTest::keyClicks(window.Text1, QString(hhmm).remove(QLatin1Char(':')));
        ASSERT_EQ(window.Text1->text(), hhmm);
        window.Combo3->setCurrentIndex(0);
        QTest::mouseClick(window.Command1, Qt::LeftButton);
        ASSERT_TRUE(lv::Messages::shown().empty());
        const auto row = store.findRow(1);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->time, hhmm);
        EXPECT_EQ(row->rept, QStringLiteral("Null"));
        // The window renewed the store's today's list with the new entry, pending.
        ASSERT_EQ(store.TodaySchedule.count, 1);
        EXPECT_TRUE(store.TodaySchedule.pending[0]);
        window.close();
    }

    Program lumivolta(QStringLiteral(LUMIVOLTA_PATH), {}, home.path());
    // The write of the command register 0x15B0 to the UPS part at address 33 (0x21).
    const QRegularExpression command(QStringLiteral("<- 21 06 15 B0 01 00"));
    const QDateTime endOfMinute = at.addSecs(60 - at.time().second());
    ASSERT_TRUE(lv::test::waitFor([&] { return sim.readAll().contains(command); }, int(QDateTime::currentDateTime().msecsTo(endOfMinute)) + 5000,
                                  {&sim, &lumivolta}))
        << "entry at " << qPrintable(hhmm) << "\n" << qPrintable(lumivolta.report()) << "\n" << qPrintable(sim.report());
    // It fires once: the entry is no longer pending after its minute's first tick.
    QTest::qWait(2000);
    EXPECT_EQ(sim.readAll().count(command), 1);
    EXPECT_EQ(lumivolta.process.state(), QProcess::Running);
}

} // namespace
