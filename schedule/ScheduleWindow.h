// The schedule window (Form4): a month calendar of 42 day cells with an icon for each action planned on a
// day, the year and month lists, and three floating panels: the day list with New, Edit and Delete, the
// entry box with its time box, action and repetition lists, and the delete choice for repeating entries.
// The table work is ScheduleEditor's; this class holds the controls, their layout and their handlers.
//
// Each opening builds the window anew (the monitor window opens it modally through the window registry), on
// the current month with today selected. Every handler is a boundary: a database failure shows one message
// and leaves the panels as they were.
#pragma once

#include "schedule/PanelDock.h"
#include "schedule/ScheduleEditor.h"
#include "schedule/TimeMask.h"

#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <array>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace lv {

class PictureBox;
class ScheduleStore;

// The entry box's time box: "HH:MM" typed over one digit at a time (TimeMask).
class TimeBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TimeBox(QWidget* parent = nullptr);
    // Shows `time` when it is a clock time, else "00:00", with the caret at the start.
    void setTime(const QString& time);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void show(const TimeMask& mask);
    TimeMask mask_;
};

class ScheduleWindow : public QWidget {
    Q_OBJECT
public:
    // The window's name in the window registry.
    static QString formName() { return QStringLiteral("Form4"); }

    // Loads the window over the program's schedule store: fonts and texts of the current language, the
    // store's connection to Event.mdb, the picture of the timed command, and the current month.
    explicit ScheduleWindow(ScheduleStore& store, QWidget* parent = nullptr);
    ~ScheduleWindow() override;

    ScheduleEditor& editor() { return editor_; }

    // Gives every control the classic font name `FontString`.
    void SetFont(const QString& FontString);

    // Draws the shown month (ShowYear/ShowMonth) after rebuilding its model; cells all white.
    void renewdatetable();
    // The day selection of cell `cell`: colours, cells redrawn, the day list refilled and shown. A cell
    // without a day changes nothing.
    void selectDay(int cell);

    // The design size of the window's inner area, in pixels.
    static constexpr QSize kDesignSize{741, 560};

    // Controls, named as the window's design names them (tests and the gallery reach them here).
    PictureBox* Picture6 = nullptr; // title band
    QLabel* Label2 = nullptr;       // month title
    std::array<QLabel*, 7> Label1{}; // weekday labels, Sunday first
    std::array<PictureBox*, 42> Picture1{}; // day cells
    QLabel* Label10 = nullptr;      // today line
    QComboBox* Combo1 = nullptr;    // year list 1980..2080
    QComboBox* Combo2 = nullptr;    // month list
    QFrame* Frame1 = nullptr;       // day list panel
    QFrame* Frame2 = nullptr;       // entry box
    QFrame* Frame4 = nullptr;       // delete choice
    QLabel* Label8 = nullptr;       // the day list panel's title
    QTableWidget* MSFlexGrid1 = nullptr; // day list
    QPushButton* Command3 = nullptr; // New
    QPushButton* Command4 = nullptr; // Edit
    QPushButton* Command5 = nullptr; // Delete
    TimeBox* Text1 = nullptr;
    QComboBox* Combo7 = nullptr;    // action list
    QComboBox* Combo3 = nullptr;    // repetition list
    QPushButton* Command1 = nullptr; // OK
    QPushButton* Command2 = nullptr; // Cancel
    std::array<QPushButton*, 4> Command6{}; // delete choices
    QLabel* Label11 = nullptr;      // delete question
    QFrame* Picture8 = nullptr;     // hover tip
    QLabel* Label6 = nullptr;       // the tip's word

    // The side of the action icons in the cells, as last computed.
    int IconSize() const { return iconSize_; }
    int TodayCell() const { return todayCell_; }
    // The row of the day list chosen for Edit and Delete (0: none).
    int gridRow() const { return gridRow_; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void InitLang();
    void InitControls();
    void placeDeleteChoices();
    void Resizeinit();
    void ReWindow();
    void reNewTable();
    void drawMonth();
    void drawCell(int cell);
    void computeIconSize(int cell);
    void fillDayList(int day);
    void hoverCell(int cell, QPointF pos);
    void activate();
    void refreshAfterChange();
    void showPanel(QFrame* panel);
    FloatingPanels panels() const;
    void setPanels(const FloatingPanels& panels);
    void showDatabaseFailure(const std::exception& e);
    // Runs a handler; a failure is logged, shows one message and ends the handler.
    void handle(const char* where, const std::function<void()>& body);

    // The handlers.
    void newClicked();
    void editClicked();
    void okClicked();
    void deleteClicked();
    void deleteChoiceClicked(int k);
    void yearChosen();
    void monthChosen();

    ScheduleEditor editor_;
    PanelDock dock_;
    std::array<QFrame*, 3> floating_{}; // panels by number: day list, entry box, delete choice
    std::array<PictureBox*, 3> titleBars_{};
    std::array<int, 42> cellDay_{};
    int iconSize_ = 24;
    int todayCell_ = 0;
    int gridRow_ = 0;
    int PictureCount = 1;
    std::vector<QImage> SchedulePicture; // by action index; a null picture draws no icon and no tip
    QLabel* Picture9 = nullptr;         // the tip's picture
    std::array<QLabel*, 3> entryLabels_{}; // Label3..Label5
    std::array<QToolButton*, 2> closeBoxes_{};
    // Design rectangles in pixels, recorded once at load.
    std::array<QRect, 42> cellDesign_{};
    std::array<QRect, 7> weekdayDesign_{};
    QRect bandDesign_, todayDesign_, yearDesign_, monthDesign_;
};

// Builds the window for the window registry ("Form4").
QWidget* makeScheduleWindow(ScheduleStore& store);

} // namespace lv
