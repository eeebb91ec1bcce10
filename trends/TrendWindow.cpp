// The trend viewer's window; see TrendWindow.h.
#include "trends/TrendWindow.h"

#include "controls/ControlFont.h"
#include "platform/Clock.h"
#include "platform/LvError.h"
#include "platform/Messages.h"
#include "platform/WaitingEvents.h"
#include "platform/gui/ClassicFont.h"
#include "shared/FontSubstitutes.h"
#include "shared/Language.h"
#include "trends/Animate.h"
#include "trends/BarData.h"
#include "trends/DatePicker.h"
#include "trends/Engine.h"
#include "trends/LineData.h"
#include "trends/MachineList.h"
#include "trends/SceneDrawing.h"
#include "trends/TitleLayout.h"

#include <QDir>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>
#include <cmath>
#include <utility>

namespace lv::trend {

namespace {

// Runs the trend viewer's window: button, mouse, timer and scroll events change one shared
// TrendState, after which the loaders, the camera routines and the drawing are called on that same
// state. The window hands itself to the loaders and the animation as their host, so they can reach
// the scroll bar, the drawing and the animation timer. A scene is drawn into the hidden Picture2
// and then copied to Picture1, the picture the user sees and whose pixels the value tip reads.
// Start has to run after the constructor, because it sets the font, texts, machines, bars and
// camera in an order where each step uses the ones before it.
constexpr int kToolbarHeight = 65;
constexpr int kNotReadText = 491; // "%1 could not be read."
const QColor kFloatingGreen(192, 255, 192);

// The value names on the series boxes, by series.
constexpr int kSeriesTexts[kSeriesCount] = {0, 4, 11, 12, 13, 14, 15, 16, 20, 22, 25, 27, 30, 32, 36, 37, 38, 41, 42, 43};

void place(QWidget& w, int x, int y, int width, int height) { w.setGeometry(x, y, width, height); }

// The close box of a floating window: a small framed cross.
void drawCloseBox(PictureBox& box)
{
    box.setBackColor(QColor(212, 208, 200));
    box.clear();
    // The index of the last pixel, so that the frame's right and bottom edges fall inside the
    // picture. For the 15 pixel boxes used here s is 14, and the strokes run from (4, 4) towards
    // (11, 11) and from (10, 4) towards (3, 11).
    const int s = box.width() - 1;
    box.box(0, 0, s, s, QColor(64, 64, 64));
    box.line(4, 4, s - 3, s - 3, Qt::black);
    box.line(s - 4, 4, 3, s - 3, Qt::black);
}

// Text printed into the chart pictures is drawn without antialiasing: the value tip tells the series apart
// by exact pixel colours.
void useAliasedText(QWidget& w)
{
    QFont f = w.font();
    f.setStyleStrategy(QFont::NoAntialias);
    w.setFont(f);
}

// Sets a button caption that fits the button: a caption wider than the button is broken into two lines
// after a hyphen or at a blank ("2D-Ansicht" on the 65 pixel view button, "Vista general" on the overview
// button), and set a point smaller while a line is still too wide.
void setFittingCaption(QPushButton& button, const QString& caption)
{
    // Four pixels on each side are kept for the button's frame, which leaves 57 for text on a 65
    // pixel button.
    const int room = button.width() - 8;
    QString text = caption;
    if (button.fontMetrics().horizontalAdvance(text) > room) {
        // The break nearest the middle wins, and the earlier one on a tie. At a blank, i is the
        // blank itself, which trimmed() removes; after a hyphen, i is the next letter, so the
        // hyphen stays on the first line: "2D-Ansicht" breaks at 3 into "2D-" and "Ansicht".
        int best = -1;
        for (int i = 1; i < caption.size() - 1; ++i)
            if ((caption[i] == QLatin1Char(' ') || caption[i - 1] == QLatin1Char('-')) &&
                (best < 0 || std::abs(i - caption.size() / 2) < std::abs(best - caption.size() / 2)))
                best = i;
        // Without a place to break, the caption stays on one line and only the smaller type below
        // can make it fit.
        if (best > 0)
            text = caption.left(best).trimmed() + QLatin1Char('\n') + caption.mid(best).trimmed();
    }
    // The button's own font is kept aside at the first call, so that a smaller caption does not shrink
    // the next one.
    if (!button.property("lvCaptionFont").isValid())
        button.setProperty("lvCaptionFont", button.font());
    // The kept font has the family the button had at the first call, so Start sets the font before
    // LoadLanguage sets the captions. A family given to the button later would be replaced here by
    // the kept one.
    QFont font = button.property("lvCaptionFont").value<QFont>();
    auto widest = [&](const QFont& f) {
        const QFontMetrics m(f);
        int w = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            w = std::max(w, m.horizontalAdvance(line));
        return w;
    };
    // The limit ends the loop even when a long word never fits: 8 point type goes to 7, then 6,
    // and stays there. A font sized in pixels reports a point size of -1 and is not reduced.
    while (widest(font) > room && font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 1);
    button.setFont(font);
    button.setText(text);
}

} // namespace

// Builds and connects the widgets but reads no data; that is left to Start. Picture6, Picture1 and
// MsgPic are parents of other members, so they must be declared before them in the class. This
// order also destroys the children first, while the widgets made with new below are deleted by
// their parents.
TrendWindow::TrendWindow(QWidget* parent)
    : QWidget(parent),
      BackPic(this),
      Command1(this),
      Command2(this),
      Command3(this),
      Command4(this),
      Command5(this),
      Command6(this),
      Command7(this),
      Combo1(this),
      Label2(this),
      Label3(this),
      Label4(this),
      VSlideBar1(this),
      Picture1(this),
      Picture2(this),
      Browse(this),
      Picture6(this),
      Picture7(&Picture6),
      MsgPic(&Picture1),
      Shape1(&MsgPic),
      Label1(&MsgPic),
      Timer1(this, 20, false),
      Timer2(this, 500, true),
      Timer3(this, 60000, true)
{
    setObjectName(QStringLiteral("Form1"));
    strip_ = QImage(QStringLiteral(":/trends/toolbar.png"));
    BackPic.setPicture(strip_);
    place(BackPic, 0, 0, 800, kToolbarHeight);

    // These captions only stand until LoadLanguage puts the texts of the chosen language in their
    // place.
    Command2.setText(QStringLiteral("Turn 2D"));
    Command1.setText(QStringLiteral("In Year"));
    Command4.setText(QStringLiteral("In Month"));
    Command5.setText(QStringLiteral("In Day"));
    Command3.setText(QStringLiteral("Browse"));
    Command7.setText(QStringLiteral("Filter"));
    Command6.setText(QStringLiteral("Date"));
    place(Command2, 8, 8, 65, 49);
    place(Command1, 80, 8, 73, 49);
    place(Command4, 160, 8, 73, 49);
    place(Command5, 240, 8, 73, 49);
    place(Command3, 320, 8, 65, 49);
    place(Command7, 392, 8, 65, 49);
    place(Command6, 464, 8, 65, 49);
    // The overview map and the series list belong to the 2D view: TurnView enables both buttons on
    // the way there and disables them on the way back.
    Command3.setEnabled(false);
    Command7.setEnabled(false);
    place(Combo1, 536, 16, 161, Combo1.sizeHint().height());
    Combo1.setPlaceholderText(QStringLiteral("Machine Select"));

    for (QLabel* label : {&Label2, &Label3}) {
        QFont f = label->font();
        f.setPointSize(kTitlePointSize);
        label->setFont(f);
        // The labels let the mouse through to the widget below them.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    Label2.setText(QStringLiteral("Date"));
    Label3.setText(QStringLiteral("kWh"));
    Label4.setText(QStringLiteral("Total Output Power"));
    Label2.move(0, 0);
    Label3.move(0, 32);
    Label4.move(0, 40);

    Picture1.setBackColor(QColor(255, 255, 204));
    Picture2.setBackColor(QColor(255, 255, 128));
    Picture2.hide();
    QFont chartFont = Picture2.font();
    chartFont.setPointSize(8); // the labels of 24 bars side by side fit a window of 1000 pixels
    Picture2.setFont(chartFont);
    useAliasedText(Picture2);

    // The floating overview map.
    Browse.setBackColor(kFloatingGreen);
    place(Browse, 16, 144, 265, 185);
    for (int i = 0; i < 2; ++i) {
        BrowsePic[size_t(i)] = new PictureBox(&Browse);
        BrowsePic[size_t(i)]->setBackColor(Qt::white);
        place(*BrowsePic[size_t(i)], 11, 24, 241, 145);
    }
    BrowsePic[0]->hide(); // the map itself is kept hidden; its copy with the frame is shown on top
    // Only elements 1 and 2 of KillPic are given a box here, so a loop over it must not start at
    // 0.
    KillPic[1] = new PictureBox(&Browse);
    place(*KillPic[1], 240, 5, 15, 15);
    drawCloseBox(*KillPic[1]);
    Browse.hide();

    // The floating series list.
    Picture6.setBackColor(kFloatingGreen);
    place(Picture6, 536, 104, 201, 289);
    place(Picture7, 8, 24, 177, 249);
    Picture7.setAutoFillBackground(true);
    Picture7.setBackgroundRole(QPalette::Window);
    // The rows are 24 pixels apart. The box of series 9 starts at 8 + 24 * 9 = 224 and is 25 high,
    // so it ends at 249, exactly the height of Picture7: the ten loaded series fill the list, and
    // the others are created but hidden.
    for (int k = 0; k < kSeriesCount; ++k) {
        Shape2[size_t(k)] = new QWidget(&Picture7);
        place(*Shape2[size_t(k)], 4, 8 + 24 * k + 4, 17, 17);
        Shape2[size_t(k)]->setAutoFillBackground(true);
        Check1[size_t(k)] = new QCheckBox(&Picture7);
        place(*Check1[size_t(k)], 24, 8 + 24 * k, 153, 25);
        Check1[size_t(k)]->setChecked(k == 0);
        if (k >= kLoadedSeries) {
            Shape2[size_t(k)]->hide();
            Check1[size_t(k)]->hide();
        }
        // clicked comes from the user and not from setChecked, so ticking series 0 above does not
        // draw a scene before there is any data.
        connect(Check1[size_t(k)], &QCheckBox::clicked, this, [this] { SeriesClicked(); });
    }
    KillPic[2] = new PictureBox(&Picture6);
    place(*KillPic[2], 176, 5, 15, 15);
    drawCloseBox(*KillPic[2]);
    Picture6.hide();

    connect(KillPic[1], &PictureBox::mouseDown, this, [this] { Browse.hide(); });
    connect(KillPic[2], &PictureBox::mouseDown, this, [this] { Picture6.hide(); });
    connect(&Command1, &QPushButton::clicked, this, [this] { ChoosePeriod(QStringLiteral("Y")); });
    connect(&Command4, &QPushButton::clicked, this, [this] { ChoosePeriod(QStringLiteral("M")); });
    connect(&Command5, &QPushButton::clicked, this, [this] { ChoosePeriod(QStringLiteral("D")); });
    connect(&Command2, &QPushButton::clicked, this, [this] { TurnView(); });
    connect(&Command3, &QPushButton::clicked, this, [this] { ShowBrowse(); });
    connect(&Command7, &QPushButton::clicked, this, [this] { ShowSeries(); });
    // This signal also comes when the program changes the list, which is why ReadMachineList
    // blocks it while it fills the entries.
    connect(&Combo1, &QComboBox::currentIndexChanged, this, [this](int item) { MachineChosen(item); });
    connect(&VSlideBar1, &SlideBar::ChangValue, this, [this] { ScrollChanged(); });
    connect(&Timer1, &LvTimer::tick, this, [this] { Timer1Tick(); });
    connect(&Timer2, &LvTimer::tick, this, [this] { Timer2Tick(); });
    connect(&Timer3, &LvTimer::tick, this, [this] { Timer3Tick(); });

    // The value tip of the 2D view: a colour square and the text.
    MsgPic.setAutoFillBackground(true);
    QPalette tipPalette = MsgPic.palette();
    tipPalette.setColor(QPalette::Window, Qt::white);
    MsgPic.setPalette(tipPalette);
    place(MsgPic, 0, 0, 129, 17);
    place(Shape1, 0, 0, 17, 17);
    Shape1.setAutoFillBackground(true);
    Label1.move(20, 1);
    // The tip is a child of the chart and stands close to the pointer. If it took mouse events,
    // the chart would stop getting moves as soon as the pointer ran onto it.
    MsgPic.setAttribute(Qt::WA_TransparentForMouseEvents);
    MsgPic.hide();

    connect(&Picture1, &PictureBox::mouseDown, this, [this](Qt::MouseButton b, QPointF p) { PressChart(b, p); });
    connect(&Picture1, &PictureBox::mouseMove, this, [this](Qt::MouseButtons b, QPointF p) { MoveChart(b, p); });
    connect(&Picture1, &PictureBox::mouseUp, this, [this] { ReleaseChart(); });
    // The filter sees the chart's double clicks before the picture box does; see eventFilter.
    Picture1.installEventFilter(this);
    // Without tracking, Qt reports moves only while a button is held, and both the bar under the
    // pointer and the value tip need moves with no button down.
    Picture1.setMouseTracking(true);
    connect(&Browse, &PictureBox::mouseDown, this, [this](Qt::MouseButton, QPointF p) { GrabFloating(p); });
    connect(&Browse, &PictureBox::mouseMove, this, [this](Qt::MouseButtons b, QPointF p) { DragFloating(Browse, b, p); });
    connect(&Browse, &PictureBox::mouseUp, this,
            [this] { DrawBrowseFrame(state_, *BrowsePic[0], *BrowsePic[1], Picture1.width(), Picture1.height()); });
    connect(&Picture6, &PictureBox::mouseDown, this, [this](Qt::MouseButton, QPointF p) { GrabFloating(p); });
    connect(&Picture6, &PictureBox::mouseMove, this, [this](Qt::MouseButtons b, QPointF p) { DragFloating(Picture6, b, p); });
    BrowsePic[1]->setCursor(Qt::CrossCursor);
    // Moves over the map reach this picture and pan the view, while moves on the border around it
    // reach Browse and drag the floating window.
    connect(BrowsePic[1], &PictureBox::mouseMove, this, [this](Qt::MouseButtons b, QPointF p) { MoveOnMap(b, p); });
    connect(&Command6, &QPushButton::clicked, this, [this] { ChooseDate(); });

    // The last one raised lies on top: the scroll bar above the chart, and the two floating
    // windows above the scroll bar.
    VSlideBar1.raise();
    Browse.raise();
    Picture6.raise();
    resize(1024, 700);
}

// Gives the language number at the start of the command line, or 0 when there is none from 0 to
// 10.
Integer TrendWindow::languageOf(const QString& commandLine)
{
    double number = leadingNumber(commandLine.trimmed());
    // Written as a negated range test so that NaN, which fails every comparison, also ends in
    // language 0.
    if (!(number >= 0 && number <= 10))
        return 0;
    Integer index = 0;
    // A conversion that fails leaves index at 0.
    passOver([&] { index = toInteger(number); });
    return index >= 0 && index <= 10 ? index : 0;
}

// Returns false when the machine list cannot be read or is empty. The font comes before the texts,
// because captions are measured to fit their buttons, and the texts come before the machine list,
// whose first entry is one of them.
bool TrendWindow::Start(const QString& commandLine)
{
    const Integer languageIndex = languageOf(commandLine);
    installFontSubstitutes(languageIndex);
    MyFont = languageIndex == 10 ? japaneseFontName() : latinFontName();
    SetFont(MyFont);
    LoadLanguage(languageIndex);
    if (!ReadMachineList())
        return false;
    paintStrips();
    const DateTime today = now();
    state_.SelYear = Integer(today.year());
    state_.SelMonth = Integer(today.month());
    state_.SelDay = Integer(today.day());
    // At least 1, since the projection works with these sizes even if the picture has no area yet.
    state_.BackWidth = std::max(1, Picture2.width());
    state_.BackHeight = std::max(1, Picture2.height());
    BarDataIn(state_, *this, QStringLiteral("D"));
    SetCamera(state_, 0, 100, 800, 0, 0, 0, sceneFocal(state_.BackWidth, state_.BackHeight), state_.BackWidth / 2.0,
              state_.BackHeight / 2.0);
    state_.ViewDistance = 1900;
    // ViewMode is still 0, so the drawing here and in the next call only clears the picture. What
    // counts is the front row, the guides and the scroll offset, which are set from the scroll
    // bar.
    ScrollChanged();
    DrawScene();
    state_.ViewMode = 3;
    state_.MinDistance2D = 3000;
    for (int k = 0; k < kSeriesCount; ++k) {
        QPalette palette = Shape2[size_t(k)]->palette();
        palette.setColor(QPalette::Window, state_.SeriesColor[size_t(k)]);
        Shape2[size_t(k)]->setPalette(palette);
    }
    // The list stands on item 0 and MachineIndex is -1, so item equals MachineIndex + 1 and no
    // bars are loaded again; the call just sets which series boxes are enabled.
    MachineChosen(Combo1.currentIndex());
    ShowPeriodTotal();
    state_.SelBar = -1;
    startAnimation(200);
    return true;
}

void TrendWindow::SetFont(const QString& FontString)
{
    setChildFontNames(*this, FontString);
    // Set again after the fonts have changed, because a font without this strategy would give the
    // text mixed edge colours that the value tip cannot match to a series.
    useAliasedText(Picture2);
}

void TrendWindow::LoadLanguage(Integer language)
{
    LoadLanguageTable(kTextCount);
    // An index outside the table falls back to language 0 instead of reading past its end.
    if (language < 0 || language >= kLanguageCount)
        language = 0;
    state_.LangText = lv::language().LangTable[size_t(language)];
    const LangTextArray& t = state_.LangText;
    setWindowTitle(t[413]);
    // Element 0 stands on the button while the bars are shown and element 1 while the lines are
    // shown; TurnView swaps them.
    TurnCaption = {t[417], t[418]};
    setFittingCaption(Command2, TurnCaption[0]);
    Label4.setText(t[17] + QLatin1Char(':'));
    Label4.adjustSize();
    setFittingCaption(Command1, t[419]);
    setFittingCaption(Command4, t[420]);
    setFittingCaption(Command5, t[421]);
    setFittingCaption(Command3, t[422]);
    setFittingCaption(Command7, t[423]);
    setFittingCaption(Command6, t[214]);
    // The texts are more than labels: ShowValueTip takes the series name in the tip from its box.
    for (int k = 0; k < kSeriesCount; ++k)
        Check1[size_t(k)]->setText(t[size_t(kSeriesTexts[k])]);
}

bool TrendWindow::ReadMachineList()
{
    const MachineListResult list = readMachineList();
    if (list.status == MachineListResult::Unreadable) {
        Messages::show(list.problem, QStringLiteral("TrendView"));
        return false;
    }
    // An empty list ends the start without a message, unlike an unreadable one.
    if (list.status == MachineListResult::NoMachines)
        return false;
    state_.Machines = list.machines;
    const QSignalBlocker quiet(Combo1); // the first item selects itself; the handler runs once below
    Combo1.clear();
    // The entry for all machines comes first, so item n of the list is machine n - 1, and item 0
    // gives -1.
    Combo1.addItem(state_.LangText[342]);
    for (const MachineItem& m : state_.Machines) {
        // An unknown model only brings a message. The machine is still added, because leaving it
        // out would shift every later item against its index in Machines.
        if (!isKnownModel(m.Model))
            Messages::show(QStringLiteral("This model  do not define in curve!"), QStringLiteral("TrendView"));
        Combo1.addItem(m.Name);
    }
    Combo1.setCurrentIndex(0);
    state_.MachineIndex = -1;
    MachineChosen(0);
    return true;
}

// The date and the total are set in separate passOver blocks, so when one fails its label keeps
// the old text and the other is still updated.
void TrendWindow::ShowPeriodTotal()
{
    TrendState& s = state_;
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    passOver([&] {
        // In the day grid the row itself gives the day: FrontRow 4 in month 3 of 2000 shows
        // "05/03/2000". The other kinds show SelMonth and SelYear, which TurnView and PressChart
        // set from the front row before they call this.
        if (s.DType == QLatin1String("D"))
            Label2.setText(two(s.FrontRow + 1) + QLatin1Char('/') + two(s.SelMonth) + QLatin1Char('/') + QString::number(s.SelYear));
        else if (s.DType == QLatin1String("M"))
            Label2.setText(two(s.SelMonth) + QLatin1Char('/') + QString::number(s.SelYear));
        else if (s.DType == QLatin1String("Y"))
            Label2.setText(QString::number(s.SelYear));
    });
    passOver([&] {
        // The front row is -1 when the grid is empty. The throw leaves only this block, so the
        // labels are still aligned below.
        if (s.FrontRow < 0 || size_t(s.FrontRow) >= s.Bars.size())
            throw LvError(SubscriptOutOfRange, QStringLiteral("front row %1").arg(s.FrontRow));
        // Added up in double, so that small values are not lost against a large running sum as
        // they could be in Single.
        double sum = 0;
        for (Single v : s.Bars[size_t(s.FrontRow)].Values)
            sum += v;
        Label3.setText(formatNumber(sum, QStringLiteral("0.0")) + s.LangText[377]);
    });
    // The new texts may be wider or narrower, and the labels are placed from the right edge by
    // their width.
    alignTitleLabels();
}

void TrendWindow::EnableSeriesChecks()
{
    // Series 0 stays available for all machines together; the other loaded ones need a single
    // machine. Their ticks are kept while they are disabled.
    for (int k = 1; k < kLoadedSeries; ++k)
        Check1[size_t(k)]->setEnabled(state_.MachineIndex != -1);
}

void TrendWindow::MachineChosen(int item)
{
    TrendState& s = state_;
    // Item -1 means no choice, and an item equal to MachineIndex + 1 is the machine already shown.
    // Item 3, for example, loads only if MachineIndex is not 2.
    if (item >= 0 && item != s.MachineIndex + 1) {
        if (s.ViewMode == 3) {
            // Set before the load, which gets the machine only through the state.
            s.MachineIndex = Integer(item - 1);
            BarDataIn(s, *this, s.DType);
            ShowPeriodTotal();
            s.SelBar = -1;
            startAnimation(200);
        } else if (s.ViewMode == 2) {
            s.MachineIndex = Integer(item - 1);
            BarDataIn(s, *this, s.DType);
            ShowPeriodTotal();
            DataInLine(s, *this);
        }
    }
    EnableSeriesChecks();
}

void TrendWindow::ChoosePeriod(const QString& kind)
{
    // The bars are loaded before the total, which sums the front row of the new grid. The 2D view
    // then needs its lines loaded as well.
    BarDataIn(state_, *this, kind);
    ShowPeriodTotal();
    if (state_.ViewMode == 3) {
        state_.SelBar = -1;
        startAnimation(200);
    } else if (state_.ViewMode == 2) {
        DataInLine(state_, *this);
    }
}

void TrendWindow::TurnView()
{
    TrendState& s = state_;
    s.SelBar = -1;
    if (s.ViewMode == 3) {
        VSlideBar1.hide();
        // The row in front becomes the selected day, month or year before DataInLine runs, so the
        // lines belong to the bars the user was looking at. In the year grid, row 2 is the third
        // of the five years.
        if (s.DType == QLatin1String("D"))
            s.SelDay = Integer(s.FrontRow + 1);
        else if (s.DType == QLatin1String("M"))
            s.SelMonth = Integer(s.FrontRow + 1);
        else if (s.DType == QLatin1String("Y"))
            s.SelYear = Integer(firstYearOfFive(s.SelYear) + s.FrontRow);
        ShowPeriodTotal();
        DataInLine(s, *this);
        // Keeps the front row inside the grid, or at 0 when there are no bars.
        if (s.FrontRow > int(s.Bars.size()) - 1)
            s.FrontRow = Integer(std::max<int>(0, int(s.Bars.size()) - 1));
        startAnimation(0);
        Command3.setEnabled(true);
        Command7.setEnabled(true);
        // Nothing may change the data or turn again while the camera is in flight. TurnEnded
        // enables the buttons that are wanted at the end.
        for (QPushButton* b : {&Command2, &Command1, &Command4, &Command5, &Command6})
            b->setEnabled(false);
        setFittingCaption(Command2, TurnCaption[1]);
    } else {
        VSlideBar1.show();
        // Each row takes 50 units of the scroll bar, so row 3 is at 150, and ScrollChanged divides
        // by 50 to get it back. A plain write raises no change event, so the guides and the offset
        // are set by hand below.
        VSlideBar1.ValueLeft = Long(s.FrontRow) * 50;
        CalGuide(s, VSlideBar1.ValueLeft);
        s.ScrollOffset = Single(VSlideBar1.ValueLeft);
        startAnimation(101);
        // The period buttons are not listed because they have been disabled since the turn to 2D.
        for (QPushButton* b : {&Command3, &Command7, &Command2, &Command6})
            b->setEnabled(false);
        Browse.hide();
        Picture6.hide();
        setFittingCaption(Command2, TurnCaption[0]);
    }
}

void TrendWindow::ShowBrowse()
{
    Browse.show();
    Browse.raise();
    DrawBrowseFrame(state_, *BrowsePic[0], *BrowsePic[1], Picture1.width(), Picture1.height());
}

void TrendWindow::ShowSeries()
{
    Picture6.show();
    Picture6.raise();
}

void TrendWindow::SeriesClicked()
{
    // The drawing looks at SeriesTicked and not at the boxes, so the ticks are copied over before
    // the scene is drawn.
    for (int k = 0; k < kSeriesCount; ++k)
        state_.SeriesTicked[size_t(k)] = Check1[size_t(k)]->isChecked();
    DrawScene();
}

void TrendWindow::ScrollChanged()
{
    // Handlers run in here may move the bar or reload the grid, so the offset and the row count
    // are read only afterwards.
    letWaitingEventsRun();
    TrendState& s = state_;
    const Long left = VSlideBar1.ValueLeft;
    // Whole rows only: an offset of 149 gives row 2, and 150 gives row 3. The clamp keeps the
    // result in the range of a 16-bit number.
    s.FrontRow = Integer(std::clamp<Long>(left / 50, -32768, 32767));
    if (s.FrontRow > int(s.Bars.size()) - 1)
        s.FrontRow = Integer(int(s.Bars.size()) - 1);
    CalGuide(s, left);
    // The total is summed and the titles are laid out again only when another row comes to the
    // front, not at every step of the thumb.
    if (s.FrontRow != LastFrontRow) {
        ShowPeriodTotal();
        LastFrontRow = s.FrontRow;
    }
    // The full offset, not just the row, goes to the camera, so the view glides between rows. It
    // must be stored before CalCamera3D, which gets nothing but the state.
    s.ScrollOffset = Single(left);
    CalCamera3D(s);
    DrawScene();
}

void TrendWindow::Timer1Tick()
{
    // A tick never starts inside another: the scroll handler lets waiting events run.
    if (inTick_)
        return;
    inTick_ = true;
    // passOver stops an error of the step here, so the flag below is reset and the next tick can
    // run.
    passOver([&] { AnimateStep(state_, *this); });
    inTick_ = false;
}

void TrendWindow::Timer2Tick()
{
    // Copies the finished picture to the screen again without drawing the scene anew.
    Picture1.paintPicture(Picture2.image(), QRectF(0, 0, Picture2.image().width(), Picture2.image().height()));
    passOver([&] { DrawBrowseFrame(state_, *BrowsePic[0], *BrowsePic[1], Picture1.width(), Picture1.height()); });
}

void TrendWindow::Timer3Tick()
{
    // Only the bars are read again once a minute; the lines of the 2D view stay as loaded.
    if (state_.ViewMode != 3)
        return;
    passOver([&] {
        BarDataIn(state_, *this, state_.DType);
        DrawScene();
    });
}

void TrendWindow::ChooseDate()
{
    TrendState& s = state_;
    // The picker works on GetDate, and the chosen date is read back from there once it has closed.
    DatePicker picker(GetDate, s.DType, this);
    // A day past the month's end rolls into the next month.
    picker.ForceDate = DateTime::fromQDate(QDate(s.SelYear, s.SelMonth, 1).addDays(s.SelDay - 1));
    picker.InitLanguage(s.LangText);
    picker.SetFont(MyFont);
    picker.Load();
    // A function set in runPicker takes the place of the modal dialog, so the choice can be made
    // without a user.
    if (runPicker)
        runPicker(picker);
    else
        picker.exec();
    s.SelYear = Integer(GetDate.year());
    s.SelMonth = Integer(GetDate.month());
    s.SelDay = Integer(GetDate.day());
    if (s.ViewMode == 3) {
        s.SelBar = -1;
        startAnimation(200);
        BarDataIn(s, *this, s.DType);
    } else if (s.ViewMode == 2) {
        // The bars first and then the lines, the same order as for a new machine or period.
        BarDataIn(s, *this, s.DType);
        DataInLine(s, *this);
    }
    ShowPeriodTotal();
}

void TrendWindow::PressChart(Qt::MouseButton, QPointF pos)
{
    TrendState& s = state_;
    // No press while an animation runs; in the 2D view no bars are shown, so a press selects nothing.
    if (Timer1.enabled() || s.ViewMode != 3)
        return;
    // -1 when no bar is hit. The scene is drawn in that case too, which removes the mark of the
    // bar selected before.
    s.SelBar = HitTestBar(s, Single(pos.x()), Single(pos.y()));
    if (s.SelBar != -1) {
        if (s.DType == QLatin1String("D")) {
            s.SelDay = Integer(s.FrontRow + 1);
        } else if (s.DType == QLatin1String("M")) {
            // In the month grid the row is the month and the bar is the day: bar 4 in row 1
            // selects day 5 of month 2. The year grid works the same way with year and month.
            s.SelMonth = Integer(s.FrontRow + 1);
            s.SelDay = Integer(s.SelBar + 1);
        } else if (s.DType == QLatin1String("Y")) {
            s.SelYear = Integer(firstYearOfFive(s.SelYear) + s.FrontRow);
            s.SelMonth = Integer(s.SelBar + 1);
        }
        ShowPeriodTotal();
    }
    DrawScene();
}

void TrendWindow::MoveChart(Qt::MouseButtons buttons, QPointF pos)
{
    TrendState& s = state_;
    const Single x = Single(pos.x()), y = Single(pos.y());
    if (s.ViewMode == 3) {
        if (s.AnimState != 201 && s.AnimState != 104)
            return; // only while the camera rests
        // An exact comparison, so a move with two buttons held does nothing.
        if (buttons == Qt::LeftButton) {
            if (!DragActive) {
                // The first move of a drag stores the starting point and the angles at that
                // moment. Later moves are worked out from this start, so rounding does not add up
                // over a long drag.
                drag_ = {x, y, s.ViewPitch, s.ViewYaw, 0};
                DragActive = true;
            }
            dragTurn(s, drag_, x, y);
            DrawScene();
        } else if (buttons == Qt::RightButton) {
            if (!DragActive) {
                drag_ = {x, y, 0, 0, s.ViewDistance};
                DragActive = true;
            }
            dragZoom(s, drag_, y);
            DrawScene();
        } else if (buttons == Qt::NoButton) {
            s.HoverBar = HitTestBar(s, x, y);
            // Draws only when the pointer reaches another bar, since a full scene for every mouse
            // move would be slow.
            if (s.HoverBar != -1 && s.HoverBar != LastHoverBar) {
                LastHoverBar = s.HoverBar;
                DrawScene();
            }
        }
        return;
    }
    if (s.ViewMode != 2)
        return;
    if (buttons == Qt::LeftButton) {
        if (!DragActive) {
            // The pan is stored relative to the home camera, so it keeps its meaning when
            // MoveOnMap moves the home position.
            drag_ = {x, y, s.Camera.EyeX - s.HomeCamera2D.EyeX, s.Camera.EyeY - s.HomeCamera2D.EyeY, 0};
            DragActive = true;
        }
        dragPan(s, drag_, x, y);
        DrawScene();
        DrawBrowseFrame(s, *BrowsePic[0], *BrowsePic[1], Picture1.width(), Picture1.height());
    } else if (buttons == Qt::RightButton) {
        if (!DragActive) {
            drag_ = {x, y, 0, 0, s.Camera.EyeZ - s.HomeCamera2D.EyeZ};
            DragActive = true;
        }
        dragZoom2D(s, drag_, y);
        DrawScene();
        // A zoom changes how much of the chart is visible, so the frame on the map is drawn again
        // as it is after a pan.
        DrawBrowseFrame(s, *BrowsePic[0], *BrowsePic[1], Picture1.width(), Picture1.height());
    } else if (buttons == Qt::NoButton) {
        ShowValueTip(pos);
    }
}

void TrendWindow::ShowValueTip(QPointF pos)
{
    TrendState& s = state_;
    const int x = int(std::floor(pos.x())), y = int(std::floor(pos.y()));
    // The corner pixel of the shown chart serves as the background colour.
    const QColor background = Picture1.pixel(0, 0);
    const QColor c = probeColour([this](int px, int py) { return Picture1.pixel(px, py); }, x, y, background);
    auto repaint = [&] { Picture1.paintPicture(Picture2.image(), QRectF(0, 0, Picture2.image().width(), Picture2.image().height())); };
    // Black, white and the background count as no series, so a series given one of these colours
    // would never get a tip.
    if (!c.isValid() || c.rgb() == qRgb(0, 0, 0) || c.rgb() == qRgb(255, 255, 255) || c.rgb() == background.rgb()) {
        MsgPic.hide();
        repaint();
        return;
    }
    MsgPic.show();
    // Placed with the width of the old text for now; the tip is resized below once the new text is
    // known.
    MsgPic.setGeometry(x + 15, y + 15, Label1.x() + Label1.width() + 20, 17);
    repaint();
    // Several series can share a colour. Each pass overwrites the tip, so the last one found is
    // the one that stays.
    for (int i : seriesOfColour(s, c)) {
        const int e = slotUnderPointer(s, Single(x));
        // The slot at the left edge of the chart, which tipSlot takes together with the one under
        // the pointer.
        const int m = slotUnderPointer(s, 0);
        QPalette palette = Shape1.palette();
        palette.setColor(QPalette::Window, c);
        Shape1.setPalette(palette);
        const int slot = tipSlot(s, e, m);
        // In the line data Z carries the reading itself. Where the slot has no point,
        // lastTipValue_ keeps the value read before.
        if (slot >= 0 && size_t(i) < s.LinePoints.size() && size_t(slot) < s.LinePoints[size_t(i)].size())
            lastTipValue_ = plainNumber(s.LinePoints[size_t(i)][size_t(slot)].Z);
        Label1.setText(tipText(s, Check1[size_t(i)]->text(), e, lastTipValue_));
        Label1.adjustSize();
        MsgPic.resize(Label1.x() + Label1.width() + 20, 17);
        // Draws the scene only when the series changes, because this runs on every move of the
        // pointer.
        if (i != s.HoverSeries) {
            s.HoverSeries = Integer(i);
            DrawScene();
        }
    }
}

void TrendWindow::ReleaseChart()
{
    // The next move with a button down then stores a new starting point instead of continuing the
    // old drag.
    DragActive = false;
    DrawScene();
}

void TrendWindow::DoubleClickChart(QPointF)
{
    TrendState& s = state_;
    // Relies on PressChart having set SelBar just before. In the 2D view it is -1 since the turn,
    // so a double click there does nothing.
    if (s.SelBar == -1)
        return;
    // Each double click goes one level down: from a year's month to the month grid, from a day to
    // the day grid, and from there to the lines, which are opened only for a single machine.
    if (s.DType == QLatin1String("M")) {
        s.SelMonth = Integer(s.FrontRow + 1);
        s.SelDay = Integer(s.SelBar + 1);
        ChoosePeriod(QStringLiteral("D"));
    } else if (s.DType == QLatin1String("Y")) {
        s.SelYear = Integer(firstYearOfFive(s.SelYear) + s.FrontRow);
        s.SelMonth = Integer(s.SelBar + 1);
        ChoosePeriod(QStringLiteral("M"));
    } else if (s.DType == QLatin1String("D") && s.MachineIndex != -1) {
        TurnView();
    }
}

void TrendWindow::GrabFloating(QPointF pos) { grab_ = pos; }

void TrendWindow::DragFloating(QWidget& window, Qt::MouseButtons buttons, QPointF pos)
{
    if (buttons != Qt::LeftButton)
        return;
    // pos is measured inside the window being moved, so its distance from the grabbed point is
    // just the step still missing. Grabbed at (30, 10) with the pointer now at (35, 12), the
    // window moves by 5 and 2, and the pointer is over (30, 10) again.
    window.move(window.pos() + (pos - grab_).toPoint());
    Picture1.paintPicture(Picture2.image(), QRectF(0, 0, Picture2.image().width(), Picture2.image().height()));
}

void TrendWindow::MoveOnMap(Qt::MouseButtons buttons, QPointF pos)
{
    if (buttons != Qt::LeftButton)
        return;
    TrendState& s = state_;
    const double w = BrowsePic[0]->width(), h = BrowsePic[0]->height();
    // The clicked place becomes the new home position, and an old pan left in would shift the view
    // away from it.
    s.PanOffset.X = 0;
    s.PanOffset.Y = 0;
    s.HomeCamera2D.EyeX = Single(pos.x() / w * s.SceneWidth);
    // Screen rows count downwards but the scene's height counts upwards. On the 145 pixel map with
    // a scene height of 500, y = 29 gives (145 - 29) / 145 * 500 = 400.
    s.HomeCamera2D.EyeY = Single((h - pos.y()) / h * s.SceneHeight);
    // Brings a place near the map's edge back into the allowed range before anything is drawn from
    // it.
    ClampView2D(s);
    DrawScene();
    DrawBrowseFrame(s, *BrowsePic[0], *BrowsePic[1], Picture1.width(), Picture1.height());
}

bool TrendWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends the second press of a double click as this event and not as a press, so PressChart
    // would otherwise miss it.
    if (watched == &Picture1 && event->type() == QEvent::MouseButtonDblClick) {
        // The second press of a double click selects like any press, then drills down.
        auto* mouse = static_cast<QMouseEvent*>(event);
        passOver([&] {
            PressChart(mouse->button(), mouse->position());
            DoubleClickChart(mouse->position());
        });
        // The event ends here and does not reach the picture box.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

Long TrendWindow::ValueLeft() const { return VSlideBar1.ValueLeft; }

void TrendWindow::WriteValueLeft(Long value) { VSlideBar1.ValueLeft = value; }

void TrendWindow::SetValue(Long max, Long width) { VSlideBar1.SetValue(max, width); }

void TrendWindow::MoveToValue(Long value) { VSlideBar1.MoveToValue(value); }

void TrendWindow::DrawScene()
{
    state_.BackWidth = std::max(1, Picture2.width());
    state_.BackHeight = std::max(1, Picture2.height());
    // The namespace is needed because the member of the same name hides the free function.
    // DrawBrowseMap below does the same.
    trend::DrawScene(state_, Picture2, VSlideBar1.ValueLeft);
    Picture1.paintPicture(Picture2.image(), QRectF(0, 0, Picture2.image().width(), Picture2.image().height()));
}

void TrendWindow::DrawBrowseMap() { trend::DrawBrowseMap(state_, Browse, *BrowsePic[0], *BrowsePic[1], strip_); }

void TrendWindow::SetAnimationTimer(bool on) { Timer1.setEnabled(on); }

void TrendWindow::DatabaseOpened(const QString& path, const QString& problem)
{
    // Told once while the file stays unreadable (the bars are reloaded every minute), again after it was
    // read in between. The message waits for the event loop: shown inside the loader, its modal loop
    // would let the timers reload the bars that are being built.
    if (std::exchange(databaseUnreadable_, !problem.isEmpty()) || problem.isEmpty())
        return;
    qWarning("TrendView: %s: %s; every bar shows 0", qPrintable(path), qPrintable(problem));
    // The text is built now and held by value, so a later change of language does not affect it.
    // With this as context, Qt drops the call if the window is destroyed first.
    QTimer::singleShot(0, this, [this, text = state_.LangText[kNotReadText].arg(QDir::toNativeSeparators(path))] {
        Messages::show(text, QStringLiteral("TrendView"));
    });
}

void TrendWindow::TurnEnded(bool to3D)
{
    // The period buttons come back only with the bars; in the 2D view they stay disabled.
    if (to3D)
        for (QPushButton* b : {&Command1, &Command4, &Command5})
            b->setEnabled(true);
    Command2.setEnabled(true);
    Command6.setEnabled(true);
}

void TrendWindow::startAnimation(Integer animState) { StartAnimation(state_, *this, animState); }

void TrendWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) && isWindow() &&
        height() < 200) {
        // Normal windows are kept at least 200 pixels high. The resize brings another resize
        // event, and that one does the layout, so this one ends here.
        resize(width(), 200);
        return;
    }
    layOut();
}

