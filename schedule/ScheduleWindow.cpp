// The schedule window; see ScheduleWindow.h.
#include "schedule/ScheduleWindow.h"

#include "controls/ControlFont.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/gui/ClassicFont.h"
#include "platform/gui/PictureBox.h"
#include "platform/gui/Twips.h"
#include "platform/LvError.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "schedule/ScheduleStore.h"
#include "schedule/ScheduleWords.h"
#include "shared/Language.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <cmath>
#include <exception>

namespace lv {

namespace {

// The position in Combo1 is the year minus this value, so 2024 stands at position 44. InitControls
// fills the list from it, and activate and refreshAfterChange choose by it.
constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2080;
constexpr int kTitleBarHeight = 25;
constexpr double kDefaultFontPoints = 8.25;

const QColor kWhite(255, 255, 255);
const QColor kTodayColour(255, 192, 192);
const QColor kSelectedColour(111, 127, 255);
const QColor kWeekendLabel(192, 192, 255);
const QColor kWeekdayLabel(255, 224, 192);
const QColor kTodayLine(255, 192, 192);
const QColor kPanelColour(158, 190, 254);
const QColor kTipColour(255, 255, 128);
const QColor kCellBorder(128, 128, 128);

// Design places in twips, as the window was laid out; every control is placed in pixels from these.
QRect twipsRect(int left, int top, int width, int height)
{
    // At 15 twips to a pixel, the first cell's 120, 1560, 1575, 1095 becomes left 8, top 104,
    // width 105 and height 73.
    return QRect(int(std::lround(twipsToPixels(left))), int(std::lround(twipsToPixels(top))),
        int(std::lround(twipsToPixels(width))), int(std::lround(twipsToPixels(height))));
}

// Icon slots of the actions in a cell's top-right corner: (column, row) of a 3 x 3 block; the bottom-right
// slot stays empty.
constexpr std::array<std::pair<int, int>, kScheduleIconCount> kIconSlots{
    {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}}};

// The reverse of kIconSlots: slot (1, 2) gives action 7. The empty slot (2, 2) and places outside
// the block give -1, so hoverCell can pass in what it computed without a range check.
int actionOfSlot(int column, int row)
{
    for (size_t a = 0; a < kIconSlots.size(); ++a) {
        if (kIconSlots[a].first == column && kIconSlots[a].second == row)
            return int(a);
    }
    return -1;
}

// A child widget normally lets its parent's background show through; without the auto fill the
// palette colour would not be painted.
void setBackground(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

void setTextColour(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

QLabel* boxedLabel(QWidget* parent, const QColor& colour)
{
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    setBackground(*label, colour);
    return label;
}

// A missing resource gives a null image, which callers test before painting.
QImage builtInPicture(const char* path)
{
    return QImage(QString::fromLatin1(path));
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// The time box

TimeBox::TimeBox(QWidget* parent)
    : QLineEdit(parent)
{
    // Only typed digits change the text: no pasting from a menu, the selection or a drop.
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    setAcceptDrops(false);
    // Text composed by an input method arrives without a key press and would go round the mask.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setMaxLength(5);
    show(mask_);
}

// A text that is no clock time shows as 00:00. The caret starts at the first digit, so the time
// can be typed over from the left.
void TimeBox::setTime(const QString& time)
{
    mask_.text = TimeMask::isClockTime(time) ? time : QStringLiteral("00:00");
    mask_.caret = 0;
    show(mask_);
}

// Writes the mask's state into the box; it has nothing to do with the widget's visibility. The
// caret is set second because setText moves the cursor to the end.
void TimeBox::show(const TimeMask& mask)
{
    setText(mask.text);
    setCursorPosition(mask.caret);
}

// The mask decides each change and the box only displays it. Before an edit the mask takes over
// the box's caret, and after it show() writes the result back, so both have to agree at the end of
// each branch.
void TimeBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        // Shift with an arrow key would select text and Ctrl would jump by words, so a movement
        // key with a modifier does nothing. The keypad flag only tells where the key lies.
        if (event->modifiers() & ~Qt::KeypadModifier)
            return;
        QLineEdit::keyPressEvent(event);
        mask_.caret = cursorPosition();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // An ignored key event goes on to the parent widget, so these keys keep their meaning for
        // the window instead of being swallowed by the box.
        event->ignore();
        return;
    case Qt::Key_Backspace:
        mask_.caret = cursorPosition();
        mask_.backspace();
        show(mask_);
        return;
    default:
        break;
    }
    // Keys without a character give an empty text, and shortcuts such as Ctrl+V carry a modifier;
    // neither reaches the mask.
    const QString typed = event->text();
    if (typed.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        mask_.text = text();
        mask_.caret = cursorPosition();
        mask_.typeCharacter(typed.at(0));
        show(mask_);
    }
    // Everything else, the Delete key and pasting included, is swallowed.
}

void TimeBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return; // no pasting of the selection with the middle button
    // The base class places the cursor under the pointer first; the mask then settles the caret
    // from it, and show() writes that back and drops a selection.
    QLineEdit::mousePressEvent(event);
    mask_.press(cursorPosition());
    show(mask_);
}

void TimeBox::mouseReleaseEvent(QMouseEvent* event)
{
    // QLineEdit inserts the X11 selection when the middle button is released, so filtering the
    // press alone would not keep pasted text out.
    if (event->button() == Qt::LeftButton)
        QLineEdit::mouseReleaseEvent(event);
}

void TimeBox::mouseMoveEvent(QMouseEvent*)
{
    // No selecting by dragging: the box is typed over one character at a time.
}

// ---------------------------------------------------------------------------------------------------------
// Load

ScheduleWindow::ScheduleWindow(ScheduleStore& store, QWidget* parent)
    : QWidget(parent)
    , editor_(store)
{
    setWindowModality(Qt::ApplicationModal);
    setBackground(*this, Qt::black);
    resize(kDesignSize);
    // The steps below fill and measure these controls, so all of them must exist first.
    buildControls();

    // The load's steps in their order; a failing step is passed over and its message shown once at the end.
    std::exception_ptr failure;
    // Keeps the first failure only. Later steps often fail as a result of it, and one message is
    // enough.
    const auto step = [&failure](const std::function<void()>& body) {
        try {
            body();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    };
    // Set before InitLang, which offers as many action words in Combo7 as there are pictures. With
    // 1 the list holds action 0 alone, and the loop below loads SchedulePic0.jpg.
    PictureCount = 1;
    SchedulePicture.assign(size_t(PictureCount), QImage());
    // The font comes before the texts because InitLang measures the delete captions to share out
    // their row.
    step([&] { SetFont(language().LanguageFont); });
    step([&] { InitLang(); });
    step([&] { InitControls(); });
    // Must come before the first renewdatetable, which reads the month over this connection. When
    // opening fails, a connection the store already holds is used instead.
    step([&] { store.openScheduleDb(); });
    for (int i = 0; i < PictureCount; ++i) {
        // A missing or unreadable picture leaves the action without icon and tip.
        const QString path = ProgramFolder::file(QStringLiteral("\\image\\SchedulePic%1.jpg").arg(i));
        SchedulePicture[size_t(i)] = QImage(path);
        if (SchedulePicture[size_t(i)].isNull())
            qWarning("schedule window: no picture at %s", qPrintable(path));
    }
    const DateTime today = lv::now();
    // The year list holds 1980..2080; a clock outside it shows the nearest year of the list.
    editor_.ShowYear = Integer(std::clamp(today.year(), kFirstYear, kLastYear));
    editor_.ShowMonth = Integer(today.month());
    step([&] { renewdatetable(); });
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            qWarning("schedule window load: %s", e.what());
            showDatabaseFailure(e);
        }
    }
}

