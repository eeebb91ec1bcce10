// The trend viewer's one window: the toolbar with the view switch, the period buttons, the overview and
// series buttons, the date button and the machine choice; the date title and the total of the front row;
// the scroll bar that brings a row of bars to the front; the chart, drawn into a hidden back picture and
// copied to the visible one; the floating overview map and series list; and the three timers (camera
// animation, repaint, reload of the bars once a minute).
#pragma once

#include "boards/slidebar/VSlideBar.h"
#include "platform/LvTimer.h"
#include "platform/gui/PictureBox.h"
#include "platform/DateTime.h"
#include "trends/ChartMouse.h"
#include "trends/TrendHost.h"
#include "trends/TrendState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>

namespace lv::trend {

class DatePicker;

class TrendWindow : public QWidget, public TrendHost {
    Q_OBJECT
public:
    explicit TrendWindow(QWidget* parent = nullptr);

    // The start: font and language from the command line (the language index 0..10; anything else is 0),
    // the machine list of Config.qcf, today's day view and the flight to today's row. False when the program
    // must end: Config.qcf lists no machine (no message), or cannot be read whole (a message).
    bool Start(const QString& commandLine);

    // The language index that a command line names: its leading number, 0 outside 0..10.
    static Integer languageOf(const QString& commandLine);

    void SetFont(const QString& FontString);
    void LoadLanguage(Integer language);
    bool ReadMachineList();
    void ShowPeriodTotal();
    void EnableSeriesChecks();

    // The handlers of the controls and timers.
    void MachineChosen(int item);
    void ChoosePeriod(const QString& kind); // "Y", "M" or "D"
    void TurnView();
    void ShowBrowse();
    void ShowSeries();
    void SeriesClicked();
    void ScrollChanged();
    void ChooseDate();

    // The chart's mouse: x and y in pixels of the chart.
    void PressChart(Qt::MouseButton button, QPointF pos);
    void MoveChart(Qt::MouseButtons buttons, QPointF pos);
    void ReleaseChart();
    void DoubleClickChart(QPointF pos);
    // The value tip of the 2D view at the pointer.
    void ShowValueTip(QPointF pos);
    // The floating windows: grabbed by their bodies and dragged; the overview map moves the 2D view.
    void GrabFloating(QPointF pos);
    void DragFloating(QWidget& window, Qt::MouseButtons buttons, QPointF pos);
    void MoveOnMap(Qt::MouseButtons buttons, QPointF pos);
    void Timer1Tick();
    void Timer2Tick();
    void Timer3Tick();

    // TrendHost
    Long ValueLeft() const override;
    void WriteValueLeft(Long value) override;
    void SetValue(Long max, Long width) override;
    void MoveToValue(Long value) override;
    void DrawScene() override;
    void DrawBrowseMap() override;
    void SetAnimationTimer(bool on) override;
    void TurnEnded(bool to3D) override;
    void DatabaseOpened(const QString& path, const QString& problem) override;

    TrendState& state() { return state_; }
    PictureBox& chart() { return Picture1; }
    PictureBox& backPicture() { return Picture2; }
    VSlideBar& scrollBar() { return VSlideBar1; }
    LvTimer& animationTimer() { return Timer1; }
    QString MyFont;
    DateTime GetDate; // the date the date picker hands back
    // Runs the date picker modally; tests replace it to pick for the user.
    std::function<void(DatePicker&)> runPicker;

    // Controls, named as the window's design names them.
    PictureBox BackPic;
    QPushButton Command1, Command2, Command3, Command4, Command5, Command6, Command7;
    QComboBox Combo1;
    QLabel Label2, Label3, Label4;
    VSlideBar VSlideBar1;
    PictureBox Picture1;
    PictureBox Picture2;
    PictureBox Browse;
    std::array<PictureBox*, 2> BrowsePic{};
    PictureBox Picture6;
    QWidget Picture7;
    std::array<QCheckBox*, kSeriesCount> Check1{};
    std::array<QWidget*, kSeriesCount> Shape2{};
    std::array<PictureBox*, 3> KillPic{};
    QWidget MsgPic;
    QWidget Shape1;
    QLabel Label1;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    void paintStrips();
    void startAnimation(Integer state);
    void alignTitleLabels();

    TrendState state_;
    std::array<QString, 2> TurnCaption;
    Integer LastFrontRow = 0;
    Integer LastHoverBar = 0;
    bool DragActive = false;
    DragStart drag_;
    QPointF grab_;
    QString lastTipValue_;
    bool inTick_ = false;
    bool databaseUnreadable_ = false;
    LvTimer Timer1, Timer2, Timer3;
    QImage strip_;
};

} // namespace lv::trend