void TrendWindow::alignTitleLabels()
{
    // The date and total keep their font's family (SetFont may change it); only the size follows the room.
    const auto sizeAt = [](const QLabel& label) {
        // Measures the label's text at a trial size without touching the label. The label is held
        // by reference, which is fine because the function is used only during the call of
        // placeTitles.
        return [&label](int pointSize) {
            QFont f = label.font();
            f.setPointSize(pointSize);
            return QFontMetrics(f).size(Qt::TextSingleLine, label.text()) + QSize(2, 0);
        };
    };
    // The caption's size goes into the measures, so it has to match its present text first.
    Label4.adjustSize();
    const TitlePlaces p = placeTitles(width(), TitleMeasures{sizeAt(Label2), sizeAt(Label3), Label4.size(),
                                                             Combo1.sizeHint().height()});
    Combo1.setGeometry(p.combo);
    for (QLabel* label : {&Label2, &Label3}) {
        QFont f = label->font();
        f.setPointSize(p.pointSize);
        label->setFont(f);
        label->adjustSize();
    }
    // The places are top left corners worked out from the text widths. On a window 1024 wide, the
    // first form puts the right edge of both labels at 1024 - 20 - 20 = 984.
    Label2.move(p.date);
    Label3.move(p.total);
    Label4.move(p.caption);
}