ScheduleWindow::~ScheduleWindow() = default;

// Creates the controls and connects them, without texts: InitLang supplies those. The floating
// panels get their final size here and their children are placed from it, while the calendar's
// controls wait for resizeEvent.
void ScheduleWindow::buildControls()
{
    Picture6 = new PictureBox(this);
    Picture6->setObjectName(QStringLiteral("Picture6"));
    Label2 = new QLabel(Picture6);
    // White text kept 8 pixels off the band's right end (an indent: a contents margin would move a frame's
    // right line into the band). The title's single border is drawn on the band, round its edge, in black: a
    // frame of the label itself would take the text's white.
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setIndent(8);
    setTextColour(*Label2, Qt::white);
    Label2->setAttribute(Qt::WA_TranslucentBackground);
    for (int k = 0; k < 7; ++k)
        Label1[size_t(k)] = boxedLabel(this, k == 0 || k == 6 ? kWeekendLabel : kWeekdayLabel);
    for (int i = 0; i < 42; ++i) {
        auto* cell = new PictureBox(this);
        cell->setObjectName(QStringLiteral("Picture1_%1").arg(i));
        cell->setBackColor(kWhite);
        // Without tracking, mouse moves arrive only while a button is held, and the hover tip
        // would not appear.
        cell->setMouseTracking(true);
        connect(cell, &PictureBox::mouseDown, this, [this, i](Qt::MouseButton button, QPointF) {
            if (button == Qt::LeftButton)
                handle("day click", [&] { selectDay(i); });
        });
        connect(cell, &PictureBox::mouseMove, this,
            [this, i](Qt::MouseButtons, QPointF pos) { handle("day hover", [&] { hoverCell(i, pos); }); });
        Picture1[size_t(i)] = cell;
    }
    Label10 = boxedLabel(this, kTodayLine);
    Label10->setFrameShape(QFrame::NoFrame);
    Combo1 = new QComboBox(this);
    Combo2 = new QComboBox(this);
    // The signal activated comes from the user's choice only. Setting the index from code, as
    // activate and refreshAfterChange do, therefore does not load the month a second time.
    connect(Combo1, &QComboBox::activated, this, [this] { handle("year list", [&] { yearChosen(); }); });
    connect(Combo2, &QComboBox::activated, this, [this] { handle("month list", [&] { monthChosen(); }); });

    // The floating panels, each with a title bar that drags it.
    const std::array<QRect, 3> panelDesign{
        twipsRect(1200, 3000, 9000, 5055), twipsRect(3360, 2760, 5895, 2055), twipsRect(3240, 1200, 5655, 1695)};
    for (int n = 0; n < 3; ++n) {
        auto* panel = new QFrame(this);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Raised);
        setBackground(*panel, kPanelColour);
        panel->setGeometry(panelDesign[size_t(n)]);
        panel->hide();
        auto* bar = new PictureBox(panel);
        bar->setGeometry(0, 0, panel->width(), kTitleBarHeight);
        connect(bar, &PictureBox::mouseDown, this, [this](Qt::MouseButton button, QPointF pos) {
            if (button == Qt::LeftButton)
                dock_.press(pos.toPoint());
        });
        connect(bar, &PictureBox::mouseMove, this, [this, n](Qt::MouseButtons buttons, QPointF pos) {
            if (buttons != Qt::LeftButton)
                return;
            // All three places are handed over, not just the dragged one, so the dock can move the
            // panel with regard to the others; the result is then written back.
            FloatingPanels places = panels();
            dock_.dragTitle(places, n, pos.toPoint(), size());
            setPanels(places);
        });
        floating_[size_t(n)] = panel;
        titleBars_[size_t(n)] = bar;
    }
    Frame1 = floating_[0];
    Frame2 = floating_[1];
    Frame4 = floating_[2];
    // The filter lets these two be dragged by their bodies. Frame4 is left out and moves by its
    // title bar only.
    Frame1->installEventFilter(this);
    Frame2->installEventFilter(this);

    // Close boxes of the day list and the entry box; the delete choice has none.
    for (int k = 0; k < 2; ++k) {
        QFrame* panel = k == 0 ? Frame1 : Frame2;
        auto* close = new QToolButton(panel);
        close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        close->setAutoRaise(true);
        // Created after the title bar and so lying above it: a click here reaches the button and
        // does not start a drag.
        close->setGeometry(panel->width() - 24, 3, 20, 19);
        connect(close, &QToolButton::clicked, panel, &QWidget::hide);
        closeBoxes_[size_t(k)] = close;
    }

    // The day list panel.
    Label8 = new QLabel(Frame1);
    Label8->setGeometry(8, 0, Frame1->width() - 40, kTitleBarHeight);
    Label8->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextColour(*Label8, Qt::white);
    // The caption covers most of the title bar, so presses have to pass through it to the bar for
    // dragging to work.
    Label8->setAttribute(Qt::WA_TransparentForMouseEvents);
    MSFlexGrid1 = new QTableWidget(Frame1);
    MSFlexGrid1->setGeometry(8, 33, Frame1->width() - 16, 256);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSFlexGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSFlexGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->horizontalHeader()->setHighlightSections(false);
    // Counted from 1, with 0 meaning that no row is chosen; editClicked and deleteClicked subtract
    // 1 again.
    connect(MSFlexGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { gridRow_ = row + 1; });
    Command3 = new QPushButton(Frame1);
    Command4 = new QPushButton(Frame1);
    Command5 = new QPushButton(Frame1);
    // With a panel of 600 by 337 pixels the buttons start at 208, 336 and 464, each 120 wide with
    // 8 between them, at top 299, below the grid that ends at 289.
    const int buttonTop = Frame1->height() - 38;
    Command3->setGeometry(Frame1->width() - 392, buttonTop, 120, 30);
    Command4->setGeometry(Frame1->width() - 264, buttonTop, 120, 30);
    Command5->setGeometry(Frame1->width() - 136, buttonTop, 120, 30);
    connect(Command3, &QPushButton::clicked, this, [this] { handle("New", [&] { newClicked(); }); });
    connect(Command4, &QPushButton::clicked, this, [this] { handle("Edit", [&] { editClicked(); }); });
    connect(Command5, &QPushButton::clicked, this, [this] { handle("Delete", [&] { deleteClicked(); }); });

    // The entry box.
    for (int k = 0; k < 3; ++k) {
        auto* label = new QLabel(Frame2);
        // The tops 33, 62 and 91 match those of Text1, Combo7 and Combo3 below; a changed spacing
        // has to be changed in both places.
        label->setGeometry(8, 33 + 29 * k, 112, 24);
        entryLabels_[size_t(k)] = label;
    }
    Text1 = new TimeBox(Frame2);
    Text1->setGeometry(124, 33, 70, 24);
    Combo7 = new QComboBox(Frame2);
    Combo7->setGeometry(124, 62, 150, 24);
    Combo3 = new QComboBox(Frame2);
    Combo3->setGeometry(124, 91, 150, 24);
    Command1 = new QPushButton(Frame2);
    Command2 = new QPushButton(Frame2);
    Command1->setGeometry(Frame2->width() - 108, 33, 100, 30);
    Command2->setGeometry(Frame2->width() - 108, 85, 100, 30);
    connect(Command1, &QPushButton::clicked, this, [this] { handle("OK", [&] { okClicked(); }); });
    // Cancelling only hides the box. The editor's entry state stays until New or Edit sets it
    // again.
    connect(Command2, &QPushButton::clicked, Frame2, &QWidget::hide);

    // The delete choice: the question and four buttons, left to right "the whole series", "this day only",
    // "this weekday on", "this day of the month on".
    Label11 = new QLabel(Frame4);
    Label11->setGeometry(8, 28, Frame4->width() - 16, 46);
    Label11->setWordWrap(true);
    for (int k = 0; k < 4; ++k) {
        // The index k is the code given to deleteChoice, not the place on the screen;
        // placeDeleteChoices puts the buttons in their visible order.
        auto* button = new QPushButton(Frame4);
        connect(button, &QPushButton::clicked, this,
            [this, k] { handle("delete choice", [&] { deleteChoiceClicked(k); }); });
        Command6[size_t(k)] = button;
    }

    // The hover tip: the action's picture and word on light yellow.
    Picture8 = new QFrame(this);
    Picture8->setFrameShape(QFrame::Box);
    setBackground(*Picture8, kTipColour);
    Picture8->resize(193, 33);
    Picture8->hide();
    // The tip stands beside the pointer; the cells under it keep the mouse.
    Picture8->setAttribute(Qt::WA_TransparentForMouseEvents);
    Picture9 = new QLabel(Picture8);
    Picture9->setGeometry(1, 0, 32, 32);
    Label6 = new QLabel(Picture8);
    Label6->setGeometry(38, 0, 152, 33);
    Label6->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void ScheduleWindow::SetFont(const QString& FontString)
{
    setFont(classicFont(FontString, kDefaultFontPoints));
    setChildFontNames(*this, FontString);
}

