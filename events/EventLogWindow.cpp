// The event log window: placing, drawing and the handlers of the calendar.
#include "events/EventLogWindow.h"

#include "controls/ControlFont.h"
#include "events/DayGridWindow.h"
#include "platform/Clock.h"
#include "platform/LvError.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/ClassicFont.h"
#include "platform/gui/PictureBox.h"
#include "platform/gui/Twips.h"
#include "shared/Language.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLocale>
#include <cmath>
#include <utility>

namespace lv {

namespace {

// The window's inner size as designed, in twips; every recorded place scales against it.
constexpr double kDesignWidth = 11115;
constexpr double kDesignHeight = 8400;
constexpr int kFirstYear = 1980;
constexpr int kYearCount = 101; // 1980 .. 2080
// The tip: 2295 by 495 twips, its icon 480 square, its text 1815 by 495 beside the icon.
constexpr int kTipWidth = 2295;
constexpr int kTipHeight = 495;
constexpr int kTipIcon = 480;
// Language text of the message shown when a month cannot be read.
constexpr int kMonthUnreadableText = 221;

int px(double twips)
{
    return int(std::lround(twipsToPixels(twips)));
}

// The result is still in twips: QRect serves only as a holder for four numbers, which layOut later
// scales and turns into pixels.
QRect twipsRect(double left, double top, double width, double height)
{
    return QRect(int(left), int(top), int(width), int(height));
}

// The glass strip of the title band: 2 pixels wide and 65 high, light blue; rows 0..21 one colour, row 22
// a shade darker, then brightening evenly to row 64.
QImage glassStrip()
{
    QImage strip(2, 65, QImage::Format_RGB32);
    for (int y = 0; y < 65; ++y) {
        QColor c(223, 251, 255);
        if (y == 22) {
            c = QColor(209, 247, 255);
        } else if (y > 22) {
            // t runs from 1/42 in row 23 to 1 in row 64. Row 43 has t = 0.5 and gets the colour
            // (217, 248, 254).
            const double t = (y - 22) / 42.0;
            c = QColor(int(std::lround(209 + (225 - 209) * t)), int(std::lround(247 + (248 - 247) * t)),
                       int(std::lround(255 + (253 - 255) * t)));
        }
        for (int x = 0; x < 2; ++x)
            strip.setPixelColor(x, y, c);
    }
    return strip;
}

// The palette colour alone is not enough: a plain child widget paints its background only with
// autoFillBackground on.
void setBackground(QWidget& w, const QColor& colour)
{
    w.setAutoFillBackground(true);
    QPalette p = w.palette();
    p.setColor(QPalette::Window, colour);
    w.setPalette(p);
}

} // namespace

// Builds the widgets first, then fills texts and lists, loads the current month, and only then
// lays out and draws. The later steps rely on the earlier ones, so their order matters.
EventLogWindow::EventLogWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Event Log")); // a fixed caption, the same in every language
    setBackground(*this, QColor(255, 255, 192));
    resize(px(kDesignWidth), px(kDesignHeight));
    move(px(3210), px(2010)); // where the window opens on the screen

    strip_ = glassStrip();
    band_ = new PictureBox(this);
    band_->setObjectName(QStringLiteral("Picture6"));
    title_ = new QLabel(band_);
    title_->setObjectName(QStringLiteral("Label2"));
    title_->setFrameShape(QFrame::Box);
    title_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label covers the whole band, so it must be see-through for the glass strip to show
    // behind the text.
    title_->setAttribute(Qt::WA_TranslucentBackground);

