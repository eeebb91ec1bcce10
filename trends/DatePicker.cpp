// The trend viewer's date picker; see DatePicker.h.
#include "trends/DatePicker.h"

#include "controls/ControlFont.h"
#include "platform/DateTime.h"
#include "platform/gui/ClassicFont.h"
#include "platform/Messages.h"

namespace lv::trend {

namespace {

// Design measures in twips, placed in pixels.
int px(int twips) { return (twips + 7) / 15; }

constexpr int kDesignHeight = 2445;

} // namespace

// The label and buttons are members as well as children of Picture8, so Picture8 must stay
// declared before them: it is then built first and destroyed last, and Qt never deletes a member
// itself. `getDate` is kept as a reference, so the caller's field must outlive the dialog.
DatePicker::DatePicker(DateTime& getDate, const QString& DType, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Picture8(this),
      Label4(&Picture8),
      Lastmonth(&Picture8),
      Nextmonth(&Picture8),
      Command1(&Picture8),
      getDate_(getDate),
      dtype_(DType)
{
    setObjectName(QStringLiteral("Form3"));
    setModal(true);
    setFixedSize(px(3630), px(kDesignHeight));
    strip_ = QImage(QStringLiteral(":/trends/toolbar.png"));
    Picture8.setBackColor(Qt::black);
    Picture8.setGeometry(0, px(-120), px(3615), px(2565));

    Label4.setGeometry(px(120), px(360), px(3372), px(372));
    Label4.setAlignment(Qt::AlignCenter);
    Label4.setAutoFillBackground(true);
    QPalette white = Label4.palette();
    white.setColor(QPalette::Window, Qt::white);
    Label4.setPalette(white);
    Label4.setFont(classicFont(latinFontName(), 12, true));
    Lastmonth.setText(QStringLiteral("<<"));
    Nextmonth.setText(QStringLiteral(">>"));
    // Both buttons lie over the ends of Label4; being created after it under the same parent, they
    // stack on top.
    Lastmonth.setGeometry(px(120), px(360), px(372), px(372));
    Nextmonth.setGeometry(px(3120), px(360), px(372), px(372));
    Command1.setText(QStringLiteral("OK"));
    Command1.setGeometry(px(2640), px(840), px(855), px(375));
    // Seven rows of seven: cells 0..6 hold the weekday names, the other 42 the days. Cells are 15
    // twips larger than their pitch, so neighbours overlap by a pixel. Picture8 owns them as their
    // parent.
    for (int i = 0; i < 49; ++i) {
        auto* cell = new PictureBox(&Picture8);
        cell->setGeometry(px(120 + 480 * (i % 7)), px(720 + 240 * (i / 7)), px(495), px(255));
        connect(cell, &PictureBox::mouseDown, this, [this, i] { CellClicked(i); });
        Picture11[size_t(i)] = cell;
    }
    connect(&Lastmonth, &QPushButton::clicked, this, [this] { LastMonth(); });
    connect(&Nextmonth, &QPushButton::clicked, this, [this] { NextMonth(); });
    connect(&Command1, &QPushButton::clicked, this, [this] { OkClicked(); });
}

void DatePicker::InitLanguage(const LangTextArray& Language)
{
    // Call this before Load, whose painting prints these names; a later change shows only after
    // another RepaintTable.
    for (int k = 0; k < 12; ++k)
        MonthNames[size_t(k)] = Language[size_t(432 + k)];
    for (int k = 0; k < 7; ++k)
        WeekNames[size_t(k)] = Language[size_t(444 + k)];
    Command1.setText(Language[70]);
}

void DatePicker::SetFont(const QString& FontString) { setChildFontNames(*this, FontString); }

// ForceDate must hold the start date by now, because the shown year and month and the highlighted
// day come from it.
void DatePicker::Load()
{
    if (dtype_ == QLatin1String("D")) {
        Command1.hide();
        for (PictureBox* cell : Picture11)
            cell->show();
        // The day grid's window is 2805 twips high with its title bar and frame, which Qt leaves out of a
        // window's height: the inside is the design height, where the background ends.
        setFixedHeight(px(kDesignHeight));
    } else if (dtype_ == QLatin1String("M") || dtype_ == QLatin1String("Y")) {
        Command1.show();
        for (PictureBox* cell : Picture11)
            cell->hide();
        setFixedHeight(px(1545)); // as designed: the OK button needs it whole, and the background covers it
    } else {
        // An unknown kind is only reported; the date is still handed back and the table painted.
        Messages::show(QStringLiteral("不知名DTYPE"));
    }
    getDate_ = ForceDate;
    ShownYear = Integer(ForceDate.year());
    ShownMonth = Integer(ForceDate.month());
    RepaintTable();
}

// Redraws everything from ShownYear, ShownMonth and ForceDate, and refills CellDay, which
// CellClicked relies on. ShownMonth must be within 1..12, as it indexes the month lengths and
// names.
void DatePicker::RepaintTable()
{
    for (int i = 0; i < 49; ++i) {
        PictureBox& cell = *Picture11[size_t(i)];
        QFont f = cell.font();
        f.setPointSizeF(6);
        f.setStyleStrategy(QFont::NoAntialias);
        cell.setFont(f);
        // For cells 0..48 only the red part changes, from 200 to 248; i / 350 stays 0.
        cell.setBackColor(QColor(200 + i % 280, 243, 200 + i / 350));
        cell.clear();
        // -1 marks a cell without a day, so stale days of the previous month can't be clicked.
        CellDay[size_t(i)] = -1;
    }
    const int first = Getfirstday(ShownYear, ShownMonth);
    const int days = monthLengths(ShownYear)[size_t(ShownMonth - 1)];
    for (int d = 1; d <= days; ++d) {
        // The 7 skips the row of weekday names: with `first` at 3, day 1 goes to cell 10 and day
        // 31 to cell 40.
        const int j = first + 7 + d - 1;
        PictureBox& cell = *Picture11[size_t(j)];
        if (ForceDate.year() == ShownYear && ForceDate.month() == ShownMonth && ForceDate.day() == d) {
            cell.setBackColor(QColor(255, 192, 192));
            cell.clear();
        }
        cell.setForeColor(Qt::black);
        cell.print(2, 1, QString::number(d));
        CellDay[size_t(j)] = Integer(d);
    }
    for (int k = 0; k < 7; ++k) {
        // These cells keep CellDay at -1, so a click on a weekday name does nothing.
        Picture11[size_t(k)]->setForeColor(Qt::black);
        Picture11[size_t(k)]->print(2, 1, WeekNames[size_t(k)]);
    }
    if (dtype_ == QLatin1String("Y"))
        Label4.setText(QString::number(ShownYear));
    else
        Label4.setText(MonthNames[size_t(ShownMonth - 1)] + QStringLiteral(" / ") + QString::number(ShownYear));
    Picture8.clear();
    if (!strip_.isNull())
        Picture8.paintPicture(strip_, QRectF(0, 0, Picture8.width(), Picture8.height()));
}

void DatePicker::CellClicked(int i)
{
    if (i < 0 || i >= 49 || CellDay[size_t(i)] == -1)
        return;
    // ForceDate is set before the repaint so the highlight moves to the picked day, and the
    // caller's field is written before accept() ends the dialog.
    ForceDate = DateTime(ShownYear, ShownMonth, CellDay[size_t(i)]);
    RepaintTable();
    getDate_ = ForceDate;
    accept();
}

void DatePicker::OkClicked()
{
    // The year view never changes ShownMonth, so the start date's month survives: from 15 June
    // 2021, one step forward and OK give 1 June 2022.
    ForceDate = DateTime(ShownYear, ShownMonth, 1);
    RepaintTable();
    getDate_ = ForceDate;
    accept();
}

void DatePicker::LastMonth()
{
    // Tested before the step, so 1899 can still be reached, but not left downwards.
    if (ShownYear < 1900)
        return;
    if (dtype_ == QLatin1String("Y")) {
        --ShownYear;
    } else if (--ShownMonth < 1) {
        // January steps back to December of the year before.
        ShownMonth = 12;
        --ShownYear;
    }
    RepaintTable();
}

void DatePicker::NextMonth()
{
    // Likewise the last year that can be reached is 2301.
    if (ShownYear > 2300)
        return;
    if (dtype_ == QLatin1String("Y")) {
        ++ShownYear;
    } else if (++ShownMonth > 12) {
        ShownMonth = 1;
        ++ShownYear;
    }
    RepaintTable();
}

} // namespace lv::trend