void ScheduleWindow::InitLang()
{
    const ScheduleWordLists& w = language().ScheduleWords;
    for (size_t k = 0; k < 7; ++k)
        Label1[k]->setText(w.WeekdayLabels[k]);
    for (size_t k = 0; k < 3; ++k)
        entryLabels_[k]->setText(w.FrameLabels[k]);
    Command1->setText(w.OkWord);
    Command2->setText(w.CancelWord);
    // Buttons 0, 2 and 3 share the words of the repetition list. Button 1 takes entry 4, because
    // entry 1 is the list's "every day" while choice 1 deletes the whole series.
    Command6[0]->setText(w.RepeatList[0]);
    Command6[1]->setText(w.RepeatList[4]);
    Command6[2]->setText(w.RepeatList[2]);
    Command6[3]->setText(w.RepeatList[3]);
    Label11->setText(w.DeleteQuestion);
    // Called once the four captions are set, since the widths are computed from them.
    placeDeleteChoices();
    Command3->setText(w.NewWord);
    Command4->setText(w.EditWord);
    Command5->setText(w.DeleteWord);
    // Emptied first, so that filling the lists again would not double their entries. The order
    // matters: position 0 is January, and the positions of Combo7 and Combo3 go to the editor as
    // codes.
    Combo2->clear();
    for (const QString& month : w.MonthNames)
        Combo2->addItem(month);
    Combo7->clear();
    for (int i = 0; i < PictureCount; ++i)
        Combo7->addItem(w.EventWords[size_t(i)]);
    Combo7->setCurrentIndex(0);
    Combo3->clear();
    for (size_t i = 0; i < 4; ++i)
        Combo3->addItem(w.RepeatList[i]);
    Combo3->setCurrentIndex(0);
    setWindowTitle(w.Caption);
}