    for (int k = 0; k < 7; ++k) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(k));
        label->setFrameShape(QFrame::Box);
        label->setAlignment(Qt::AlignCenter);
        // Labels 0 and 6 are Sunday and Saturday and get the weekend colour.
        setBackground(*label, k == 0 || k == 6 ? QColor(192, 192, 255) : QColor(255, 224, 192));
        weekdays_[size_t(k)] = label;
    }
    for (int i = 0; i < kCalendarCells; ++i) {
        auto* frame = new QFrame(this);
        frame->setFrameShape(QFrame::Box);
        frame->setLineWidth(1);
        // The picture box sits inside a frame that draws the border. The frame's outer size sets
        // the icon size; the box's inner width places the icons.
        auto* cell = new PictureBox(frame);
        cell->setObjectName(QStringLiteral("Picture1_%1").arg(i));
        // Without tracking, moves arrive only while a button is held, and the tip would not follow
        // a bare pointer.
        cell->setMouseTracking(true);
        cell->setBackColor(cellWhite());
        connect(cell, &PictureBox::mouseMove, this, [this, i](Qt::MouseButtons, QPointF pos) {
            guardBoundary("event log pointer", [&] { pointAt(i, pos.x(), pos.y()); });
        });
        connect(cell, &PictureBox::mouseUp, this, [this, i, cell](Qt::MouseButton button, QPointF pos) {
            // The widget that took the press also gets the release, wherever the pointer is by
            // then. The position test lets the user cancel a click by dragging off the cell.
            if (button == Qt::LeftButton && cell->rect().contains(pos.toPoint()))
                guardBoundary("event log day click", [&] { clickCell(i); });
        });
        cellFrames_[size_t(i)] = frame;
        cells_[size_t(i)] = cell;
    }
    today_ = new QLabel(this);
    today_->setObjectName(QStringLiteral("Label10"));
    today_->setAlignment(Qt::AlignCenter);
    setBackground(*today_, QColor(255, 192, 192));
    years_ = new QComboBox(this);
    years_->setObjectName(QStringLiteral("Combo1"));
    months_ = new QComboBox(this);
    months_->setObjectName(QStringLiteral("Combo2"));
    // Only a choice the user makes loads a month; selecting the entries from code (activation) does not.
    connect(years_, &QComboBox::activated, this,
            [this](int index) { guardBoundary("event log year", [&] { chooseYear(index); }); });
    connect(months_, &QComboBox::activated, this,
            [this](int index) { guardBoundary("event log month", [&] { chooseMonth(index); }); });

    tip_ = new QFrame(this);
    tip_->setObjectName(QStringLiteral("Picture8"));
    setBackground(*tip_, QColor(255, 255, 128));
    tip_->resize(px(kTipWidth), px(kTipHeight));
    tipIcon_ = new QLabel(tip_);
    tipIcon_->setObjectName(QStringLiteral("Picture9"));
    tipIcon_->setGeometry(0, 0, px(kTipIcon), px(kTipIcon));
    tipText_ = new QLabel(tip_);
    tipText_->setObjectName(QStringLiteral("Label6"));
    tipText_->setGeometry(px(kTipIcon), 0, px(kTipWidth - kTipIcon), px(kTipHeight));
    tipText_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A child that is not hidden explicitly would appear together with the window; pointAt shows
    // the tip when needed.
    tip_->hide();

    // The load; a step that fails is passed over.
    passOver([&] { SetFont(language().LanguageFont); });
    // Must come before the month list is filled, since that takes its names from texts_, and
    // before the first drawing, which needs the icon pictures.
    passOver([&] { InitLanguage(); });
    passOver([&] {
        for (int i = 0; i < kYearCount; ++i)
            years_->addItem(QString::number(kFirstYear + i));
    });
    passOver([&] {
        for (const QString& name : texts_.MonthNames)
            months_->addItem(name);
    });
    const DateTime today = now();
    month_.ShownYear = Integer(today.year());
    month_.ShownMonth = Integer(today.month());
    passOver([&] { today_->setText(QLocale::system().toString(today.date(), QLocale::ShortFormat)); });
    // Needs both lists filled, because it checks the wanted entry against their counts.
    selectListEntries();
    // The month has to be loaded before layOut, whose last step draws the days from month_.
    loadMonth(true);
    SelectedCell_ = kNoCell;
    // Sets the design places and laidOut_, without which the layOut call below would return at
    // once.
    Resizeinit();
    layOut();
}

EventLogWindow::~EventLogWindow()
{
    IconPictures = {};
}

void EventLogWindow::SetFont(const QString& FontString)
{
    setChildFontNames(*this, FontString);
    // The day grid exists only after the first click on a day.
    if (dayGrid_)
        dayGrid_->SetFont(FontString);
}

