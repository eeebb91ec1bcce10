// The event log window on a small Event table and the shipped language table: the calendar of March 2024,
// the day grid in two languages, the icon tip, coming back to the window and a month that cannot be read.
#include "events/DayGridWindow.h"
#include "events/EventLogRules.h"
#include "events/EventLogWindow.h"
#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "platform/Messages.h"
#include "platform/gui/ClassicFont.h"
#include "platform/gui/PictureBox.h"
#include "shared/Language.h"
#include "tests/support/DaoFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace lv {
namespace {

using test::addEvent;

TEST(EventLogRules, CalendarCells)
{
    // March 2024 starts on a Friday, March 2025 on a Saturday, February 2015 on a Sunday.
    const auto march2024 = calendarCellDays(5, 31);
    EXPECT_EQ(march2024[5], 1);
    EXPECT_EQ(march2024[35], 31);
    EXPECT_EQ(march2024[4], 0);
    EXPECT_EQ(march2024[36], 0);
    const auto march2025 = calendarCellDays(6, 31);
    EXPECT_EQ(march2025[6], 1);
    EXPECT_EQ(march2025[36], 31);
    const auto february2015 = calendarCellDays(0, 28);
    EXPECT_EQ(february2015[27], 28);
    EXPECT_EQ(february2015[28], 0);
}

TEST(EventLogRules, IconSizeAndPositions)
{
    EXPECT_EQ(dayIconSize(105, 73), 19) << "18.75 rounds up; 73 / 3 is not smaller";
    EXPECT_EQ(dayIconSize(110, 30), 10) << "the height limits";
    EXPECT_EQ(dayIconSize(32, 60), 1) << "0.5 rounds to even 0, then at least 1";
    EXPECT_EQ(dayIconSize(20, 2), 1);

    struct Case {
        double x, y;
        int position;
    };
    // Inner width 103, icons of 19: the block starts at x = 27.
    const Case cases[] = {{10, 5, -1}, {27, 5, -1}, {28, 5, 0}, {47, 5, 1}, {102, 5, 3},
                          {28, 20, 4}, {102, 56, 11}, {30, 57, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(iconPositionAt(c.x, c.y, 103, 19), c.position) << c.x << "," << c.y;
}

TEST(EventLogRules, TipOpensAwayFromTheWindowEdges)
{
    const QSize tip(153, 33), window(741, 560);
    EXPECT_EQ(tipPosition({100, 100}, tip, window), QPoint(110, 110));
    EXPECT_EQ(tipPosition({700, 100}, tip, window), QPoint(547, 110));
    EXPECT_EQ(tipPosition({100, 540}, tip, window), QPoint(110, 507));
}

class EventLogWindowTest : public test::DaoTest {
protected:
    EventLogWindowTest()
        : clock(DateTime(2024, 3, 15, 10, 0, 0))
    {
        Clock::setInstance(&clock);
        Messages::clearShown();
        ship(QStringLiteral("LangData.mdb"));
        data = ship(QStringLiteral("Data1.mdb"));
        QDir().mkpath(folder.file(QStringLiteral("Image")));
        for (const char* picture : {"Ev0.jpg", "Ev1.jpg"})
            QFile::copy(QStringLiteral(LV_PROGRAM_DIR "/Image/") + QLatin1String(picture),
                        folder.file(QStringLiteral("Image/")) + QLatin1String(picture));
        LoadLanguageTable();
        ApplyLanguage(0);
        Database db = Database::OpenDatabase(data);
        addEvent(db, QStringLiteral("2024/3/1 08:07:09"), 3, QStringLiteral("Roof east"), 35, false);
        addEvent(db, QStringLiteral("2024/3/1 07:00:00"), 3, QStringLiteral("Roof east"), 2, true);
        addEvent(db, QStringLiteral("2024/3/1 09:00:00"), 4, QStringLiteral("Garage"), 70, true);
        db.Close();
    }
    ~EventLogWindowTest() override { Clock::setInstance(nullptr); }

    static QStringList gridRow(QTableWidget* grid, int row)
    {
        QStringList texts;
        for (int c = 0; c < grid->columnCount(); ++c)
            texts << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
        return texts;
    }
    static QColor cellColour(const EventLogWindow& w, int cell) { return w.cell(cell)->pixel(50, 50); }

    ManualClock clock;
    QString data;
};

TEST_F(EventLogWindowTest, OpensOnTodaysMonth)
{
    EventLogWindow w;
    EXPECT_EQ(w.title()->text(), QStringLiteral("March 2024"));
    EXPECT_EQ(w.yearList()->currentText(), QStringLiteral("2024"));
    EXPECT_EQ(w.monthList()->currentIndex(), 2);
    EXPECT_EQ(w.yearList()->count(), 101);
    EXPECT_FALSE(w.todayLine()->text().isEmpty());
    EXPECT_EQ(w.SelectedCell(), kNoCell);
    EXPECT_EQ(w.CellDay(5), 1);
    EXPECT_EQ(w.CellDay(35), 31);
    EXPECT_EQ(w.CellDay(36), 0);
    EXPECT_EQ(cellColour(w, 19), cellToday()) << "the 15th";
    EXPECT_EQ(cellColour(w, 20), cellWhite());
    EXPECT_EQ(w.IconSize(), dayIconSize(w.cell(5)->width() + 2, w.cell(5)->height() + 2));
    // Day 1 shows the alarm and the error icon at the top right, the other days none.
    const PictureBox* one = w.cell(5);
    const int s = w.IconSize();
    EXPECT_NE(one->pixel(one->width() - 4 * s + s / 2, s / 2), cellWhite());
    EXPECT_NE(one->pixel(one->width() - 3 * s + s / 2, s / 2), cellWhite());
    EXPECT_EQ(one->pixel(one->width() - 2 * s + s / 2, s / 2), cellWhite());
    const PictureBox* two = w.cell(6);
    EXPECT_EQ(two->pixel(two->width() - 4 * s + s / 2, s / 2), cellWhite());
    EXPECT_TRUE(Messages::shown().empty());
}

TEST_F(EventLogWindowTest, DayGridListsTheDayInTheCurrentLanguage)
{
    EventLogWindow w;
    w.clickCell(5);
    ASSERT_NE(w.dayGrid(), nullptr);
    QTableWidget* grid = w.dayGrid()->grid();
    EXPECT_EQ(w.dayGrid()->windowTitle(), QStringLiteral("2024 / 3 / 1"));
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(gridRow(grid, 0), (QStringList{"Date", "Device No.", "Device name", "Event"}));
    EXPECT_EQ(gridRow(grid, 1), (QStringList{"2024/3/1 08:07:09", "3", "Roof east", language().LangText[278 + 35]}));
    EXPECT_EQ(gridRow(grid, 2), (QStringList{"2024/3/1 07:00:00", "3", "Roof east", language().LangText[102]}));
    EXPECT_EQ(gridRow(grid, 3), (QStringList{"2024/3/1 09:00:00", "4", "Garage", ""})) << "no text for number 70";
    EXPECT_EQ(cellColour(w, 5), cellSelected());

    ApplyLanguage(7); // German
    w.InitLanguage();
    w.clickCell(5);
    EXPECT_EQ(gridRow(grid, 0)[3], language().LangText[217]);
    EXPECT_EQ(gridRow(grid, 1)[3], language().LangText[278 + 35]);
    EXPECT_EQ(gridRow(grid, 2)[3], language().LangText[102]);
    EXPECT_NE(gridRow(grid, 2)[3], language().LangTable[0][102]);
    // The grid opened in the first language's font writes the next day in the font of the one in force.
    ApplyLanguage(10); // Japanese
    w.InitLanguage();
    w.clickCell(5);
    EXPECT_EQ(grid->font().families(), fontFamilies(language().LanguageFont));

    // A day without events: the title row only. A cell without a day: the selection goes, nothing opens.
    w.clickCell(6);
    EXPECT_EQ(grid->rowCount(), 1);
    w.clickCell(0);
    EXPECT_EQ(w.SelectedDay(), 0);
    EXPECT_EQ(cellColour(w, 6), cellWhite());
    EXPECT_EQ(grid->rowCount(), 1);
}

TEST_F(EventLogWindowTest, TheDayGridClosesRightAfterTheLog)
{
    EventLogWindow w;
    w.show();
    w.clickCell(5);
    ASSERT_TRUE(w.dayGrid()->isVisible());
    w.close();
    EXPECT_FALSE(w.dayGrid()->isVisible());
}

TEST_F(EventLogWindowTest, TipNamesTheIconUnderThePointer)
{
    EventLogWindow w;
    const int s = w.IconSize();
    const int left = w.cell(5)->width() - 4 * s;
    w.pointAt(5, left + s + s / 2, s / 2);
    EXPECT_TRUE(w.tip()->isVisibleTo(&w));
    EXPECT_EQ(w.tip()->findChild<QLabel*>(QStringLiteral("Label6"))->text(), language().LangText[219]);
    w.pointAt(0, 5, 5); // no day: the tip stays
    EXPECT_TRUE(w.tip()->isVisibleTo(&w));
    w.pointAt(5, left + 2 * s + 2, 2); // an empty position
    EXPECT_FALSE(w.tip()->isVisibleTo(&w));
    w.pointAt(5, left + s / 2, s / 2);
    EXPECT_TRUE(w.tip()->isVisibleTo(&w));
    w.pointAt(5, 2, 2); // the day number
    EXPECT_FALSE(w.tip()->isVisibleTo(&w));
}

TEST_F(EventLogWindowTest, ComingBackReloadsTheMonthKeepingTheDayAndItsGrid)
{
    EventLogWindow w;
    const auto activate = [&] {
        for (QEvent::Type type : {QEvent::WindowDeactivate, QEvent::WindowActivate}) {
            QEvent event(type);
            QCoreApplication::sendEvent(&w, &event);
        }
    };
    // The first activation follows the load: the lists are selected again, nothing is queried twice.
    const int loaded = w.loadCount();
    w.monthList()->setCurrentIndex(7);
    QEvent first(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&w, &first);
    EXPECT_EQ(w.monthList()->currentIndex(), 2);
    EXPECT_EQ(w.loadCount(), loaded);

    w.show();
    w.clickCell(5);
    ASSERT_EQ(w.dayGrid()->grid()->rowCount(), 4);
    // Logged while the user was in another window: a row of day 1, an error on day 2.
    Database db = Database::OpenDatabase(data);
    addEvent(db, QStringLiteral("2024/3/1 11:00:00"), 3, QStringLiteral("Roof east"), 5, true);
    addEvent(db, QStringLiteral("2024/3/2 09:30:00"), 4, QStringLiteral("Garage"), 40, true);
    db.Close();
    w.monthList()->setCurrentIndex(7);
    w.yearList()->setCurrentIndex(0);
    activate();
    EXPECT_EQ(w.loadCount(), loaded + 1) << "one query";
    EXPECT_EQ(w.monthList()->currentIndex(), 2);
    EXPECT_EQ(w.yearList()->currentText(), QStringLiteral("2024"));
    EXPECT_EQ(w.SelectedCell(), 5);
    EXPECT_EQ(cellColour(w, 5), cellSelected());
    QTableWidget* grid = w.dayGrid()->grid();
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(gridRow(grid, 4), (QStringList{"2024/3/1 11:00:00", "3", "Roof east", language().LangText[105]}));
    const PictureBox* two = w.cell(6);
    const int s = w.IconSize();
    EXPECT_NE(two->pixel(two->width() - 3 * s + s / 2, s / 2), cellWhite()) << "the error icon of day 2";

    // A day grid the user closed stays closed.
    w.dayGrid()->close();
    activate();
    EXPECT_FALSE(w.dayGrid()->isVisible());
    EXPECT_EQ(w.SelectedCell(), 5);

    // A choice of month clears the selection, also through a later resize.
    w.chooseMonth(3);
    EXPECT_EQ(w.title()->text(), QStringLiteral("April 2024"));
    w.resize(900, 700);
    QCoreApplication::sendPostedEvents();
    for (int i = 0; i < kCalendarCells; ++i)
        EXPECT_NE(cellColour(w, i), cellSelected()) << i;
}

TEST_F(EventLogWindowTest, AMonthThatCannotBeReadShowsNoIconsAndOneMessage)
{
    EventLogWindow w;
    ASSERT_TRUE(Messages::shown().empty());
    ASSERT_TRUE(QFile::remove(data));
    w.chooseMonth(2); // March again, now without a database
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_EQ(Messages::shown()[0].text, language().LangText[221]);
    const PictureBox* one = w.cell(5);
    const int s = w.IconSize();
    EXPECT_EQ(one->pixel(one->width() - 4 * s + s / 2, s / 2), cellWhite());
    w.clickCell(5);
    EXPECT_EQ(w.dayGrid()->grid()->rowCount(), 1);
    EXPECT_EQ(Messages::shown().size(), 1u);

    // Coming back to the window while the month stays unreadable tells nothing again (the message box
    // itself takes the activation away and gives it back); a choice of month tells it again.
    for (int i = 0; i < 2; ++i)
        for (QEvent::Type type : {QEvent::WindowDeactivate, QEvent::WindowActivate}) {
            QEvent event(type);
            QCoreApplication::sendEvent(&w, &event);
        }
    EXPECT_EQ(Messages::shown().size(), 1u);
    w.chooseMonth(2);
    EXPECT_EQ(Messages::shown().size(), 2u);
}

} // namespace
} // namespace lv
