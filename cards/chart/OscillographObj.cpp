// The chart card: data window, loading, drawing and the pointer.
#include "cards/chart/OscillographObj.h"

#include "cards/frame/CardSetup.h"
#include "cards/frame/DisplayText.h"
#include "controls/CheckedIndex.h"
#include "platform/Clock.h"
#include "platform/LvError.h"
#include "platform/Messages.h"
#include "platform/dao/Database.h"
#include "platform/gui/ClassicFont.h"
#include "shared/Data1Tables.h"

#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace lv {

namespace {

// Stands in PrevY for "no point to join": a segment is drawn only when the previous y differs from
// it.
constexpr double kNoPoint = 9999;
// These colours also identify the lines: showReadout finds the line under the pointer by comparing
// the pixel with this table. They must stay distinct from each other, from black and from
// kPlotBack.
const QColor kLineColor[OscillographObj::kMaxLines] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(255, 0, 255),
                                                       QColor(255, 255, 0)};
const QColor kPlotBack(255, 255, 128);

// Loaded on the first call and kept, so all charts share one copy.
const QImage& chartStrip()
{
    static const QImage picture = QImage(QStringLiteral(":/cards/chart-strip.png")).convertToFormat(QImage::Format_RGB32);
    return picture;
}

const QImage& plotGradient()
{
    static const QImage picture = QImage(QStringLiteral(":/cards/plot-gradient.png")).convertToFormat(QImage::Format_RGB32);
    return picture;
}

// Drops the date, so times of different days compare by the clock alone; addSample checks the date
// separately in day mode.
Long secondOfDay(const DateTime& t)
{
    return Long(t.hour() * 3600 + t.minute() * 60 + t.second());
}

// "2024/5/6 09:00:00": the date without leading zeros, the time in two digits each.
QString queryTime(const DateTime& t)
{
    return t.toDbText();
}

// 33300 gives "09:15". Hours do not wrap, so 86400 gives "24:00", which a day chart can need for
// its last label.
QString hoursMinutes(Long s)
{
    return QStringLiteral("%1:%2").arg(s / 3600, 2, 10, QLatin1Char('0')).arg(s % 3600 / 60, 2, 10, QLatin1Char('0'));
}

void setSolid(QWidget& w, const QColor& color)
{
    QPalette p = w.palette();
    p.setColor(QPalette::Window, color);
    w.setPalette(p);
    // A child widget does not fill itself with its palette's Window colour unless this is on.
    w.setAutoFillBackground(true);
}

} // namespace