void ScheduleWindow::placeDeleteChoices()
{
    // Left to right "the whole series", "this day only", "this weekday on", "this day of the month on". The
    // row is shared by the captions' widths, so a long caption takes room from short ones; one that still
    // does not fit gets a smaller font.
    constexpr std::array<int, 4> order{1, 0, 2, 3};
    constexpr int margin = 6;
    constexpr int gap = 3;
    constexpr int padding = 14;
    // With Frame4 377 pixels wide, 12 go to the margins and 9 to the gaps, leaving 356 for the
    // buttons.
    const int available = Frame4->width() - 2 * margin - 3 * gap;
    std::array<int, 4> needed{};
    int total = 0;
    for (int place = 0; place < 4; ++place) {
        const QPushButton& b = *Command6[size_t(order[size_t(place)])];
        needed[size_t(place)] = b.fontMetrics().horizontalAdvance(b.text()) + padding;
        total += needed[size_t(place)];
    }
    int left = margin;
    for (int place = 0; place < 4; ++place) {
        QPushButton& b = *Command6[size_t(order[size_t(place)])];
        // With 356 available and needs of 120, 80, 70 and 60, the total of 330 leaves 26, so each
        // button gains 6. With a total need of 712, a button needing 200 is cut to 100.
        const int share = total <= available ? needed[size_t(place)] + (available - total) / 4
                                             : needed[size_t(place)] * available / std::max(total, 1);
        // The last button runs to the right margin and so takes up the pixels lost to integer
        // division.
        const int width = place == 3 ? Frame4->width() - margin - left : share;
        b.setGeometry(left, Frame4->height() - 36, width, 28);
        QFont f = b.font();
        // Shrinks by half a point at a time and stops at 5 points. A font sized in pixels reports
        // -1 here and is left as it is.
        while (f.pointSizeF() > 5 && QFontMetrics(f).horizontalAdvance(b.text()) + padding > width)
            f.setPointSizeF(f.pointSizeF() - 0.5);
        b.setFont(f);
        left += width + gap;
    }
}

void ScheduleWindow::InitControls()
{
    Combo1->clear();
    for (int year = kFirstYear; year <= kLastYear; ++year)
        Combo1->addItem(QString::number(year));
    MSFlexGrid1->setColumnCount(5);
    // One picture serves the three title bars and is stretched to each. Without it the bars stay
    // plain but still drag.
    const QImage bar = builtInPicture(":/schedule/titlebar.png");
    for (PictureBox* title : titleBars_) {
        title->setPicture(QImage());
        if (!bar.isNull()) {
            title->clear();
            title->paintPicture(bar, QRectF(0, 0, title->width(), title->height()));
        }
    }
    Resizeinit();
}