// Replaces the stored texts and the weekday labels but does not redraw the calendar; the month
// title follows with the next renewdatetable.
void EventLogWindow::InitLanguage()
{
    texts_ = currentEventTexts();
    for (int k = 0; k < 7; ++k)
        weekdays_[size_t(k)]->setText(texts_.WeekdayNames[size_t(k)]);
    // Picture 0 or 1 belongs to the slot value of the same number, as does the tip text. A missing
    // file leaves its picture as it was, and renewdatetable skips a picture that is null.
    for (int n = 0; n < 2; ++n) {
        const QString file = ProgramFolder::file(QStringLiteral("\\image\\Ev%1.jpg").arg(n));
        if (QFile::exists(file))
            IconPictures[size_t(n)] = QImage(file);
    }
}

// Brings both lists in line with the shown month: year 2024 is entry 44 and March entry 2. A value
// with no entry clears the selection by setting -1.
void EventLogWindow::selectListEntries()
{
    const int month = month_.ShownMonth - 1;
    months_->setCurrentIndex(month >= 0 && month < months_->count() ? month : -1);
    const int year = month_.ShownYear - kFirstYear;
    years_->setCurrentIndex(year >= 0 && year < years_->count() ? year : -1);
}

// Reads the month that month_ is set to, without drawing it; the caller redraws. With
// sayEveryFailure false only the first of a run of failures is reported, and a success in between
// makes the next failure count as new.
void EventLogWindow::loadMonth(bool sayEveryFailure)
{
    ++loads_;
    QString problem;
    // The old state must be saved before the next line overwrites it, as it tells a new failure
    // from a continuing one.
    const bool wasUnreadable = monthUnreadable_;
    monthUnreadable_ = !month_.reloadmon(&problem);
    if (monthUnreadable_ && (sayEveryFailure || !wasUnreadable)) {
        qWarning("event log: month %d/%d not loaded: %s", int(month_.ShownYear), int(month_.ShownMonth), qPrintable(problem));
        Messages::show(language().LangText[kMonthUnreadableText], windowTitle());
    }
}

// Refreshes in place: the selected cell stays marked, and an open day grid is refilled for the
// same day.
void EventLogWindow::reloadShownMonth()
{
    // If the message takes the activation, closing it activates this window and reloads again.
    // Passing false keeps that second failure silent, so the message cannot come back endlessly.
    loadMonth(false);
    renewdatetable(month_.ShownYear, month_.ShownMonth, SelectedCell_);
    if (dayGrid_ && dayGrid_->isVisible() && SelectedDay_ != 0)
        fillDayGrid();
}

// The year is stored before the load because loadMonth takes no date and works on month_. The
// selection goes, since the same cell may hold another day in the new month.
void EventLogWindow::chooseYear(int index)
{
    month_.ShownYear = Integer(kFirstYear + index);
    SelectedCell_ = kNoCell;
    loadMonth(true);
    renewdatetable(month_.ShownYear, month_.ShownMonth, kNoCell);
}

void EventLogWindow::chooseMonth(int index)
{
    // List entries count from 0 and months from 1, so entry 2 is March.
    month_.ShownMonth = Integer(index + 1);
    SelectedCell_ = kNoCell;
    loadMonth(true);
    renewdatetable(month_.ShownYear, month_.ShownMonth, kNoCell);
}