// Builds the child widgets first, then runs InitObj and InitLanguage with starting values, so the
// card can draw before its real set-up arrives. The child widgets are members, not heap objects.
OscillographObj::OscillographObj(QWidget* parent) : Card(parent), Timer2(this, 5000, false)
{
    const QFont font = classicFont(QStringLiteral("MS Sans Serif"), 8);
    setFont(font); // the card's own font prints the axis labels
    BufferPic.setBackColor(kPlotBack);
    BufferPic.resize(500 - 2 * kPlotLeft, kPlotHeight);
    for (int i = 0; i < 2; ++i) {
        Shape1[size_t(i)].setParent(this);
        Shape1[size_t(i)].setGeometry(i == 0 ? 31 : 0, 2, 12, 12);
        setSolid(Shape1[size_t(i)], kLineColor[i]);
        Label2[size_t(i)].setParent(this);
        Label2[size_t(i)].setFont(font);
        Label2[size_t(i)].move(48, 0);
        swallowPointerEvents(Shape1[size_t(i)]);
        swallowPointerEvents(Label2[size_t(i)]);
    }
    Picture1.setParent(this);
    Picture1.setGeometry(0, 0, 121, 17);
    setSolid(Picture1, QColor(192, 255, 255));
    // This shape and Label3 hang under Picture1, itself a member. A widget deletes the children it
    // still has when it is destroyed, so both have to be gone before Picture1 is.
    Shape1[2].setParent(&Picture1);
    Shape1[2].setGeometry(0, 0, 17, 18);
    Label3.setParent(&Picture1);
    Label3.setFont(font);
    Label3.move(16, 2);
    Picture1.hide();
    // The readout box appears close to the pointer; mouse moves over it must still reach the card,
    // which decides when to hide it.
    Picture1.setAttribute(Qt::WA_TransparentForMouseEvents);
    makeClosePicture();
    // Without tracking, moves arrive only while a button is held, and both the readout and the
    // resize cursor need moves without one.
    setMouseTracking(true);
    connect(&Timer2, &LvTimer::tick, this, [this] { guardBoundary("chart tick", [this] { timerTick(); }); });

    // The set-up of a new card. Its history comes from a table that a plant rarely has; a database that
    // cannot be read leaves the chart empty instead of failing the card's creation.
    const DateTime start(2007, 12, 28, 9, 0, 0);
    const DateTime end(2007, 12, 28, 19, 0, 0);
    try {
        // Ten hours in slots of 60 seconds give 600 intervals. InitObj rethrows a failed load only
        // after the chart is set up, so the card is usable after the catch.
        InitObj(start, end, 60, {11, 12}, {500, 400}, QStringLiteral("H"), 500, QStringLiteral("Machine1"));
    } catch (const std::exception& e) {
        qWarning("chart: no history for the new card's set-up: %s", e.what());
    }
    // InitLanguage reads up to entry 360 + 49 = 409, so 410 empty texts are the fewest that
    // satisfy it.
    InitLanguage(QStringList(410));
}

// Maps a value's index to its field position in a log record, where field 0 is the time. An index
// without a column gives the line no history, but its live samples are still stored.
std::optional<int> OscillographObj::ItemColumn(Integer index)
{
    // Only the columns the device logs hold the history of a value: output power, AC current, the two DC
    // inputs' voltage, current and power, irradiance and temperature of the first sensor.
    switch (index) {
    case 0: return 1;
    case 4: return 2;
    case 11: return 3;
    case 12: return 4;
    case 13: return 5;
    case 14: return 6;
    case 15: return 7;
    case 16: return 8;
    case 20: return 9;
    case 22: return 10;
    default: return std::nullopt;
    }
}

// Gives the next multiple of the step above v, never v itself, so there is room over the peak. 437
// uses step 100 and gives 500; 500 uses step 500 and gives 1000; 9.6 rounds to 10 first and with
// step 5 gives 15.
Single OscillographObj::raisedMaximum(Single v)
{
    const double r = std::nearbyint(double(v)); // halves to the even neighbour
    int step = 500;
    if (v < 10)
        step = 5;
    else if (v < 50)
        step = 10;
    else if (v < 200)
        step = 50;
    else if (v < 500)
        step = 100;
    else if (v < 1000)
        step = 200;
    return Single((std::trunc(r / step) + 1) * step);
}

// The count is of intervals, so there is one label more: a card 450 px wide has 8 intervals and 9
// labels.
int OscillographObj::timeDivisions(int cardWidth)
{
    if (cardWidth < 300)
        return 4;
    if (cardWidth < 400)
        return 6;
    if (cardWidth < 500)
        return 8;
    return 12;
}

