// The schedule window driven through its controls, offscreen, on a copy of the shipped Event.mdb: it opens on
// the current month with today selected and the icons drawn, adds and deletes entries through the entry box
// and the delete choice, keeps its panels when the database fails, and scales from its design size with the
// title band's border round its edge.
#include "schedule/ScheduleWindow.h"

#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "platform/Messages.h"
#include "platform/gui/PictureBox.h"
#include "schedule/ScheduleStore.h"
#include "shared/gallery/LanguageTable.h"
#include "shared/Language.h"
#include "tests/support/DaoFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace lv;

namespace {

// Wednesday 15 May 2024: the 1st of May is a Wednesday, so day d lies in cell d + 2.
const DateTime kNow(2024, 5, 15, 8, 0, 0);
constexpr int kFirstCell = 3;

void sqliteExec(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 2000);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class ScheduleWindowTest : public test::DaoTest {
protected:
    ScheduleWindowTest()
    {
        ship(QStringLiteral("Event.mdb"));
        Clock::setInstance(&clock);
        Messages::setMode(Messages::Mode::Scripted);
        Messages::clearShown();
        const LangTextArray english = languageTableTexts(QStringLiteral(LV_LANGUAGE_TABLE), 0);
        language().LangText = english;
        language().ScheduleWords = scheduleWordsFrom(english);
        language().LanguageFont = latinFontName();
    }
    ~ScheduleWindowTest() override { Clock::setInstance(nullptr); }

    QString eventDb() const { return folder.file(QStringLiteral("database/Event.mdb")); }

    // The picture of the timed command: plain red, so its icon is easy to tell from a white cell.
    void writePicture()
    {
        QDir().mkpath(folder.file(QStringLiteral("Image")));
        QImage red(32, 32, QImage::Format_RGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(folder.file(QStringLiteral("Image/SchedulePic0.jpg"))));
    }

    std::unique_ptr<ScheduleWindow> open()
    {
        auto window = std::make_unique<ScheduleWindow>(store);
        window->show();
        return window;
    }

    // The colour in the middle of the timed command's icon slot of a cell.
    static QColor iconPixel(ScheduleWindow& w, int cell)
    {
        const PictureBox& box = *w.Picture1[size_t(cell)];
        const int s = w.IconSize();
        return box.pixel(box.width() - 1 - 3 * s + s / 2, s / 2);
    }

    static QStringList dayListColumn(ScheduleWindow& w, int column)
    {
        QStringList texts;
        for (int r = 0; r < w.MSFlexGrid1->rowCount(); ++r)
            texts << w.MSFlexGrid1->item(r, column)->text();
        return texts;
    }

    static void clickRow(ScheduleWindow& w, int row)
    {
        const QRect rect = w.MSFlexGrid1->visualItemRect(w.MSFlexGrid1->item(row, 1));
        QTest::mouseClick(w.MSFlexGrid1->viewport(), Qt::LeftButton, {}, rect.center());
    }

    ManualClock clock{kNow};
    ScheduleStore store{QStringLiteral("Lumivolta")};
};

TEST_F(ScheduleWindowTest, OpensOnTheCurrentMonthWithTodaySelectedAndIconsDrawn)
{
    writePicture();
    sqliteExec(eventDb(), "INSERT INTO schedule VALUES (1, '2024-05-01', '09:00', 'T', 'W3', '')");
    auto w = open();

    EXPECT_EQ(w->Label2->text(), QStringLiteral("2024 May"));
    EXPECT_EQ(w->Combo1->currentText(), QStringLiteral("2024"));
    EXPECT_EQ(w->Combo2->currentIndex(), 4);
    EXPECT_EQ(w->TodayCell(), kFirstCell + 14);
    EXPECT_EQ(w->editor().SelectDate, QDate(2024, 5, 15));
    EXPECT_TRUE(w->Frame1->isVisible());
    EXPECT_EQ(w->Frame1->windowTitle(), QStringLiteral("2024/5/15"));
    EXPECT_EQ(dayListColumn(*w, 2), QStringList{QStringLiteral("Battery test")});
    EXPECT_EQ(dayListColumn(*w, 3), QStringList{QStringLiteral("Every Wednesday")});
    EXPECT_TRUE(w->MSFlexGrid1->isColumnHidden(0));

    // The design cell of 105 x 73 pixels takes icons of 24; the weekly entry has one on each Wednesday.
    EXPECT_EQ(w->IconSize(), 24);
    for (int day : {1, 8, 15})
        EXPECT_GT(iconPixel(*w, kFirstCell + day - 1).red(), 200) << day;
    EXPECT_LT(iconPixel(*w, kFirstCell + 7).green(), 60);
    EXPECT_EQ(iconPixel(*w, kFirstCell + 1), QColor(Qt::white));
    EXPECT_EQ(iconPixel(*w, kFirstCell + 8), QColor(Qt::white));

    // The hover tip shows over the icon, and hides left of the icon block and over an empty slot (on the
    // 1st, in the first row, which no panel covers).
    PictureBox& cell = *w->Picture1[size_t(kFirstCell)];
    const int s = w->IconSize();
    const int blockLeft = cell.width() - 1 - 3 * s;
    QTest::mouseMove(&cell, QPoint(blockLeft + s / 2, s / 2));
    EXPECT_TRUE(w->Picture8->isVisible());
    EXPECT_EQ(w->Label6->text(), QStringLiteral("Battery test"));
    QTest::mouseMove(&cell, QPoint(blockLeft - 2, s / 2));
    EXPECT_FALSE(w->Picture8->isVisible());
    QTest::mouseMove(&cell, QPoint(blockLeft + s / 2, s / 2));
    QTest::mouseMove(&cell, QPoint(blockLeft + 2 * s + s / 2, 2 * s + s / 2));
    EXPECT_FALSE(w->Picture8->isVisible());
    EXPECT_TRUE(Messages::shown().empty());
}

TEST_F(ScheduleWindowTest, AddsAndDeletesThroughTheControls)
{
    auto w = open();
    QTest::mouseClick(w->Picture1[size_t(kFirstCell + 15)], Qt::LeftButton, {}, QPoint(5, 40)); // Thursday 16th
    EXPECT_EQ(w->Frame1->windowTitle(), QStringLiteral("2024/5/16"));
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    ASSERT_TRUE(w->Frame2->isVisible());
    QTest::mouseClick(w->Text1, Qt::LeftButton, {}, QPoint(2, w->Text1->height() / 2));
    w->Text1->setCursorPosition(0);
    QTest::keyClicks(w->Text1, QStringLiteral("0x9:1y5"));
    QTest::keyClick(w->Text1, Qt::Key_Delete);
    EXPECT_EQ(w->Text1->text(), QStringLiteral("09:15"));
    w->Combo3->setCurrentIndex(2);
    QTest::mouseClick(w->Command1, Qt::LeftButton);

    EXPECT_FALSE(w->Frame2->isVisible());
    const auto row = store.findRow(1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->date, QStringLiteral("2024/5/16"));
    EXPECT_EQ(row->time, QStringLiteral("09:15"));
    EXPECT_EQ(row->rept, QStringLiteral("W4"));
    EXPECT_EQ(dayListColumn(*w, 1), QStringList{QStringLiteral("09:15")});
    EXPECT_EQ(w->gridRow(), 0); // the list's choice is gone after a change: Delete does nothing
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    EXPECT_FALSE(w->Frame4->isVisible());

    // Delete on the weekly row asks; "this day only" writes a marker and the list shows it instead.
    clickRow(*w, 0);
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    ASSERT_TRUE(w->Frame4->isVisible());
    EXPECT_EQ(w->Frame4->x(), (w->width() - w->Frame4->width()) / 2);
    QTest::mouseClick(w->Command6[0], Qt::LeftButton);
    EXPECT_FALSE(w->Frame4->isVisible());
    EXPECT_EQ(store.findRow(2)->event, QStringLiteral("D1"));
    EXPECT_EQ(dayListColumn(*w, 2), QStringList{QStringLiteral("Cancelled")});

    // The marker is deleted at once, and the weekly entry is back.
    clickRow(*w, 0);
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    EXPECT_FALSE(store.findRow(2));
    EXPECT_EQ(dayListColumn(*w, 2), QStringList{QStringLiteral("Battery test")});
    EXPECT_TRUE(Messages::shown().empty());
}

TEST_F(ScheduleWindowTest, MonthChoiceRedrawsTheCalendarAndKeepsTheSelectedDay)
{
    sqliteExec(eventDb(), "INSERT INTO schedule VALUES (1, '2024-06-03', '09:00', 'T', 'Null', '')");
    auto w = open();
    w->Combo2->setCurrentIndex(5);
    emit w->Combo2->activated(5);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("2024 June"));
    EXPECT_EQ(w->editor().dayEntries(3).size(), 1u);
    EXPECT_EQ(w->editor().dayOfCell(6), 1); // 1 June 2024 is a Saturday
    EXPECT_EQ(w->Picture1[6]->pixel(50, 40), QColor(Qt::white));
    // The day list still shows the day chosen before, whose whole date is kept.
    EXPECT_TRUE(w->Frame1->isVisible());
    EXPECT_EQ(w->Frame1->windowTitle(), QStringLiteral("2024/5/15"));
    EXPECT_EQ(w->editor().SelectDate, QDate(2024, 5, 15));
    w->Combo1->setCurrentIndex(2025 - 1980);
    emit w->Combo1->activated(2025 - 1980);
    EXPECT_EQ(w->Label2->text(), QStringLiteral("2025 June"));
}

