// The chart card: up to four values of one device over the current day ("D") or hour ("H"), each a line of
// its own colour. When its window is set it reads the rows the device logged for that window from the
// device's raw table in Data1.mdb; afterwards every ShowData adds one sample per line at the present time.
// The plot is drawn off screen, in full on every resize, raised maximum, day change and InitObj, and by a
// timer that draws only the slots since its previous tick. The pointer over a line shows its value; the
// right edge is a grip that changes the card's width. Setup string "2,n,table,width,D|H" and per line its
// value index and scale maximum.
//
// Times are reduced to their second of the day. Slot k of the window holds the last sample at
// StartSec + k x Distance .. + Distance - 1; -999 marks a slot without a sample.
#pragma once

#include "cards/frame/Card.h"
#include "platform/DateTime.h"
#include "platform/LvTimer.h"

#include <QLabel>
#include <array>
#include <optional>

namespace lv {

class OscillographObj : public Card {
    Q_OBJECT
public:
    static constexpr int kMaxLines = 4;
    static constexpr Long kMaxSlots = 86400; // one slot a second over a whole day
    static constexpr Single kNoSample = -999;
    static constexpr int kPlotLeft = 32;
    static constexpr int kPlotTop = 16;
    static constexpr int kPlotHeight = 135;
    static constexpr int kGrip = 5;

    // A new card holds a 500-pixel hour chart of values 11 and 12 from 09:00 to 19:00 with the rows of a
    // table "Machine1" when Data1.mdb has one; a database that cannot be read leaves it empty.
    explicit OscillographObj(QWidget* parent = nullptr);

    Integer ObjState = 0; // 2 while a resize drag runs

    // Sets the window, lines and maxima, the table and the width; clears the samples, loads the logged rows
    // of the window and redraws. Error 5 for no lines, more than four, a Distance of 0 or less, or a window
    // of more than 86,400 slots; 9 when InMax is shorter than InLineIndex; database errors as the layer
    // reports them (a table the file does not hold is no error: the chart starts empty).
    void InitObj(const DateTime& InStartTime, const DateTime& InEndTime, Integer InDistance,
                 const QList<Integer>& InLineIndex, const QList<Single>& InMax, const QString& InTimeType,
                 Single MeWidth, const QString& DataBaseName);
    // ShowData1 at the present time.
    void ShowData(const QList<Single>& IndataMun, const QStringList& IndataStr, const QList<bool>& ErrorOut) override;
    // One sample per line at `InNowTime`: moves an hour window to the sample's hour, raises a line's
    // maximum that the value passes, clears a day window on a new date. A failure is shown in a message box
    // (one open at a time; later ones are logged) and ends the call.
    void ShowData1(const QList<Single>& IndataMun, const QStringList& IndataStr, const QList<bool>& ErrorOut,
                   const DateTime& InNowTime);
    void InitLanguage(const QStringList& InName) override;
    QString GetSetupString() const override;

    // The drawing timer's work: draws the slots from the last drawn one up to the present one.
    void timerTick();
    void timerTickAt(const DateTime& now);
    // The full redraw.
    void AllRenew();

    // The raw-table column that holds the history of a value index; nothing for an index whose history is
    // not logged.
    static std::optional<int> ItemColumn(Integer index);
    // The maximum a value passing `max` raises it to: the value rounded, divided by the step of its size,
    // plus one step.
    static Single raisedMaximum(Single value);
    // Time divisions of the axis for a card width: 4 below 300, 6 below 400, 8 below 500, else 12.
    static int timeDivisions(int cardWidth);
    // The labels of the time axis as the full redraw prints them.
    QStringList timeLabels() const;

    bool dayMode() const { return DayMode; }
    Long startSec() const { return StartSec; }
    Long endSec() const { return EndSec; }
    Long slotCount() const { return SlotCount; }
    Integer distance() const { return Distance; }
    QDate dataDate() const { return DateOfData; }
    int lineCount() const { return int(LineIndex.size()); }
    Single lineMax(int line) const { return LineMax.value(line); }
    Single sample(int line, Long slot) const { return Samples.value(line).value(slot, kNoSample); }
    Long slotOf(Long second) const { return (second - StartSec) / Distance; }
    const PictureBox& plot() const { return BufferPic; }
    int plotWidth() const { return BufferPic.width(); }
    bool readoutShown() const { return !Picture1.isHidden(); }
    QString readoutText() const { return Label3.text(); }
    QRect readoutRect() const { return Picture1.geometry(); }
    const QLabel& legendLabel(int i) const { return Label2[size_t(i)]; }
    const QWidget& legendSwatch(int i) const { return Shape1[size_t(i)]; }
    int fullRedraws() const { return fullRedraws_; }
    int drawingInterval() const { return Timer2.interval(); }

signals:
    void OscillographReSize();
    void OscillographReSizeIng();

protected:
    void cardResized() override { ReSizeHandling(); }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ReSizeHandling();
    void placeLegend();
    void ClearData();
    bool LoadRecords(const QString& databasePath, const QString& tableName, const QString& query);
    // Stores one sample per line (nothing for a line without a value), with the window and maximum rules.
    void addSample(const DateTime& at, const QList<std::optional<Single>>& values);
    double xOf(Long slot) const;
    double yOf(int line, Single value) const;
    void DrawLine(int line);
    void DrawNewPoints(int line, Long last);
    void copyPlot();
    void showReadout(double X, double Y);
    void reportFailure(const char* text, const std::exception& e);

    bool DayMode = false;
    Long StartSec = 0;
    Long EndSec = 0;
    Long SpanSec = 0;
    Integer Distance = 1;
    Long SlotCount = 0;
    QList<Integer> LineIndex;
    QList<Single> LineMax;
    QList<QList<Single>> Samples;
    QDate DateOfData;
    DateTime windowStart_;
    QString TableName;
    bool Initialised = false;

    bool Dragging = false;
    QList<double> PrevX;
    QList<double> PrevY;
    QList<double> CurY;
    QList<Long> LastDrawn;
    QList<Long> GapCount;
    QStringList NameTexts;
    std::array<QString, 50> UnitTexts;

    PictureBox BufferPic; // the plot, off screen
    // The readout box comes first: members go in reverse order, so its children leave it before it goes.
    QWidget Picture1;
    std::array<QWidget, 3> Shape1;
    std::array<QLabel, 2> Label2;
    QLabel Label3;
    LvTimer Timer2;
    bool boxOpen_ = false;
    int fullRedraws_ = 0;
};

} // namespace lv