// Sets up a new window: checks the arguments, resets the state of the lines, loads the history,
// then sizes and draws the card. The checks come before the first change to a member, so a refused
// call leaves the old chart intact. A failed load is thrown at the very end, when the chart
// already works. addSample calls this again whenever an hour chart has to move on.
void OscillographObj::InitObj(const DateTime& InStartTime, const DateTime& InEndTime, Integer InDistance,
                              const QList<Integer>& InLineIndex, const QList<Single>& InMax, const QString& InTimeType,
                              Single MeWidth, const QString& DataBaseName)
{
    const qsizetype n = InLineIndex.size();
    if (n < 1 || n > kMaxLines)
        throw LvError(InvalidCall, QStringLiteral("a chart has one to four lines, not %1").arg(n));
    // Distance is a divisor below and in addSample, so zero must not get through.
    if (InDistance <= 0)
        throw LvError(InvalidCall, QStringLiteral("a slot of %1 seconds").arg(InDistance));
    const Long start = secondOfDay(InStartTime);
    const Long end = secondOfDay(InEndTime);
    // Only the time of day counts. A window across midnight has its end below its start and is
    // refused, and the slot limit bounds the memory taken by ClearData.
    if (end < start || (end - start) / InDistance > kMaxSlots)
        throw LvError(InvalidCall, QStringLiteral("a window of %1 to %2 seconds").arg(start).arg(end));
    if (InMax.size() < n)
        throw LvError(SubscriptOutOfRange, QStringLiteral("%1 maxima for %2 lines").arg(InMax.size()).arg(n));

    DayMode = InTimeType.toUpper() == QLatin1String("D");
    Timer2.setInterval(DayMode ? 60000 : 5000);
    Distance = InDistance;
    StartSec = start;
    EndSec = end;
    SpanSec = EndSec - StartSec;
    // The division drops a remainder: 23:00:00 to 23:59:59 is 3599 seconds, which makes 59
    // intervals of 60 seconds.
    SlotCount = SpanSec / Distance;
    Samples = QList<QList<Single>>(n);
    // addSample passes this object's own LineIndex, LineMax and TableName by reference, so no
    // member may be cleared before the matching argument has been read.
    LineIndex = InLineIndex;
    LineMax = InMax.mid(0, n);
    PrevX = QList<double>(n, 0);
    PrevY = QList<double>(n, 0);
    CurY = QList<double>(n, 0);
    LastDrawn = QList<Long>(n, 0);
    GapCount = QList<Long>(n, 0);
    Label2[1].setVisible(n > 1);
    Shape1[1].setVisible(n > 1);
    placeLegend();
    ClearData();
    DateOfData = InStartTime.date();
    windowStart_ = InStartTime;
    TableName = DataBaseName;
    // Both bounds are exclusive: a row stamped exactly at the start or the end is not loaded.
    const QString query = QStringLiteral("Select * From [%1] Where [%2] > #%3# And [%2] < #%4#")
                              .arg(TableName, Data1::TimeColumn, queryTime(InStartTime), queryTime(InEndTime));
    // A history that cannot be read is reported once the chart stands: its live samples still draw.
    std::exception_ptr loadFailure;
    // LoadRecords passes its rows to addSample, which needs the window, the date and the sized
    // Samples. All of them have to be set before this point.
    try {
        LoadRecords(Data1::path(), TableName, query);
    } catch (...) {
        loadFailure = std::current_exception();
    }
    // ReSizeHandling redraws the plot only when this is set. Setting it after the load spares a
    // new chart a full redraw each time a loaded value raises a maximum.
    Initialised = true;
    Timer2.setEnabled(true);
    // The lower bound leaves a plot at least 8 px wide. A width that is not a finite number cannot
    // be rounded, so it becomes 500.
    const int width = std::isfinite(MeWidth) ? int(std::lround(std::clamp(double(MeWidth), 2.0 * kPlotLeft + 8, 4000.0)))
                                             : 500;
    setCardSize(width, kHeight);
    ReSizeHandling();
    if (loadFailure)
        std::rethrow_exception(loadFailure);
}

void OscillographObj::ClearData()
{
    // Slots 0 to SlotCount are both valid, one at each edge of the plot, hence the extra element.
    for (QList<Single>& line : Samples)
        line = QList<Single>(qsizetype(SlotCount) + 1, kNoSample);
}

