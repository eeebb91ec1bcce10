// The calendar window.
#include "monitor/Form3.h"

#include "controls/ControlFont.h"
#include "platform/gui/ClassicFont.h"
#include "shared/Language.h"

#include <QMouseEvent>

namespace lv {

namespace {

// Sizes in pixels (15 twips each): a fixed window of 3630 x 2445 twips, cells of 495 x 255 twips in
// columns 480 twips apart.
constexpr int kWidth = 242;
constexpr int kHeight = 163;
constexpr int kCellWidth = 33;
constexpr int kCellHeight = 17;
// One pixel less than the cell width, so neighbouring columns overlap by a pixel. The seventh
// column ends at 9 + 6 * 32 + 33 = 234, inside the width of 242.
constexpr int kColumnStep = 32;
// One pixel more than the cell height, which leaves a one-pixel gap between rows.
constexpr int kRowStep = 18;
constexpr int kTitleHeight = 22;
constexpr int kLeft = 9;

} // namespace

Form3::Form3(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form3"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);
    BackPic = QImage(QStringLiteral(":/monitor/monitor-band.png"));

    // Creation order sets the stacking: the backdrop comes first and lies under everything, then
    // the title across the full width, then the month buttons on top of its ends.
    Picture8 = new PictureBox(this);
    Picture8->setBackColor(Qt::black);
    Picture8->setGeometry(0, 0, kWidth, kHeight);
    Label4 = new QLabel(this);
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setAutoFillBackground(true);
    QPalette white = Label4->palette();
    white.setColor(QPalette::Window, Qt::white);
    Label4->setPalette(white);
    Label4->setGeometry(0, 2, kWidth, kTitleHeight - 4);
    Lastmonth = new QPushButton(QStringLiteral("<<"), this);
    Lastmonth->setGeometry(kLeft, 2, 30, kTitleHeight - 4);
    Nextmonth = new QPushButton(QStringLiteral(">>"), this);
    Nextmonth->setGeometry(kWidth - kLeft - 30, 2, 30, kTitleHeight - 4);
    connect(Lastmonth, &QPushButton::clicked, this, [this] { Lastmonth_Click(); });
    connect(Nextmonth, &QPushButton::clicked, this, [this] { Nextmonth_Click(); });
    for (int i = 0; i < CalendarModel::kCells; ++i) {
        auto* c = new PictureBox(this);
        c->setObjectName(QStringLiteral("Picture11_%1").arg(i));
        // Cells run row by row, seven to a row. Cell 9 is column 2 of row 1, so it sits at x = 9 +
        // 2 * 32 = 73 and y = 22 + 18 = 40.
        c->setGeometry(kLeft + (i % 7) * kColumnStep, kTitleHeight + (i / 7) * kRowStep, kCellWidth, kCellHeight);
        // Clicks on the cells arrive through eventFilter below.
        c->installEventFilter(this);
        Picture11[size_t(i)] = c;
    }
}

void Form3::start(const QDate& ForceDate, std::function<void(const QDate&)> writeGetDate)
{
    // The callback is replaced at each opening, so one calendar can serve either date. The font is
    // set here too, because the language may have changed since construction.
    writeGetDate_ = std::move(writeGetDate);
    SetFont(language().LanguageFont);
    if (writeGetDate_)
        writeGetDate_(ForceDate);
    model_.start(ForceDate);
    RepaintTable();
}

void Form3::SetFont(const QString& FontString)
{
    setChildFontNames(*this, FontString);
}

void Form3::RepaintTable()
{
    const ScheduleWordLists& words = language().ScheduleWords;
    for (int i = 0; i < CalendarModel::kCells; ++i) {
        PictureBox& c = *Picture11[size_t(i)];
        // Only the size is changed on a copy of the cell's font, so the font name given by SetFont
        // is kept.
        QFont font = c.font();
        font.setPointSizeF(6);
        c.setFont(font);
        c.setBackColor(model_.cellColor(i));
        // Wipes the text of the month drawn before; otherwise the new day would be printed over
        // it.
        c.clear();
        c.setForeColor(Qt::black);
        c.print(0, 0, model_.cellText(i, words.WeekdayLabels));
    }
    Label4->setText(model_.title(words.YearSuffix, words.MonthNames));
    Picture8->clear();
    if (!BackPic.isNull())
        Picture8->paintPicture(BackPic, QRectF(0, 0, kWidth, kHeight));
}

void Form3::cellClicked(int cell)
{
    // The model decides whether the cell can be chosen. If it refuses, nothing is written and the
    // calendar stays open.
    if (!model_.click(cell))
        return;
    RepaintTable();
    if (writeGetDate_)
        writeGetDate_(model_.ForceDate);
    // Ends the caller's exec, so the chosen day has to be written before this.
    accept();
}

void Form3::Lastmonth_Click()
{
    // Paging only changes the month shown. The callback is not called, so closing after paging
    // still returns the day last written.
    model_.Lastmonth();
    RepaintTable();
}

void Form3::Nextmonth_Click()
{
    model_.Nextmonth();
    RepaintTable();
}

bool Form3::eventFilter(QObject* watched, QEvent* event)
{
    // A release on a cell is consumed here; every other event goes on to QDialog.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < CalendarModel::kCells; ++i) {
            if (watched == Picture11[size_t(i)]) {
                cellClicked(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace lv