TEST_F(ScheduleWindowTest, DatabaseFailureShowsOneMessageAndKeepsThePanels)
{
    auto w = open();
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    sqliteExec(eventDb(), "DROP TABLE schedule");
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_EQ(Messages::shown()[0].text, QStringLiteral("Event.mdb: error 3078"));
    EXPECT_EQ(Messages::shown()[0].title, QStringLiteral("Lumivolta"));
    EXPECT_TRUE(w->Frame2->isVisible());
    EXPECT_TRUE(w->Frame1->isVisible());
}

TEST_F(ScheduleWindowTest, YearOutsideTheListIsClampedAndAMissingPictureDrawsNothing)
{
    sqliteExec(eventDb(), "INSERT INTO schedule VALUES (1, '2080-01-01', '09:00', 'T', 'Day', '')");
    clock.set(DateTime(2100, 1, 10, 8, 0, 0));
    auto w = open();
    EXPECT_EQ(w->editor().ShowYear, 2080);
    EXPECT_EQ(w->Combo1->currentText(), QStringLiteral("2080"));
    EXPECT_EQ(w->editor().dayEntries(10).size(), 1u);
    const int cell = w->editor().firstCell() + 9;
    EXPECT_EQ(iconPixel(*w, cell), QColor(Qt::white));
    PictureBox& box = *w->Picture1[size_t(cell)];
    QTest::mouseMove(&box, QPoint(box.width() - 1 - 3 * w->IconSize() + 3, 3));
    EXPECT_FALSE(w->Picture8->isVisible());
}