// Replays the stored rows through addSample, so history and live values follow the same rules. It
// returns false for an unknown table or an empty result; a database error is thrown to InitObj,
// which keeps it until the chart stands.
bool OscillographObj::LoadRecords(const QString& databasePath, const QString& tableName, const QString& query)
{
    Database db = Database::OpenDatabase(databasePath);
    // The table name reaches the query only when it names one of the file's tables exactly.
    if (!isValidIdentifier(tableName) || !db.HasTable(tableName)) {
        db.Close();
        return false;
    }
    // Read once front to back: a day's rows are not kept beside the samples they become.
    Recordset rs = db.OpenRecordset(query, Database::dbOpenForwardOnly);
    if (rs.Eof()) {
        rs.Close();
        db.Close();
        return false;
    }
    const int fieldCount = rs.FieldCount();
    // The fields of the lines' columns, once; each reads the current row. A column the table does not have
    // gives that line no history.
    QList<std::optional<Field>> fields;
    for (Integer index : LineIndex) {
        const std::optional<int> column = ItemColumn(index);
        fields << (column && *column < fieldCount ? std::optional<Field>(rs.Fields(*column)) : std::nullopt);
    }
    const Field time = rs.Fields(0);
    QList<std::optional<Single>> values(fields.size());
    while (!rs.Eof()) {
        // A field that is Null gives that line no sample from this row.
        for (qsizetype i = 0; i < fields.size(); ++i) {
            // The list is reused for each row, so a value from the row before must be removed
            // first.
            values[i].reset();
            if (fields[i]) {
                const QVariant v = fields[i]->Value();
                if (!v.isNull())
                    values[i] = Single(v.toDouble());
            }
        }
        // The time is read once: it comes as a date, or as a text the field reads as one.
        const QVariant when = time.Value();
        if (!when.isNull())
            addSample(when.metaType() == QMetaType::fromType<DateTime>() ? when.value<DateTime>() : time.DateValue(),
                      values);
        rs.MoveNext();
    }
    rs.Close();
    db.Close();
    return true;
}

void OscillographObj::ShowData(const QList<Single>& IndataMun, const QStringList& IndataStr, const QList<bool>& ErrorOut)
{
    ShowData1(IndataMun, IndataStr, ErrorOut, now());
}

// Picks the values of this chart's lines out of the full list, in line order: with LineIndex {11,
// 12} it takes entries 11 and 12. A failure here, or in the history load that addSample may start,
// is reported and does not reach the caller.
void OscillographObj::ShowData1(const QList<Single>& IndataMun, const QStringList&, const QList<bool>&,
                                const DateTime& InNowTime)
{
    try {
        QList<std::optional<Single>> values;
        for (Integer index : LineIndex)
            values << checkedAt(IndataMun, index);
        addSample(InNowTime, values);
    } catch (const std::exception& e) {
        reportFailure("資料計算出錯注意下", e);
    }
}

void OscillographObj::reportFailure(const char* text, const std::exception& e)
{
    // The refresh runs on while a box is open: one box per card, later failures are only logged.
    qWarning("chart \"%s\": %s", qPrintable(TableName), e.what());
    if (boxOpen_)
        return;
    boxOpen_ = true;
    Messages::show(QString::fromUtf8(text));
    boxOpen_ = false;
}