// Stores the places resizeEvent scales from. Qt delivers a hidden window's resize event when it is
// shown, so these rectangles are filled by then; before that they are empty.
void ScheduleWindow::Resizeinit()
{
    // Seven columns and six rows. Cell 20 lies in column 6, row 2, at left 9480 and top 3720. A
    // cell is 15 twips larger than the step to the next one, so neighbours overlap by a pixel and
    // share a border line.
    for (int i = 0; i < 42; ++i)
        cellDesign_[size_t(i)] = twipsRect(120 + 1560 * (i % 7), 1560 + 1080 * (i / 7), 1575, 1095);
    for (int k = 0; k < 7; ++k)
        weekdayDesign_[size_t(k)] = twipsRect(120 + 1560 * k, 1200, 1575, 375);
    bandDesign_ = twipsRect(120, 120, 10935, 1095);
    todayDesign_ = twipsRect(120, 8040, 7815, 375);
    yearDesign_ = twipsRect(7920, 8040, 1575, 375);
    monthDesign_ = twipsRect(9480, 8040, 1575, 375);
}

// ---------------------------------------------------------------------------------------------------------
// Layout

void ScheduleWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Scaling starts from the design rectangles each time, not from the current places, so
    // rounding does not add up over many resizes. At 1.5 times the design width a cell at 8, 105
    // wide, goes to 12 and 158.
    const double kx = width() / double(kDesignSize.width());
    const double ky = height() / double(kDesignSize.height());
    const auto scaled = [kx, ky](const QRect& r) {
        return QRect(int(std::lround(kx * r.left())), int(std::lround(ky * r.top())), int(std::lround(kx * r.width())),
            int(std::lround(ky * r.height())));
    };
    // Each step on its own: one that fails is passed over.
    passOver([&] {
        for (size_t i = 0; i < 42; ++i)
            Picture1[i]->setGeometry(scaled(cellDesign_[i]));
        for (size_t k = 0; k < 7; ++k)
            Label1[k]->setGeometry(scaled(weekdayDesign_[k]));
    });
    passOver([&] {
        // Comes before the font step, which reads the new height of Label2.
        const QRect band = scaled(bandDesign_);
        Picture6->setGeometry(band);
        Label2->setGeometry(0, 0, band.width(), band.height());
    });
    passOver([&] {
        // The title's font follows the band's height: its height in twips / 28 points.
        const double points = pixelsToTwips(Label2->height()) / 28.0;
        // A band 1095 twips high gives about 39 points. QFont accepts no size of zero or less, so
        // a flat band leaves the step here and the title keeps its former font.
        if (points <= 0)
            throw LvError(InvalidCall, QStringLiteral("title font size %1").arg(points));
        QFont titleFont = font();
        titleFont.setPointSizeF(points);
        Label2->setFont(titleFont);
    });
    passOver([&] {
        Picture6->setPicture(QImage());
        const QImage band = builtInPicture(":/schedule/band.png");
        if (!band.isNull())
            Picture6->paintPicture(band, QRectF(0, 0, Picture6->width(), Picture6->height()));
        // Drawn after the band picture, which would otherwise cover the line.
        Picture6->box(0, 0, Picture6->width() - 1, Picture6->height() - 1, Qt::black);
    });
    passOver([&] {
        Label10->setGeometry(scaled(todayDesign_));
        const QRect year = scaled(yearDesign_);
        const QRect month = scaled(monthDesign_);
        // Only the place and width of the lists follow the window; the height stays as the combo
        // box has it.
        Combo1->setGeometry(year.left(), year.top(), year.width(), Combo1->height());
        Combo2->setGeometry(month.left(), month.top(), month.width(), Combo2->height());
    });
    passOver([&] { ReWindow(); });
    // Comes after the cells have their new geometry, because the drawing and the icon size are
    // computed from it.
    passOver([&] { reNewTable(); });
}

// A snapshot for the dock to work on. isHidden tells whether the panel itself was hidden, whereas
// isVisible would also be false for a shown panel while the window is not on the screen.
FloatingPanels ScheduleWindow::panels() const
{
    FloatingPanels places;
    for (size_t n = 0; n < 3; ++n)
        places[n] = FloatingPanel{floating_[n]->geometry(), !floating_[n]->isHidden()};
    return places;
}

// Writes back the places only; a panel is shown or hidden elsewhere.
void ScheduleWindow::setPanels(const FloatingPanels& places)
{
    for (size_t n = 0; n < 3; ++n)
        floating_[n]->setGeometry(places[n].rect);
}

void ScheduleWindow::ReWindow()
{
    FloatingPanels places = panels();
    dock_.ReWindow(places, size());
    setPanels(places);
}

