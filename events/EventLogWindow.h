// The event log window ("Event Log"): the month of alarm and error events as a calendar of 6 by 7 day cells
// with icons on the days that had events, a title band with the month, weekday headers, today's date and
// the year and month lists. Pointing at an icon shows its tip; clicking a day lists its events in the day
// grid window. The rules live in EventLogRules and the data in EventMonth; this class places and draws.
#pragma once

#include "events/DayGridWindow.h"
#include "events/EventLogRules.h"
#include "events/EventMonth.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <array>

class QComboBox;
#include <QFrame>
class QLabel;

namespace lv {

class PictureBox;

class EventLogWindow : public QWidget {
    Q_OBJECT
public:
    // Loads the window (hidden): texts, lists, the current month from Data1.mdb.
    explicit EventLogWindow(QWidget* parent = nullptr);
    ~EventLogWindow() override;

    // Re-reads every text and both icon pictures from the current language and the program folder.
    void InitLanguage();
    // Redraws the 42 cells and the title for year/month with `selectedCell` in the selected colour.
    void renewdatetable(Integer year, Integer month, Integer selectedCell);
    // Records the design places of the children (end of the load).
    void Resizeinit();
    void SetFont(const QString& FontString);

    // The year and month choices, as the two lists make them.
    void chooseYear(int index);
    void chooseMonth(int index);
    // A click on cell `cell` (0..41).
    void clickCell(int cell);
    // Loads the shown month again (one query) and redraws it, keeping the selected day; an open day grid
    // is filled anew for that day. Coming back to the window and a language change run it, so events
    // logged meanwhile appear without a choice of month.
    void reloadShownMonth();
    // The pointer over cell `cell` at (x, y) pixels within the cell's drawing area.
    void pointAt(int cell, double x, double y);

    const EventMonth& month() const { return month_; }
    Integer SelectedCell() const { return SelectedCell_; }
    Integer SelectedDay() const { return SelectedDay_; }
    uint8_t CellDay(int cell) const { return CellDay_[size_t(cell)]; }
    Integer IconSize() const { return IconSize_; }
    PictureBox* cell(int index) const { return cells_[size_t(index)]; }
    QWidget* tip() const { return tip_; }
    QLabel* title() const { return title_; }
    QLabel* todayLine() const { return today_; }
    QComboBox* yearList() const { return years_; }
    QComboBox* monthList() const { return months_; }
    // The day grid window once a day was clicked, else nullptr.
    DayGridWindow* dayGrid() const { return dayGrid_; }
    // How many month loads ran (the load, each year or month choice, each reload).
    int loadCount() const { return loads_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // `sayEveryFailure` false: a failure is told only when the load before it succeeded, so a month that
    // stays unreadable is not told again at every activation (the message box itself re-activates).
    void loadMonth(bool sayEveryFailure);
    void fillDayGrid();
    void selectListEntries();
    void layOut();
    void paintBand();

    EventMonth month_;
    EventTexts texts_;
    std::array<QImage, 2> IconPictures;
    Integer SelectedCell_ = kNoCell;
    Integer SelectedDay_ = 0;
    std::array<uint8_t, kCalendarCells> CellDay_{};
    Integer IconSize_ = 1;
    int loads_ = 0;
    bool monthUnreadable_ = false;
    bool leftSinceActive_ = false; // another window was active since this one last was

    PictureBox* band_ = nullptr; // title band, the glass strip stretched over it
    QLabel* title_ = nullptr;
    std::array<QLabel*, 7> weekdays_{};
    std::array<QFrame*, kCalendarCells> cellFrames_{};
    std::array<PictureBox*, kCalendarCells> cells_{};
    QLabel* today_ = nullptr;
    QComboBox* years_ = nullptr;
    QComboBox* months_ = nullptr;
    QFrame* tip_ = nullptr;
    QLabel* tipIcon_ = nullptr;
    QLabel* tipText_ = nullptr;
    QImage strip_;
    QPointer<DayGridWindow> dayGrid_;

    struct Design {
        QRect band;
        std::array<QRect, 7> weekdays;
        std::array<QRect, kCalendarCells> cells;
        QRect today;
        QRect years;
        QRect months;
    };
    Design design_;
    bool laidOut_ = false;
};

} // namespace lv