// Files one set of values under its time slot. A day chart ignores times outside its window, and
// the first sample of another date only clears the chart and is not stored itself. An hour chart
// moves its window to the hour of a sample that falls outside. The maxima are then raised where
// needed before the values are stored.
void OscillographObj::addSample(const DateTime& at, const QList<std::optional<Single>>& values)
{
    const Long t = secondOfDay(at);
    if (DayMode) {
        if (t > EndSec || t < StartSec)
            return;
        if (at.date() != DateOfData) {
            ClearData();
            for (int i = 0; i < lineCount(); ++i) {
                LastDrawn[i] = 0;
                PrevY[i] = kNoPoint;
                GapCount[i] = 0;
            }
            ReSizeHandling();
            DateOfData = at.date();
            return;
        }
    } else if (t > EndSec || t < StartSec) {
        const int hh = at.hour();
        const DateTime start(at.year(), at.month(), at.day(), hh, 0, 0);
        // Hour 23 stops at 23:59:59 because the following midnight is second 0, below the start,
        // and InitObj would refuse it.
        const DateTime end = hh != 23 ? start.addHours(1) : DateTime(at.year(), at.month(), at.day(), 23, 59, 59);
        // Keeps lines, maxima and width. If the load fails, this throws with the window already
        // moved, so the sample is dropped and the next one falls inside the new window.
        InitObj(start, end, Distance, LineIndex, LineMax, QStringLiteral("H"), Single(width()), TableName);
    }
    for (int i = 0; i < lineCount(); ++i) {
        if (!values.value(i))
            continue;
        const Single v = *values[i];
        // A new maximum changes the height of each point already drawn, so the whole plot has to
        // be drawn again.
        if (v > LineMax[i]) {
            LineMax[i] = raisedMaximum(v);
            ReSizeHandling();
        }
    }
    // The window check above keeps this within 0 to SlotCount. With a start of 09:00 and 60-second
    // slots, 09:05:30 gives 330 / 60 = slot 5; a later value in the same slot replaces the earlier
    // one.
    const Long slot = (t - StartSec) / Distance;
    for (int i = 0; i < lineCount(); ++i)
        if (values.value(i))
            Samples[i][slot] = *values[i];
}

// Keeps the whole list, since showReadout looks names up by value index. The legend has two
// entries, so only the first two lines get a label.
void OscillographObj::InitLanguage(const QStringList& InName)
{
    NameTexts = InName;
    for (int i = 0; i < 2 && i < lineCount(); ++i) {
        Label2[size_t(i)].setText(checkedAt(InName, LineIndex[i]));
        Label2[size_t(i)].adjustSize();
    }
    placeLegend(); // the second entry follows the first one's new width at once
    // Entries 360 to 409 are the unit texts of values 0 to 49.
    for (int k = 0; k < 50; ++k)
        UnitTexts[size_t(k)] = checkedAt(InName, 360 + k);
}

// LineMax may have been raised by samples since the set-up, so the string carries the grown scale.
QString OscillographObj::GetSetupString() const
{
    CardSetup s;
    s.kind = ChartCard;
    s.table = TableName;
    s.width = Single(width());
    s.timeType = DayMode ? QStringLiteral("D") : QStringLiteral("H");
    s.index = LineIndex;
    s.maximum = LineMax;
    return writeCardSetup(s);
}

void OscillographObj::placeLegend()
{
    // The square is placed from the first label and the second label from the square, so this
    // order matters.
    Shape1[1].move(Label2[0].x() + Label2[0].width() + 3, 2);
    Label2[1].move(Shape1[1].x() + Shape1[1].width() + 3, 0);
}

// Fits the card to its current width: background and frame first, then the plot picture, then the
// full redraw, which prints its scales on top of the fresh background.
void OscillographObj::ReSizeHandling()
{
    placeClosePicture();
    placeLegend();
    stretchBackground(chartStrip());
    setCardSize(width(), kHeight);
    DrawBorder3DRounded(*this, chartStrip(), 2, 1, Single(width() - 2), Single(height() - 1));
    BufferPic.resize(std::max(1, width() - 2 * kPlotLeft), kPlotHeight);
    DrawBorder3DRounded(*this, chartStrip(), Single(width() - kGrip), 1, Single(width() - 2), Single(height() - 1));
    // A drag changes the width with each mouse move, so the costly redraw waits for the release.
    // Before InitObj has run there is no window to draw.
    if (Initialised && !Dragging)
        AllRenew();
}

// Slot 0 lies on the left edge and SlotCount on the right: with 60 intervals on 420 px, slot 15 is
// at 105. SlotCount must not be zero; AllRenew refuses such a window.
double OscillographObj::xOf(Long slot) const
{
    return double(slot) * BufferPic.width() / double(SlotCount);
}