bool ScheduleWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The day list and the entry box can also be dragged by their bodies, with no snapping.
    if (watched == Frame1 || watched == Frame2) {
        auto* panel = static_cast<QFrame*>(watched);
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                dock_.press(mouse->position().toPoint());
        } else if (event->type() == QEvent::MouseMove) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->buttons() == Qt::LeftButton) {
                // A copy with only this panel's place, marked as shown, since a panel that
                // receives mouse moves is on the screen.
                FloatingPanel place{panel->geometry(), true};
                dock_.dragBody(place, mouse->position().toPoint());
                panel->setGeometry(place.rect);
            }
        }
    }
    // The event is observed, not consumed, so the panel still handles it as usual.
    return QWidget::eventFilter(watched, event);
}

void ScheduleWindow::showPanel(QFrame* panel)
{
    panel->show();
    panel->raise();
    // Raised last, so that a visible tip is not covered by the panel just brought to the front.
    Picture8->raise();
}

// ---------------------------------------------------------------------------------------------------------
// The calendar

void ScheduleWindow::computeIconSize(int cell)
{
    const PictureBox& box = *Picture1[size_t(cell)];
    const int byWidth = int(std::lround((box.width() - 30) / 3.0));
    const int byHeight = int(std::lround(box.height() / 3.0));
    // A cell of 105 by 73 gives 25 by width, after 30 pixels kept for the day number, and 24 by
    // height, so icons are 24 pixels. The lower bound of 1 keeps hoverCell from dividing by zero
    // in a tiny cell.
    iconSize_ = std::max(1, std::min(byWidth, byHeight));
}

// Paints one cell from cellDay_ and the month model, both of which must be up to date. The frame
// comes last in either branch, over whatever icons reach the edge.
void ScheduleWindow::drawCell(int cell)
{
    PictureBox& box = *Picture1[size_t(cell)];
    box.clear();
    const auto frame = [&box] { box.box(0, 0, box.width() - 1, box.height() - 1, kCellBorder); };
    const int day = cellDay_[size_t(cell)];
    if (day == 0) {
        frame();
        return;
    }
    box.print(2, 1, QString::number(day));
    computeIconSize(cell);
    const int s = iconSize_;
    const int W = box.width() - 1;
    const ScheduleDay& model = editor_.MonthSchedule.MonthSchedule[size_t(day - 1)];
    for (size_t a = 0; a < kIconSlots.size(); ++a) {
        if (!model.icon[a] || a >= SchedulePicture.size() || SchedulePicture[a].isNull())
            continue;
        const QImage& picture = SchedulePicture[a];
        // At most the top left 31 by 31 pixels are used: a larger picture is cropped to that
        // before it is scaled to the icon size.
        const QRect source(0, 0, std::min(31, picture.width()), std::min(31, picture.height()));
        // With W 104 and s 24, the columns start at 32, 56 and 80 and the block ends at 104.
        // hoverCell repeats this arithmetic to find the icon under the pointer, so the two must
        // change together.
        box.paintPicture(picture, QRectF(W - (3 - kIconSlots[a].first) * s, kIconSlots[a].second * s, s, s),
            PaintMode::Copy, source);
    }
    frame();
}

void ScheduleWindow::drawMonth()
{
    const int first = editor_.firstCell();
    const int length = editor_.monthLength();
    for (int i = 0; i < 42; ++i) {
        const int day = i - first + 1;
        // With the first day in cell 3 and 30 days, cell 3 holds day 1 and cell 32 day 30; cell 33
        // would be day 31 and gets 0. Drawing, selecting and hovering all read this table.
        cellDay_[size_t(i)] = day >= 1 && day <= length ? day : 0;
        // Resets the selection and today colours too, so a caller that wants them back has to run
        // selectDay afterwards.
        Picture1[size_t(i)]->setBackColor(kWhite);
        drawCell(i);
    }
    Label2->setText(monthTitle(language().ScheduleWords, editor_.ShowYear, editor_.ShowMonth));
}

void ScheduleWindow::renewdatetable()
{
    std::exception_ptr failure;
    try {
        editor_.reloadmon();
    } catch (...) {
        // The month is still drawn, without entries rather than with another month's.
        editor_.MonthSchedule = MonthModel{};
        failure = std::current_exception();
    }
    // Drawn before the failure goes on, so the grid and the title agree with ShowYear and
    // ShowMonth even when the table could not be read.
    drawMonth();
    if (failure)
        std::rethrow_exception(failure);
}

void ScheduleWindow::reNewTable()
{
    // Cells without a day are drawn too: their frame follows the new size.
    for (int i = 0; i < 42; ++i)
        drawCell(i);
}

// Moves the selection, recolours the grid and opens the day list for the cell. A cell without a
// day ends it at once, leaving the former selection and panel as they were.
void ScheduleWindow::selectDay(int cell)
{
    if (!editor_.selectCell(cell))
        return;
    const DateTime today = lv::now();
    const bool thisMonth = today.year() == editor_.ShowYear && today.month() == editor_.ShowMonth;
    for (int i = 0; i < 42; ++i) {
        const bool isToday = thisMonth && cellDay_[size_t(i)] == today.day();
        // Remembered for activate, which selects this cell when the window opens.
        if (isToday)
            todayCell_ = i;
        Picture1[size_t(i)]->setBackColor(isToday ? kTodayColour : kWhite);
    }
    // Set after the loop, so the selection colour wins when the selected day is today.
    Picture1[size_t(cell)]->setBackColor(kSelectedColour);
    // The cells are drawn again because their contents have to be painted over the new background
    // colours.
    for (int i = 0; i < 42; ++i)
        drawCell(i);
    fillDayList(editor_.SelectDay);
    const QString caption = editor_.entryDate();
    Frame1->setWindowTitle(caption);
    Label8->setText(caption);
    showPanel(Frame1);
    // Runs once the panel is shown, because the dock is told which panels are visible.
    ReWindow();
}