// Redraws the whole calendar in two passes: the first empties all 42 cells, the second draws those
// that hold a day. It also renews CellDay_ and IconSize_, which pointAt and clickCell use to
// interpret the pointer.
void EventLogWindow::renewdatetable(Integer year, Integer month, Integer selectedCell)
{
    const int first = month_.Getfirstday(year, month);
    const int days = month_.MonthDays[size_t(month)];
    const DateTime today = now();
    // The day number alone would mark the same day in every month, so today's colour also needs
    // the shown year and month to match.
    const bool thisMonth = today.year() == month_.ShownYear && today.month() == month_.ShownMonth;
    // Cells before the first and after the last day are skipped below, so anything left from the
    // previous month must be removed here.
    for (int i = 0; i < kCalendarCells; ++i) {
        PictureBox* cell = cells_[size_t(i)];
        cell->setBackColor(cellWhite());
        cell->clear();
        CellDay_[size_t(i)] = 0;
    }
    const std::array<uint8_t, kCalendarCells> cellDays = calendarCellDays(first, days);
    for (int j = 0; j < kCalendarCells; ++j) {
        const int d = cellDays[size_t(j)];
        if (d == 0)
            continue;
        PictureBox* cell = cells_[size_t(j)];
        cell->setBackColor(dayCellColor(thisMonth && today.day() == d, j == selectedCell));
        cell->clear();
        cell->setForeColor(Qt::black);
        cell->print(0, 0, QString::number(d));
        CellDay_[size_t(j)] = uint8_t(d);
        const QFrame* frame = cellFrames_[size_t(j)];
        // All frames are laid out at one size, so this single field holds for every cell, and
        // pointAt tests against the same edge that was drawn.
        IconSize_ = Integer(dayIconSize(frame->width(), frame->height()));
        const EventDay& day = month_.day(d - 1);
        for (int k = 0; k < EventDay::kIconSlots; ++k) {
            const int v = day.IconSlot[size_t(k)];
            if (v < 0 || v > 1 || IconPictures[size_t(v)].isNull())
                continue; // an icon whose picture was absent stays empty
            // Slots run left to right in rows of four against the right edge, matching
            // iconPositionAt. With a cell width of 103 and icons of 25, slot 6 starts at x = 103 -
            // 2 * 25 = 53 and y = 25.
            const QRectF square(cell->width() - (4 - k % 4) * IconSize_, (k / 4) * IconSize_, IconSize_, IconSize_);
            // Only the top left 31 by 31 pixels of the picture are used, stretched or shrunk to
            // the square.
            cell->paintPicture(IconPictures[size_t(v)], square, PaintMode::Copy, QRect(0, 0, 31, 31));
        }
    }
    title_->setText(monthTitle(texts_, year, month));
}

// Turns a pointer place inside a cell into an icon slot of that day and shows the matching picture
// and text. The tip goes away when the pointer is beside the icons or over an empty slot.
void EventLogWindow::pointAt(int cellIndex, double x, double y)
{
    const int d = CellDay_[size_t(cellIndex)];
    if (d == 0)
        return;
    const PictureBox* cell = cells_[size_t(cellIndex)];
    const int position = iconPositionAt(x, y, cell->width(), IconSize_);
    const EventDay& day = month_.day(d - 1);
    // The position is tested first, because -1 must not be used as an index into IconSlot.
    if (position < 0 || day.IconSlot[size_t(position)] == -1) {
        tip_->hide();
        return;
    }
    // The tip is a child of the window, so the place is converted from cell to window coordinates
    // before it is fitted inside the window.
    const QPoint pointer = cell->mapTo(this, QPoint(int(std::lround(x)), int(std::lround(y))));
    tip_->move(tipPosition(pointer, tip_->size(), size()));
    const int v = day.IconSlot[size_t(position)];
    tipIcon_->setPixmap(QPixmap::fromImage(IconPictures[size_t(v)]));
    tipText_->setText(texts_.IconTips[size_t(v)]);
    tip_->show();
    tip_->raise();
}

// A click on a cell without a day still moves the selection there, which removes the colour from
// the day selected before. SelectedDay_ becomes 0 and no day grid opens.
void EventLogWindow::clickCell(int cellIndex)
{
    SelectedDay_ = CellDay_[size_t(cellIndex)];
    SelectedCell_ = Integer(cellIndex);
    renewdatetable(month_.ShownYear, month_.ShownMonth, Integer(cellIndex));
    if (SelectedDay_ == 0)
        return;
    // Made at the first click on a day and used again afterwards. As a child of this window it is
    // deleted along with it.
    if (!dayGrid_)
        dayGrid_ = new DayGridWindow(this);
    fillDayGrid();
    dayGrid_->show();
    dayGrid_->raise();
    dayGrid_->activateWindow();
}

// Callers make sure that the day grid exists and SelectedDay_ is not 0, because days are stored
// from index 0 and day 1 is read as day(0).
void EventLogWindow::fillDayGrid()
{
    // Every cell is written in the font of the language in force, also after a change of language.
    dayGrid_->SetFont(language().LanguageFont);
    dayGrid_->fill(texts_.DayGridTitles, dayGridRows(month_.day(SelectedDay_ - 1), texts_));
    dayGrid_->setWindowTitle(dayGridCaption(month_.ShownYear, month_.ShownMonth, SelectedDay_));
}