// Zero is at the bottom and the line's maximum at the top: 250 of 500 on a height of 100 gives 50.
// A maximum of 0 would divide by zero, so each value then lies on the bottom edge.
double OscillographObj::yOf(int line, Single value) const
{
    const double H = BufferPic.height();
    if (LineMax[line] == 0)
        return H;
    return H - double(value) * H / double(LineMax[line]);
}

QStringList OscillographObj::timeLabels() const
{
    const int d = timeDivisions(width());
    QStringList labels;
    for (int e = 0; e <= d; ++e) {
        // A day window ends at the start of its last slot, so one slot is added: from 0 to 86340
        // with 60-second slots the span is 86400, and the last label reads 24:00.
        const double span = DayMode ? double(Distance) + SpanSec : double(SpanSec);
        const Long s = Long(std::nearbyint(StartSec + span * e / d));
        labels << hoursMinutes(s);
    }
    return labels;
}

// Redraws the plot picture from the stored samples, prints the scales and times on the card around
// it, and copies the picture over. It needs BufferPic at its final size, which ReSizeHandling sees
// to.
void OscillographObj::AllRenew()
{
    try {
        if (SlotCount < 1)
            throw LvError(InvalidCall, QStringLiteral("a window without slot intervals"));
        ++fullRedraws_;
        const double W = BufferPic.width();
        const double H = BufferPic.height();
        BufferPic.clear();
        BufferPic.paintPicture(plotGradient(), QRectF(0, 0, W, H));
        BufferPic.box(0, 0, W, H, QColor(0, 0, 0));
        // The scale numbers beside their grid lines; the lowest would reach into the time labels under the
        // plot, so it sits just above them.
        const double timeTop = kPlotTop + H + 1;
        auto scaleTop = [&](int k, const QString& text) { return std::min(kPlotTop + H - k * H / 5 - 5, timeTop - textHeight(text)); };
        setForeColor(QColor(255, 0, 0));
        for (int k = 0; k <= 5; ++k) {
            BufferPic.line(0, k * H / 5, W, k * H / 5, QColor(0, 0, 0));
            const QString text = singleDisplayText(Single(k * double(LineMax[0]) / 5)).rightJustified(5, QLatin1Char(' '));
            print(3, scaleTop(k, text), text);
        }
        if (lineCount() >= 2) {
            setForeColor(QColor(0, 0, 255));
            // The second line's scale goes on the right and stops at four fifths of its maximum.
            // Its grid lines fall on those already drawn.
            for (int k = 0; k <= 4; ++k) {
                BufferPic.line(0, k * H / 5, W, k * H / 5, QColor(0, 0, 0));
                const QString text = QStringLiteral(" ") + singleDisplayText(Single(k * double(LineMax[1]) / 5));
                print(kPlotLeft + W, scaleTop(k, text), text);
            }
        }
        setForeColor(QColor(0, 0, 0));
        const int d = timeDivisions(width());
        const QStringList labels = timeLabels();
        for (int e = 0; e <= d; ++e) {
            BufferPic.line(e * W / d, 0, e * W / d, H, QColor(0, 0, 0));
            print(kPlotLeft + e * W / d - 10, timeTop, labels[e]);
        }
        // The lines come after the grid so that their colours stay on top, where showReadout looks
        // for them. Where two lines meet, the later one covers the earlier.
        for (int line = 0; line < lineCount(); ++line)
            DrawLine(line);
        copyPlot();
    } catch (const std::exception& e) {
        reportFailure("示波器的ALLRENEW 錯誤", e);
    }
}