TEST_F(ScheduleWindowTest, ScalesFromTheDesignSize)
{
    auto w = open();
    EXPECT_EQ(w->Picture1[8]->geometry(), QRect(112, 176, 105, 73));
    EXPECT_EQ(w->Label1[6]->geometry(), QRect(632, 80, 105, 25));
    w->resize(2 * 741, 560);
    EXPECT_EQ(w->Picture1[8]->geometry(), QRect(224, 176, 210, 73));
    EXPECT_EQ(w->Label10->geometry(), QRect(16, 536, 1042, 25));
    EXPECT_EQ(w->Combo2->x(), 1264);
    // A tiny window still draws with icons of at least one pixel.
    w->resize(60, 40);
    EXPECT_GE(w->IconSize(), 1);
    EXPECT_EQ(w->Frame1->geometry().topLeft(), QPoint(0, 0));
}

TEST_F(ScheduleWindowTest, TitleBorderRunsRoundTheBandAtEverySize)
{
    auto w = open();
    for (const QSize size : {QSize(741, 560), QSize(1000, 720)}) {
        w->resize(size);
        const QImage band = w->Picture6->grab().toImage();
        ASSERT_EQ(band.size(), w->Picture6->size());
        // Rows 2 and the one above the bottom edge lie above and below the title's glyphs: there the band shows its
        // black border at both ends and nothing white between them (a border drawn round the text's indent put a
        // white line 8 pixels inside the right end).
        for (const int y : {2, band.height() - 3}) {
            EXPECT_EQ(band.pixelColor(0, y), QColor(Qt::black)) << size.width() << " y " << y;
            EXPECT_EQ(band.pixelColor(band.width() - 1, y), QColor(Qt::black)) << size.width() << " y " << y;
            for (int x = 1; x < band.width() - 1; ++x)
                ASSERT_NE(band.pixelColor(x, y), QColor(Qt::white)) << size.width() << " x " << x << " y " << y;
        }
    }
}

} // namespace