void ScheduleWindow::fillDayList(int day)
{
    const ScheduleWordLists& w = language().ScheduleWords;
    // Removes the header texts along with the rows, which is why both are set anew on each call.
    MSFlexGrid1->clear();
    MSFlexGrid1->setColumnCount(5);
    MSFlexGrid1->setHorizontalHeaderLabels({QString(), w.FrameLabels[0], w.FrameLabels[1], w.FrameLabels[2], w.FrameLabels[3]});
    const int width = MSFlexGrid1->viewport()->width();
    // The shares add up to 1. In a viewport 560 pixels wide the visible columns get 112, 196, 112
    // and 140.
    const std::array<double, 5> shares{0, 0.20, 0.35, 0.20, 0.25};
    for (int c = 0; c < 5; ++c)
        MSFlexGrid1->setColumnWidth(c, int(std::lround(width * shares[size_t(c)])));
    // The hidden column carries the row number, from which editClicked and deleteClicked learn
    // which table row is meant.
    MSFlexGrid1->setColumnHidden(0, true);
    const std::vector<DayEntry> entries = editor_.dayEntries(day);
    MSFlexGrid1->setRowCount(int(entries.size()));
    for (int r = 0; r < int(entries.size()); ++r) {
        const DayEntry& e = entries[size_t(r)];
        const QStringList cells{QString::number(e.munber), e.time, TurnEventWord(w, e.event), TureReptWord(w, e.rept),
            Turnnote(e.note)};
        for (int c = 0; c < 5; ++c)
            MSFlexGrid1->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    MSFlexGrid1->clearSelection();
    MSFlexGrid1->setCurrentItem(nullptr);
    // A refilled list has no chosen row, so Edit and Delete do nothing until a row is clicked.
    gridRow_ = 0;
}

void ScheduleWindow::hoverCell(int cell, QPointF pos)
{
    const int day = cellDay_[size_t(cell)];
    if (day == 0)
        return;
    const PictureBox& box = *Picture1[size_t(cell)];
    const int s = iconSize_ > 0 ? iconSize_ : 1;
    // The left edge of the icon block as drawCell places it: 32 in a cell 105 wide with icons of
    // 24. Left of it there is no icon to explain.
    const double left = box.width() - 1 - 3 * s;
    if (pos.x() <= left) {
        Picture8->hide();
        return;
    }
    // The tip stands 10 pixels right of and below the pointer and changes sides where it would
    // leave the window. With the pointer at 700 in a window 745 wide, the 193 wide tip goes to
    // 507.
    QPoint at(int(box.x() + pos.x() + 10), int(box.y() + pos.y() + 10));
    if (at.x() + Picture8->width() > width())
        at.setX(int(box.x() + pos.x() - Picture8->width()));
    if (at.y() + Picture8->height() > height())
        at.setY(int(box.y() + pos.y() - Picture8->height()));
    Picture8->move(at);
    // With left 32 and icons of 24, the pointer at (60, 30) gives column 1 and row 1, which is
    // action 4. At the right edge, 104, the column becomes 3 and no action is found.
    const int column = int(std::lround(pos.x() - left)) / s;
    const int row = int(std::lround(pos.y())) / s;
    const int action = actionOfSlot(column, row);
    const ScheduleDay& model = editor_.MonthSchedule.MonthSchedule[size_t(day - 1)];
    // The same conditions as in drawCell, so a tip appears only over an icon that was drawn. The
    // test for a negative action must stay first, as the others use it as an index.
    if (action < 0 || !model.icon[size_t(action)] || size_t(action) >= SchedulePicture.size()
        || SchedulePicture[size_t(action)].isNull()) {
        Picture8->hide();
        return;
    }
    Picture9->setPixmap(QPixmap::fromImage(SchedulePicture[size_t(action)].scaled(32, 32)));
    Label6->setText(TurnEventWord(language().ScheduleWords, actionCode(action)));
    Picture8->show();
    Picture8->raise();
}

// ---------------------------------------------------------------------------------------------------------
// Activate and unload

void ScheduleWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show event comes from the window system, for instance after minimising; it
    // must not move the selection the user has made.
    if (!event->spontaneous())
        handle("activate", [&] { activate(); });
}

void ScheduleWindow::activate()
{
    // Cell 20 has a day in any month, 15 to 21 depending on where the first one falls, so this
    // call succeeds. Its colouring loop finds today's cell, which the next call then selects.
    selectDay(20);
    selectDay(todayCell_);
    // "Today   " is a fixed text, the same in every language; the date is in the system's short form.
    Label10->setText(QStringLiteral("Today   ") + QLocale::system().toString(lv::now().toQDateTime().date(), QLocale::ShortFormat));
    Combo2->setCurrentIndex(editor_.ShowMonth - 1);
    Combo1->setCurrentIndex(std::clamp(int(editor_.ShowYear), kFirstYear, kLastYear) - kFirstYear);
    renewdatetable();
}