// Joins the samples of one line from the first slot to the last. Up to three empty slots are
// bridged by a straight segment and a fourth breaks the line: samples in slots 5 and 9 are joined,
// those in 5 and 10 are not. The last point is left in PrevX, PrevY and CurY, from which
// DrawNewPoints carries on.
void OscillographObj::DrawLine(int line)
{
    // A day holds far more slots than the plot has pixels: a segment whose ends round to one pixel draws
    // nothing, so it is not handed to the picture at all. The pixels are those of drawing every segment.
    const QList<Single>& samples = std::as_const(Samples)[line];
    const QColor& color = kLineColor[line];
    double prevX = 0;
    double prevY = kNoPoint;
    double curY = CurY[line];
    long prevPx = 0;
    long prevPy = 0;
    Long missing = 0;
    for (Long j = 0; j <= SlotCount; ++j) {
        const Single v = samples[j];
        if (v != kNoSample) {
            curY = yOf(line, v);
            const double x = xOf(j);
            const long px = std::lround(x);
            const long py = std::lround(curY);
            if (prevY != kNoPoint && (px != prevPx || py != prevPy))
                BufferPic.line(prevX, prevY, x, curY, color);
            // The previous point advances even when no segment was drawn, because both ends share
            // a pixel and nothing is lost.
            prevY = curY;
            prevX = x;
            prevPx = px;
            prevPy = py;
            missing = 0;
        } else if (++missing > 3) {
            prevY = kNoPoint;
        }
    }
    PrevX[line] = prevX;
    PrevY[line] = prevY;
    CurY[line] = curY;
}

void OscillographObj::timerTick()
{
    timerTickAt(now());
}

// Adds what is new since the last tick without redrawing the plot. A failure is only logged, since
// the tick comes round again and a box each time would be in the way.
void OscillographObj::timerTickAt(const DateTime& at)
{
    try {
        const Long t = secondOfDay(at);
        // Rounds to the nearest slot, so this can be one ahead of the slot addSample fills. A time
        // before the window counts as slot 0.
        const Long last = t > StartSec ? Long(std::nearbyint(double(t - StartSec) / Distance)) : 0;
        for (int line = 0; line < lineCount(); ++line)
            DrawNewPoints(line, last);
        copyPlot();
    } catch (const std::exception& e) {
        qWarning("chart \"%s\": drawing tick skipped: %s", qPrintable(TableName), e.what());
    }
}

// Starts at the slot it ended on, since that slot's sample may have arrived after the previous
// tick.
void OscillographObj::DrawNewPoints(int line, Long last)
{
    for (Long i = LastDrawn[line]; i <= last && i <= SlotCount; ++i) {
        const Single v = Samples[line][i];
        if (v != kNoSample) {
            CurY[line] = yOf(line, v);
            if (PrevY[line] != kNoPoint)
                BufferPic.line(PrevX[line], PrevY[line], xOf(i), CurY[line], kLineColor[line]);
            PrevY[line] = CurY[line];
            PrevX[line] = xOf(i);
            GapCount[line] = 0;
        } else if (++GapCount[line] > 3) {
            PrevY[line] = kNoPoint;
        }
    }
    // This can lie beyond SlotCount once the window is over; the loop then does nothing until
    // InitObj sets it back to 0.
    LastDrawn[line] = last;
}

// Lines are drawn into BufferPic, off the card, and show only after this copy.
void OscillographObj::copyPlot()
{
    paintPicture(BufferPic.image(), QRectF(kPlotLeft, kPlotTop, BufferPic.width(), BufferPic.height()));
}

void OscillographObj::mousePressEvent(QMouseEvent* event)
{
    Card::mousePressEvent(event);
    // The strip of kGrip pixels at the right edge is the handle for changing the width.
    if (event->button() == Qt::LeftButton && event->position().x() > width() - kGrip) {
        ObjState = 2;
        Dragging = true;
    }
}