// Records every place at the design size in twips. Cell 8 is column 1 of row 1 and so starts at
// 120 + 1560 = 1680 across and 1560 + 1080 = 2640 down.
void EventLogWindow::Resizeinit()
{
    design_.band = twipsRect(120, 120, 10935, 1095);
    for (int k = 0; k < 7; ++k)
        design_.weekdays[size_t(k)] = twipsRect(120 + 1560 * k, 1200, 1575, 375);
    // Cells are 15 twips wider and higher than their spacing, so neighbouring borders overlap
    // instead of doubling.
    for (int i = 0; i < kCalendarCells; ++i)
        design_.cells[size_t(i)] = twipsRect(120 + 1560 * (i % 7), 1560 + 1080 * (i / 7), 1575, 1095);
    design_.today = twipsRect(120, 8040, 7815, 375);
    // The height stays 0 because layOut gives each list the height its own size hint asks for.
    design_.years = twipsRect(7920, 8040, 1575, 0);
    design_.months = twipsRect(9480, 8040, 1575, 0);
    laidOut_ = true;
}

// Each place is computed from the design values and not from the current geometry, so repeated
// resizing adds up no rounding errors.
void EventLogWindow::layOut()
{
    // A resize that arrives before Resizeinit has no design places to scale.
    if (!laidOut_)
        return;
    // At twice the design width rx is 2, and a left edge of 120 twips moves to 240.
    const double rx = pixelsToTwips(width()) / kDesignWidth;
    const double ry = pixelsToTwips(height()) / kDesignHeight;
    const auto scaled = [&](const QRect& r) {
        return QRect(px(r.left() * rx), px(r.top() * ry), px(r.width() * rx), px(r.height() * ry));
    };
    passOver([&] {
        band_->setGeometry(scaled(design_.band));
        title_->setGeometry(band_->rect());
        QFont f = title_->font();
        // The text grows with the band: a height of 1095 twips gives about 28.8 points. The lower
        // limit is there because Qt accepts only point sizes above zero.
        f.setPointSizeF(std::max(1.0, pixelsToTwips(title_->height()) / 38.0));
        title_->setFont(f);
    });
    passOver([&] {
        for (int k = 0; k < 7; ++k)
            weekdays_[size_t(k)]->setGeometry(scaled(design_.weekdays[size_t(k)]));
    });
    passOver([&] {
        for (int i = 0; i < kCalendarCells; ++i) {
            QFrame* frame = cellFrames_[size_t(i)];
            frame->setGeometry(scaled(design_.cells[size_t(i)]));
            // One pixel is left free on each side so that the frame's line is not covered.
            cells_[size_t(i)]->setGeometry(frame->rect().adjusted(1, 1, -1, -1));
        }
    });
    passOver([&] { today_->setGeometry(scaled(design_.today)); });
    passOver([&] {
        for (auto [list, r] : {std::pair{years_, design_.years}, std::pair{months_, design_.months}}) {
            const QRect s = scaled(r);
            list->setGeometry(s.left(), s.top(), s.width(), list->sizeHint().height());
        }
    });
    // Follows the placing of the band, since the strip is stretched to the band's present size.
    passOver([&] { paintBand(); });
    // Icon size and positions depend on the new cell size, so the days are drawn again, with the
    // selection kept.
    passOver([&] { renewdatetable(month_.ShownYear, month_.ShownMonth, SelectedCell_); });
}

void EventLogWindow::paintBand()
{
    band_->clear();
    band_->paintPicture(strip_, QRectF(0, 0, band_->width(), band_->height()));
}

void EventLogWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    guardBoundary("event log resize", [&] { layOut(); });
}

// Watches activation and hiding, then passes every event on to QWidget. A spontaneous hide comes
// from the window system, for example on minimising, and leaves the day grid alone.
bool EventLogWindow::event(QEvent* event)
{
    // Coming back to the window shows what was logged meanwhile; the first activation follows the load
    // and needs no second query.
    if (event->type() == QEvent::WindowDeactivate)
        leftSinceActive_ = true;
    if (event->type() == QEvent::WindowActivate)
        guardBoundary("event log activation", [&] {
            selectListEntries();
            // Reads and clears the flag in one step, so each return to the window causes one
            // reload.
            if (std::exchange(leftSinceActive_, false))
                reloadShownMonth();
        });
    // The day grid belongs to the event log: it goes from the screen right after the log closes, also
    // when a shutdown closes windows one after the other before the closed log is destroyed.
    if (event->type() == QEvent::Hide && !event->spontaneous() && dayGrid_)
        dayGrid_->hide();
    return QWidget::event(event);
}

} // namespace lv