void ScheduleWindow::closeEvent(QCloseEvent* event)
{
    // drawCell and hoverCell compare with the size of this list, so they cope with it being empty.
    SchedulePicture.clear();
    Picture8->hide();
    event->accept();
}

// ---------------------------------------------------------------------------------------------------------
// Handlers

void ScheduleWindow::showDatabaseFailure(const std::exception& e)
{
    // The operator learns which file failed and the error's number; the log has the detail.
    const auto* error = dynamic_cast<const LvError*>(&e);
    // An LvError shows its number, for example "Event.mdb: error 3024"; other exceptions show the
    // file name alone.
    const QString text = error ? QStringLiteral("Event.mdb: error %1").arg(error->number()) : QStringLiteral("Event.mdb");
    Messages::show(text, editor_.store().programName());
}

// The common wrapper of the user's actions. An exception must not leave a slot into Qt's event
// loop, so it ends here, logged under the name in `where` and, when it is a std::exception, shown
// to the operator.
void ScheduleWindow::handle(const char* where, const std::function<void()>& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        qWarning("schedule window, %s: %s", where, e.what());
        showDatabaseFailure(e);
    } catch (...) {
        qWarning("schedule window, %s: unknown failure", where);
    }
}

void ScheduleWindow::yearChosen()
{
    // Only the shown month changes; the selected date stays, and new entries are still written for
    // it.
    editor_.ShowYear = Integer(Combo1->currentText().toInt());
    renewdatetable();
}

void ScheduleWindow::monthChosen()
{
    editor_.ShowMonth = Integer(Combo2->currentIndex() + 1);
    renewdatetable();
}

// Brings the window in line after a stored change. The order counts: refresh() may switch the
// shown month, the lists then follow it, drawMonth refills cellDay_ and clears the colours, and
// selectDay marks the day again. A failure is passed on only after all that.
void ScheduleWindow::refreshAfterChange()
{
    std::exception_ptr failure;
    try {
        editor_.refresh();
    } catch (...) {
        failure = std::current_exception();
    }
    Combo2->setCurrentIndex(editor_.ShowMonth - 1);
    Combo1->setCurrentIndex(std::clamp(int(editor_.ShowYear), kFirstYear, kLastYear) - kFirstYear);
    drawMonth();
    selectDay(editor_.SelectCell);
    if (failure)
        std::rethrow_exception(failure);
}

void ScheduleWindow::newClicked()
{
    // The action goes back to the first one, while the time and the repetition keep what the box
    // last held.
    Combo7->setCurrentIndex(0);
    editor_.newEntry();
    showPanel(Frame2);
}

void ScheduleWindow::editClicked()
{
    if (gridRow_ == 0 || !MSFlexGrid1->item(gridRow_ - 1, 0))
        return;
    // Read from the hidden column as text. The editor looks the row up by this number again, so a
    // row deleted meanwhile gives no form and the box stays closed.
    const Long munber = Long(MSFlexGrid1->item(gridRow_ - 1, 0)->text().toLong());
    const std::optional<ScheduleEditor::EntryForm> form = editor_.edit(munber);
    if (!form)
        return;
    Text1->setTime(form->time);
    if (form->action && *form->action < Combo7->count())
        Combo7->setCurrentIndex(*form->action);
    if (form->repetition)
        Combo3->setCurrentIndex(*form->repetition);
    showPanel(Frame2);
}

void ScheduleWindow::okClicked()
{
    if (!editor_.ok(Text1->text(), Combo7->currentIndex(), Combo3->currentIndex())) {
        // Not a clock time: nothing is stored and the box stays open for the time to be typed.
        QApplication::beep();
        Text1->setFocus();
        return;
    }
    // The row is already stored, so the box closes before the refresh; a failing refresh then does
    // not invite a second OK that would append the entry again.
    Frame2->hide();
    refreshAfterChange();
}

void ScheduleWindow::deleteClicked()
{
    if (gridRow_ == 0 || !MSFlexGrid1->item(gridRow_ - 1, 0))
        return;
    const Long munber = Long(MSFlexGrid1->item(gridRow_ - 1, 0)->text().toLong());
    // A repeating row is not deleted yet: its number stays pending in the editor until one of the
    // four buttons of Frame4 is clicked.
    switch (editor_.remove(munber)) {
    case ScheduleEditor::DeleteResult::Deleted:
        refreshAfterChange();
        break;
    case ScheduleEditor::DeleteResult::ChoicePending:
        // Centred across the window at its present height: in a window 745 wide the 377 wide panel
        // goes to 184.
        Frame4->move((width() - Frame4->width()) / 2, Frame4->y());
        showPanel(Frame4);
        break;
    case ScheduleEditor::DeleteResult::Nothing:
        break;
    }
}

void ScheduleWindow::deleteChoiceClicked(int k)
{
    // When this throws, the lines below are not reached and the panel stays open.
    editor_.deleteChoice(k);
    Frame4->hide();
    refreshAfterChange();
}

// The window has no parent, so the caller has to delete it. The store is held by reference and
// must outlive the window.
QWidget* makeScheduleWindow(ScheduleStore& store)
{
    return new ScheduleWindow(store);
}

} // namespace lv