void TrendWindow::paintStrips()
{
    // Without the toolbar picture the floating windows keep their plain green.
    if (strip_.isNull())
        return;
    Browse.clear();
    Browse.paintPicture(strip_, QRectF(0, 0, Browse.width(), 24));
    Picture6.clear();
    Picture6.paintPicture(strip_, QRectF(0, 0, Picture6.width(), 24));
}

void TrendWindow::layOut()
{
    const int w = width(), h = height();
    // A toolbar of 65 pixels gives a top of 7 (6.5 rounded up) and a height of 52. The loop keeps
    // each button's left edge and width.
    const int top = int(std::lround(0.1 * kToolbarHeight)), tall = int(std::lround(0.8 * kToolbarHeight));
    for (QPushButton* b : {&Command1, &Command2, &Command3, &Command4, &Command5, &Command7})
        b->setGeometry(b->x(), top, b->width(), tall);
    place(BackPic, 0, 0, w, kToolbarHeight + 2);
    BackPic.clear();
    if (!strip_.isNull())
        BackPic.paintPicture(strip_, QRectF(0, 0, w, kToolbarHeight));
    // Two etched lines under the toolbar, just above the chart.
    BackPic.line(0, kToolbarHeight, w, kToolbarHeight, QColor(196, 195, 199));
    BackPic.line(0, kToolbarHeight + 1, w, kToolbarHeight + 1, Qt::white);
    alignTitleLabels();
    place(VSlideBar1, w - kScrollBarWidth, 0, kScrollBarWidth, h);
    // The toolbar and its two etched lines take 67 pixels, so a window 700 high leaves 633 for the
    // chart.
    const int chartHeight = h - kToolbarHeight - 2;
    if (chartHeight <= 0)
        return; // a minimised window has no room for the chart
    place(Picture1, 0, kToolbarHeight + 2, w, chartHeight);
    // The back picture has the same size as the shown one, so the copy is not scaled and pointer
    // positions match pixels in both.
    Picture2.resize(w, chartHeight);
    state_.BackWidth = w;
    state_.BackHeight = chartHeight;
    // The middle of the picture and the focal length depend on its size. This resets the whole
    // camera, so the current view's position is worked out again below.
    SetCamera(state_, 0, 100, 800, 0, 0, 0, sceneFocal(w, chartHeight), w / 2.0, chartHeight / 2.0);
    if (state_.ViewMode == 3)
        CalCamera3D(state_);
    else if (state_.ViewMode == 2)
        ClampView2D(state_);
    // A resize before the first load has no bars to draw.
    if (!state_.Bars.empty())
        DrawScene();
}

} // namespace lv::trend
