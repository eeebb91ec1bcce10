// The date picker: the month grid, the steps and their limits, and what it hands back.
#include "trends/DatePicker.h"

#include "platform/Messages.h"

#include <gtest/gtest.h>

namespace lv::trend {
namespace {

// Fills just the texts these tests need: month names from index 432, weekday names from 444 and
// the OK text at 70. The month names come back in the checks of Label4.
LangTextArray texts()
{
    LangTextArray t;
    const char* months[] = {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"};
    for (int k = 0; k < 12; ++k)
        t[size_t(432 + k)] = QString::fromLatin1(months[k]);
    for (int k = 0; k < 7; ++k)
        t[size_t(444 + k)] = QStringLiteral("W%1").arg(k);
    t[70] = QStringLiteral("OK");
    return t;
}

// Opens a picker of one kind on a start date. The picker writes its choice into `got`, which is
// declared first so that it exists before the picker is built and outlives it.
struct Picker {
    Picker(const QString& kind, DateTime start) : picker(got, kind)
    {
        // The start date and the texts go in before Load, since Load already hands back a date and
        // the tests read the finished grid right after it.
        picker.ForceDate = start;
        picker.InitLanguage(texts());
        picker.Load();
    }
    // The cells that hold a day, in ascending order; -1 marks a cell without one. The 49 cells are
    // seven rows of seven, numbered row by row.
    std::vector<int> daysInCells() const
    {
        std::vector<int> cells;
        for (int i = 0; i < 49; ++i)
            if (picker.CellDay[size_t(i)] != -1)
                cells.push_back(i);
        return cells;
    }
    DateTime got;
    DatePicker picker;
};

// Every control lies inside the window, and the background panel covers the window to its bottom.
TEST(TrendDatePicker, TheWindowFitsWhatItShows)
{
    for (const char* kind : {"D", "M", "Y"}) {
        Picker p(QString::fromLatin1(kind), DateTime(2024, 6, 17));
        const QRect inside = p.picker.rect();
        EXPECT_GE(p.picker.Picture8.geometry().bottom(), inside.bottom()) << kind;
        // A child's geometry counts from its parent, so it is shifted by the position of Picture8
        // before it is compared with the window. Hidden controls may lie anywhere.
        for (const QWidget* child : p.picker.Picture8.findChildren<QWidget*>()) {
            if (!child->isHidden()) {
                EXPECT_TRUE(inside.contains(child->geometry().translated(p.picker.Picture8.pos()))) << kind;
            }
        }
    }
}

TEST(TrendDatePicker, TheDayGridOfAMonth)
{
    Picker p(QStringLiteral("D"), DateTime(2024, 2, 10));
    EXPECT_EQ(p.got, DateTime(2024, 2, 10)); // handed back already on opening
    const std::vector<int> cells = p.daysInCells();
    ASSERT_EQ(cells.size(), 29u);
    EXPECT_EQ(cells.front(), 11); // Thursday the 1st: row 1, column 4
    // 29 days from cell 11 on end at 11 + 28 = 39, and the 10th falls on 11 + 9 = 20.
    EXPECT_EQ(cells.back(), 39);
    EXPECT_EQ(p.picker.CellDay[20], 10);
    // The chosen day, the 10th, has a different colour from the 11th in the next cell.
    EXPECT_EQ(p.picker.Picture11[20]->pixel(30, 14), QColor(255, 192, 192));
    EXPECT_EQ(p.picker.Picture11[21]->pixel(30, 14), QColor(221, 243, 200));
    EXPECT_EQ(p.picker.Label4.text(), QStringLiteral("February / 2024"));
    // isHidden is used because the dialog is never shown here, and isVisible would be false for
    // every control.
    EXPECT_TRUE(p.picker.Command1.isHidden());

    p.picker.CellClicked(3); // an empty cell: nothing happens
    EXPECT_EQ(p.got, DateTime(2024, 2, 10));
    EXPECT_EQ(p.picker.result(), 0);
    // A click on a day both hands back the date and accepts the dialog, without a further button.
    p.picker.CellClicked(39);
    EXPECT_EQ(p.got, DateTime(2024, 2, 29));
    EXPECT_EQ(p.picker.result(), int(QDialog::Accepted));
}

TEST(TrendDatePicker, MonthLengthsAndFirstWeekdays)
{
    // The 1st lies in cell 7 + weekday, with Sunday as 0: Tuesday gives 9, Thursday 11 and
    // Saturday 13. 1900 has no 29 February, so it ends at 11 + 27 = 38, while 2000 has one and
    // ends at 9 + 28 = 37.
    const struct {
        int year, month;
        int first, last;
    } cases[] = {{1900, 2, 11, 38}, {2000, 2, 9, 37}, {2010, 5, 13, 43}}; // May 2010 starts on a Saturday
    for (const auto& c : cases) {
        Picker p(QStringLiteral("D"), DateTime(c.year, c.month, 1));
        const std::vector<int> cells = p.daysInCells();
        EXPECT_EQ(cells.front(), c.first) << c.year << "/" << c.month;
        EXPECT_EQ(cells.back(), c.last) << c.year << "/" << c.month;
    }
}

TEST(TrendDatePicker, StepsStopAtTheLimits)
{
    // The limit is judged on the month before the step: from January 1900 one step back still
    // works, and from December 1899 none does. Upwards the last month reached is January 2301 in
    // the same way.
    Picker m(QStringLiteral("M"), DateTime(1900, 1, 5));
    m.picker.LastMonth();
    EXPECT_EQ(m.picker.Label4.text(), QStringLiteral("December / 1899"));
    m.picker.LastMonth();
    EXPECT_EQ(m.picker.Label4.text(), QStringLiteral("December / 1899"));

    Picker up(QStringLiteral("M"), DateTime(2300, 12, 5));
    up.picker.NextMonth();
    EXPECT_EQ(up.picker.Label4.text(), QStringLiteral("January / 2301"));
    up.picker.NextMonth();
    EXPECT_EQ(up.picker.Label4.text(), QStringLiteral("January / 2301"));
    EXPECT_FALSE(up.picker.Command1.isHidden());

    // For the year kind LastMonth goes back a whole year. The month of the start date is kept, and
    // the day becomes 1 on OK.
    Picker y(QStringLiteral("Y"), DateTime(1900, 7, 9));
    y.picker.LastMonth();
    y.picker.LastMonth();
    EXPECT_EQ(y.picker.Label4.text(), QStringLiteral("1899"));
    y.picker.OkClicked();
    EXPECT_EQ(y.got, DateTime(1899, 7, 1));

    Picker ok(QStringLiteral("M"), DateTime(2024, 3, 20));
    ok.picker.OkClicked();
    EXPECT_EQ(ok.got, DateTime(2024, 3, 1));
}

TEST(TrendDatePicker, AnUnknownKindIsReportedAndTheDesignStays)
{
    // The list of shown messages is shared by the tests, so it is emptied before the picker is
    // built; otherwise earlier messages would spoil the count.
    Messages::clearShown();
    Picker p(QStringLiteral("Q"), DateTime(2024, 3, 20));
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_EQ(Messages::shown()[0].text, QStringLiteral("不知名DTYPE"));
    // The day kind hides Command1, but an unknown kind leaves both it and the day cells as they
    // are.
    EXPECT_FALSE(p.picker.Command1.isHidden());
    EXPECT_FALSE(p.picker.Picture11[10]->isHidden());
}

} // namespace
} // namespace lv::trend