void OscillographObj::mouseMoveEvent(QMouseEvent* event)
{
    Card::mouseMoveEvent(event);
    const double X = event->position().x();
    const double Y = event->position().y();
    const Qt::MouseButtons buttons = event->buttons();
    setCursor(buttons == Qt::NoButton && X > width() - kGrip ? Qt::SizeHorCursor : Qt::ArrowCursor);
    // The left button must be the only one held. Positions of 200 or less are ignored, which keeps
    // a dragged card wider than that.
    if (buttons == Qt::LeftButton && Dragging && X > 200) {
        setCardSize(int(X), height());
        guardBoundary("chart resize", [this] { emit OscillographReSizeIng(); });
    }
    const double W = BufferPic.width();
    const double H = BufferPic.height();
    // The readout belongs to a pointer strictly inside the plot with no button held; in any other
    // case the box is hidden.
    if (buttons == Qt::NoButton && X > kPlotLeft && X < kPlotLeft + W && Y > kPlotTop && Y < kPlotTop + H)
        guardBoundary("chart readout", [&] { showReadout(X, Y); });
    else
        Picture1.hide();
}

void OscillographObj::mouseReleaseEvent(QMouseEvent* event)
{
    Card::mouseReleaseEvent(event);
    if (Dragging)
        guardBoundary("chart resized", [this] { emit OscillographReSize(); });
    // Has to be cleared before ReSizeHandling, which leaves the plot undrawn while it is set.
    Dragging = false;
    guardBoundary("chart resize", [this] { ReSizeHandling(); });
    ObjState = 0;
}

// Tells the line from the pixel colour, then works out the time from the x position and takes the
// value from the samples, not from the height of the pointer.
void OscillographObj::showReadout(double X, double Y)
{
    const int px = int(X - kPlotLeft);
    int py = int(Y - kPlotTop);
    QColor color = BufferPic.pixel(px, py);
    const auto plain = [](const QColor& c) { return !c.isValid() || c == QColor(0, 0, 0) || c == kPlotBack; };
    // Looks up to 3 px below and above, nearest rows first, so a thin line need not be hit
    // exactly. The search ends at the first colour that is not plain.
    for (int probe : {1, -1, 2, -2, 3, -3}) {
        if (!plain(color))
            break;
        color = BufferPic.pixel(px, py + probe);
    }
    int line = -1;
    for (int i = 0; i < lineCount(); ++i) {
        if (color == kLineColor[i]) {
            line = i;
            break;
        }
    }
    if (line < 0) {
        Picture1.hide();
        return;
    }
    setSolid(Shape1[2], kLineColor[line]);
    // Inverse of xOf in seconds: pixel 105 of 420 in an hour from 09:00 is 32400 + 900 = 33300,
    // shown as 09:15:00, and with 60-second slots that is slot 15.
    const Long s = Long(std::nearbyint(px / double(BufferPic.width()) * SpanSec + StartSec));
    const Long slot = (s - StartSec) / Distance;
    const Single value = sample(line, slot);
    const Integer index = LineIndex[line];
    QString text = NameTexts.value(index) + QStringLiteral(" ") + hoursMinutes(s) +
                   QStringLiteral(":%1").arg(s % 60, 2, 10, QLatin1Char('0'));
    // An empty slot shows only the name and the time.
    if (value != kNoSample)
        text += QStringLiteral(" : ") + singleDisplayText(value) +
                (index >= 0 && index < 50 ? UnitTexts[size_t(index)] : QString());
    Label3.setText(text);
    Label3.adjustSize();
    const int boxWidth = Picture1.width();
    const int boxHeight = Picture1.height();
    // The box goes 20 px right of and below the pointer, or against the card's edge where it would
    // not fit.
    const int left = X + 20 + boxWidth <= width() ? int(X + 20) : width() - boxWidth;
    const int top = Y + 20 + boxHeight <= height() ? int(Y + 20) : height() - boxHeight;
    Picture1.setGeometry(left, top, Label3.x() + Label3.width() + 5, boxHeight);
    Picture1.show();
    Picture1.raise();
}

} // namespace lv
