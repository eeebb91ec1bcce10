// The hybrid-inverter board: design places of its diagram, data, proportional spreading and panning.
#include "boards/hybrid/HybridObj.h"

#include "controls/CheckedIndex.h"
#include "platform/gui/ClassicFont.h"
#include "controls/ControlFont.h"
#include "platform/LvError.h"

#include <cmath>

namespace lv {

namespace {

// Draws a fixed diagram at 922 x 524 and keeps it usable at other sizes. The constructor places
// the children from the tables below and records those places; later layouts start from the
// records, so rounding does not build up over many resizes. Each axis is handled separately: it
// either spreads the places by a ratio or shifts them by its scroll bar's offset. The connecting
// lines are not widgets but are painted on the face, so each layout or pan ends with a repaint.
// InData takes its units from the texts InitLanguage kept, so the language has to come first.
constexpr QSize kDesignSize(922, 524);
constexpr QSize kBoxSize(65, 13);
constexpr QSize kEnergyBoxSize(209, 27);
constexpr int kNameWidth = 96;
constexpr int kNameIndent = 4; // a little air between a name and its box
constexpr int kEnergy = 17;
constexpr int kUnitText = 360;
// Indexes into Picture1. The low and bad batteries share the place of the normal one (6), so
// showing either covers it.
constexpr int kArrowUp = 9, kBatteryLow = 7, kBatteryBad = 8;
// Indexes into the alarm flags, not into the pictures; InData therefore needs at least 21 flags.
constexpr int kFlagDischarge = 18, kFlagBatteryLow = 19, kFlagBatteryBad = 20;
const QColor kFace(219, 247, 254);
const QColor kLineColour(0x2F, 0x5D, 0x7C);
constexpr int kLineWidth = 2;

struct BoxPlace {
    int index;
    QPoint at;
};

// The shown value boxes; all others are hidden for good.
constexpr BoxPlace kBoxes[] = {
    {11, {192, 40}},  {13, {192, 64}},  {15, {192, 88}},                     // above the panels
    {20, {96, 112}},  {22, {96, 136}},  {25, {96, 184}},  {27, {96, 208}},   // sensor rows 1 and 2
    {30, {96, 272}},  {32, {96, 296}},                                       // sensor row 3
    {12, {200, 344}}, {14, {200, 368}}, {16, {200, 392}},                    // below the panels
    {kEnergy, {416, 368}},                                                   // below the inverter
    {0, {704, 168}},  {1, {704, 192}},  {4, {704, 224}},  {6, {704, 248}},   // left of the grid
    {42, {232, 448}},                                                        // left of the battery
    {41, {712, 432}}, {43, {712, 456}}, {44, {712, 480}},                    // below the load
};
constexpr QPoint kEnergyNamePlace(416, 344);

// Value boxes and names of sensor rows 1, 2 and 3.
constexpr int kSensorRows[3][2] = {{20, 22}, {25, 27}, {30, 32}};

struct PicturePlace {
    QRect place;
    const char* resource;
};

// Picture1(0..10); the later of two pictures at one place lies over the earlier, and the up arrow (9)
// over the down arrow (10).
const PicturePlace kPictures[HybridObj::kPictureCount] = {
    {{160, 112, 59, 60}, ":/boards/hybrid-panel.png"},
    {{160, 176, 59, 60}, ":/boards/hybrid-panel.png"},
    {{160, 272, 59, 60}, ":/boards/hybrid-panel.png"},
    {{664, 368, 59, 60}, ":/boards/hybrid-load.png"},
    {{800, 168, 100, 101}, ":/boards/hybrid-grid.png"},
    {{408, 176, 100, 156}, ":/boards/hybrid-cabinet.png"},
    {{296, 408, 100, 80}, ":/boards/hybrid-battery.png"},
    {{296, 408, 100, 80}, ":/boards/hybrid-battery-low.png"},
    {{296, 408, 100, 80}, ":/boards/hybrid-battery-bad.png"},
    {{328, 336, 14, 60}, ":/boards/hybrid-arrow-up.png"},
    {{328, 336, 14, 60}, ":/boards/hybrid-arrow-down.png"},
};

// Line1(0..10): panels 0 and 1 join the inverter by lines 0, 2 and 1, panel 2 by 3, 4 and 5; line 7 runs
// to the grid, 6 and 8 to the load, 9 and 10 to the battery.
const QLineF kLines[HybridObj::kLineCount] = {
    {224, 128, 296, 128}, {224, 208, 408, 208}, {296, 208, 296, 128}, {224, 304, 296, 304},
    {296, 240, 296, 304}, {296, 240, 408, 240}, {472, 280, 696, 280}, {472, 216, 808, 216},
    {696, 376, 696, 280}, {344, 280, 408, 280}, {344, 280, 344, 400},
};

// The place is relative to the parent, as move() and setGeometry() expect it.
MyRect rectOf(const QWidget& w)
{
    return MyRect{float(w.x()), float(w.y()), float(w.width()), float(w.height())};
}

// Rounds to the nearest pixel, halves away from zero, also for the negative places that panning
// gives: -3.6 becomes -4, where a plain cast would give -3.
int roundToPixel(double v)
{
    return int(std::lround(v));
}

} // namespace

HybridObj::HybridObj(QWidget* parent) : PictureBox(parent)
{
    setFont(classicFont(QStringLiteral("MS Sans Serif"), 8));
    setBackColor(kFace);
    // Qt holds back the resize event of a widget that has not been shown, so resizeStep does not
    // run here, before the children and design records it uses exist.
    resize(kDesignSize);

    for (int i = 0; i < kPictureCount; ++i) {
        Picture1[size_t(i)] = new PictureBox(this);
        Picture1[size_t(i)]->setGeometry(kPictures[i].place);
        Picture1[size_t(i)]->setBackColor(kFace);
        Picture1[size_t(i)]->setPicture(QImage(QLatin1String(kPictures[i].resource)));
    }
    // Both arrows have the same place and the down arrow is created later, so without this it
    // would cover the up arrow. Showing or hiding the up arrow alone then switches the direction
    // seen.
    Picture1[kArrowUp]->raise();

    Label2 = new AutoSizeLabel(this);
    QFont nameFont = font();
    nameFont.setPointSizeF(13.5);
    Label2->setFont(nameFont);
    Label2->move(32, 8);
    Label2->setCaption(QStringLiteral("MACHINE"));

    for (int i = 0; i < kValueCount; ++i) {
        QLabel* box = new QLabel(this);
        box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        box->setLineWidth(1);
        // A label does not fill its own background by default; without this the white set below
        // would not appear.
        box->setAutoFillBackground(true);
        QPalette p = box->palette();
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::WindowText, Qt::black);
        box->setPalette(p);
        box->setAlignment(Qt::AlignCenter);
        box->resize(kBoxSize);
        box->hide();
        Text1[size_t(i)] = box;
        // The energy name stands above its box and takes its size from its text. The other names
        // have a set width and end, right-aligned, where their box begins.
        if (i == kEnergy) {
            Label1[size_t(i)] = new AutoSizeLabel(this);
        } else {
            Label1[size_t(i)] = new QLabel(this);
            Label1[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Label1[size_t(i)]->setIndent(kNameIndent);
            Label1[size_t(i)]->resize(kNameWidth, kBoxSize.height());
        }
        Label1[size_t(i)]->hide();
    }
    for (const BoxPlace& place : kBoxes) {
        QLabel& box = *Text1[size_t(place.index)];
        box.move(place.at);
        box.show();
        // The name's right edge meets the box's left edge: the box of value 11 at x 192 gets its
        // name from 96 to 192.
        Label1[size_t(place.index)]->move(place.at.x() - kNameWidth, place.at.y());
        Label1[size_t(place.index)]->show();
    }
    QLabel& energy = *Text1[kEnergy];
    energy.resize(kEnergyBoxSize);
    energy.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont energyFont = energy.font();
    energyFont.setPointSizeF(12);
    energyFont.setBold(true);
    energy.setFont(energyFont);
    // Replaces the place the loop gave this name, 96 pixels left of the box, with one above the
    // box at the same left edge.
    Label1[kEnergy]->move(kEnergyNamePlace);

    for (int i = 0; i < kLineCount; ++i)
        Line1[size_t(i)] = kLines[i];

    Frame1 = new MessageFrame(this, QSize(473, 81), QRect(8, 16, 457, 54));
    Frame1->move(312, 32);
    Frame1->show();

    // The bars are created last, so they lie over the other children where panned ones pass
    // beneath them.
    HSlideBar1 = new HSlideBar(this);
    HSlideBar1->setGeometry(0, 504, 905, 18);
    HSlideBar1->hide();
    VSlideBar1 = new VSlideBar(this);
    VSlideBar1->setGeometry(904, 0, 18, 521);
    VSlideBar1->hide();
    connect(HSlideBar1, &SlideBar::ChangValue, this, [this] { guardBoundary("HybridObj pan", [this] { panHorizontal(); }); });
    connect(VSlideBar1, &SlideBar::ChangValue, this, [this] { guardBoundary("HybridObj pan", [this] { panVertical(); }); });

    // Creation: the design size and the design place of every child.
    DesignWidth = Long(std::lround(width()));
    DesignHeight = Long(std::lround(height()));
    // The records are taken only now, when each child has its final design place; a child moved
    // after this would jump back at the next layout.
    for (int i = 0; i < kValueCount; ++i) {
        TextRect[size_t(i)] = rectOf(*Text1[size_t(i)]);
        LabelRect[size_t(i)] = rectOf(*Label1[size_t(i)]);
    }
    for (int i = 0; i < kPictureCount; ++i)
        PictureRect[size_t(i)] = rectOf(*Picture1[size_t(i)]);
    for (int i = 0; i < kLineCount; ++i)
        LineRect[size_t(i)] = MyRect{float(Line1[size_t(i)].x1()), float(Line1[size_t(i)].y1()),
                                     float(Line1[size_t(i)].x2()), float(Line1[size_t(i)].y2())};
    FrameRect = rectOf(*Frame1);
    redrawFace();
}

void HybridObj::InitMachine(const QString& MyName, Integer ZebeeMun)
{
    Label2->setCaption(MyName);
    // One link fewer than the number gives the rows: 3 shows two rows, values 20, 22, 25 and 27,
    // and hides 30 and 32.
    if (ZebeeMun >= 1 && ZebeeMun <= 4)
        setSensorRows(ZebeeMun - 1);
    Picture1[kBatteryLow]->hide();
    Picture1[kBatteryBad]->hide();
}

// Takes 0 to 3 rows and switches box and name together; the panel pictures stay as they are.
void HybridObj::setSensorRows(int rows)
{
    for (int row = 0; row < 3; ++row)
        for (int i : kSensorRows[row]) {
            Text1[size_t(i)]->setVisible(row < rows);
            Label1[size_t(i)]->setVisible(row < rows);
        }
}

void HybridObj::InitLanguage(const LangTextArray& Language)
{
    for (int i = 0; i < kValueCount; ++i) {
        // The cast holds because the constructor creates an AutoSizeLabel at this index and plain
        // labels at the others.
        if (i == kEnergy)
            static_cast<AutoSizeLabel*>(Label1[kEnergy])->setCaption(Language[kEnergy]);
        else
            Label1[size_t(i)]->setText(Language[size_t(i)]);
    }
    // Runs after the captions are set, since the width needed is measured from the new texts.
    fitNames();
    MyLanguage.keep(Language);
}

void HybridObj::SetFont(const QString& FontString)
{
    setChildFontNames(*this, FontString);
    // The same text may need another width in the new font, so the names are measured again.
    passOver([this] { fitNames(); });
}

void HybridObj::fitNames()
{
    // A name wider than its label's design width would be cut at the left: the label widens to the left
    // instead, its right edge staying at its box, and its design place follows so that panning keeps it
    // there too.
    for (int i = 0; i < kValueCount; ++i) {
        if (i == kEnergy)
            continue;
        QLabel& name = *Label1[size_t(i)];
        // The design width is the lower limit, so a label widened for a long name returns to 96
        // when a shorter one follows. A name needing 130 beside the box at 192 starts at 62.
        const int width = std::max(kNameWidth, name.sizeHint().width());
        if (width == name.width())
            continue;
        const int right = name.x() + name.width();
        name.setGeometry(right - width, name.y(), width, name.height());
        // Computed from the box's design place, not from the label's present one, which may be
        // spread or panned.
        LabelRect[size_t(i)].Left = TextRect[size_t(i)].Left - float(width);
        LabelRect[size_t(i)].Width = float(width);
    }
}

// Boxes are filled in order, so a list with fewer than 45 values throws at the first missing one,
// with the earlier boxes already changed and the alarms and pictures not yet updated.
void HybridObj::InData(const QStringList& TxtData, const QList<bool>& ErrorOut, const QList<bool>&, bool)
{
    for (int i = 0; i < kValueCount; ++i)
        Text1[size_t(i)]->setText(checkedAt(TxtData, i) + QLatin1Char(' ') + MyLanguage.text(kUnitText + i));
    Frame1->showRaisedAlarms(ErrorOut, MyLanguage.all());
    Picture1[kArrowUp]->setVisible(checkedAt(ErrorOut, kFlagDischarge));
    Picture1[kBatteryLow]->setVisible(checkedAt(ErrorOut, kFlagBatteryLow));
    // The bad picture was created after the low one and lies over it, so it is the one seen when
    // both flags are raised.
    Picture1[kBatteryBad]->setVisible(checkedAt(ErrorOut, kFlagBatteryBad));
}

// The horizontal half changes only x and the vertical half only y, so one axis can pan while the
// other spreads. At exactly the design size both ratios are 1 and the design places return.
void HybridObj::resizeStep()
{
    const double SW = width(), SH = height();
    const double rx = SW / DesignWidth, ry = SH / DesignHeight;

    if (DesignWidth > SW) {
        HSlideBar1->move(0, roundToPixel(SH - HSlideBar1->height()));
        // Room for the vertical bar is left at the right whether or not it is shown. On a face no
        // wider than that bar the old length stays, as the new one would be zero or negative.
        if (SW - VSlideBar1->width() > 0)
            HSlideBar1->resize(roundToPixel(SW - VSlideBar1->width()), HSlideBar1->height());
        // The bar gets the new sizes before panHorizontal reads its offset.
        HSlideBar1->SetValue(DesignWidth, Long(SW));
        HSlideBar1->show();
        // The children go to their design places shifted by the bar's offset at once, rather than keeping
        // the places of the last proportional layout until the bar reports a change.
        panHorizontal();
    } else {
        HSlideBar1->hide();
        for (int i = 0; i < kValueCount; ++i) {
            Text1[size_t(i)]->move(roundToPixel(TextRect[size_t(i)].Left * rx), Text1[size_t(i)]->y());
            // The name follows its box instead of being scaled itself, which would open a gap. At
            // twice the width the box of value 11 moves from 192 to 384 and its name to 288, still
            // touching it.
            if (i != kEnergy)
                Label1[size_t(i)]->move(Text1[size_t(i)]->x() - Label1[size_t(i)]->width(), Label1[size_t(i)]->y());
        }
        // This name shares its box's left edge, so scaling its own place keeps the two aligned.
        Label1[kEnergy]->move(roundToPixel(LabelRect[kEnergy].Left * rx), Label1[kEnergy]->y());
        for (int i = 0; i < kLineCount; ++i) {
            Line1[size_t(i)].setP1(QPointF(LineRect[size_t(i)].Left * rx, Line1[size_t(i)].y1()));
            // Width is the x of the line's second end here, so it is scaled like a place.
            Line1[size_t(i)].setP2(QPointF(LineRect[size_t(i)].Width * rx, Line1[size_t(i)].y2()));
        }
        Frame1->move(roundToPixel(FrameRect.Left * rx), Frame1->y());
        for (int i = 0; i < kPictureCount; ++i)
            Picture1[size_t(i)]->move(roundToPixel(PictureRect[size_t(i)].Left * rx), Picture1[size_t(i)]->y());
    }

    if (DesignHeight > SH) {
        VSlideBar1->move(roundToPixel(SW - VSlideBar1->width()), 0);
        if (SH - HSlideBar1->height() > 0)
            VSlideBar1->resize(VSlideBar1->width(), roundToPixel(SH - HSlideBar1->height()));
        VSlideBar1->SetValue(DesignHeight, Long(SH));
        VSlideBar1->show();
        panVertical();
    } else {
        VSlideBar1->hide();
        for (int i = 0; i < kValueCount; ++i) {
            // Keeps the x that the horizontal half has just set.
            Text1[size_t(i)]->move(Text1[size_t(i)]->x(), roundToPixel(TextRect[size_t(i)].Top * ry));
            Label1[size_t(i)]->move(Label1[size_t(i)]->x(), roundToPixel(LabelRect[size_t(i)].Top * ry));
        }
        for (int i = 0; i < kPictureCount; ++i)
            Picture1[size_t(i)]->move(Picture1[size_t(i)]->x(), roundToPixel(PictureRect[size_t(i)].Top * ry));
        for (int i = 0; i < kLineCount; ++i) {
            Line1[size_t(i)].setP1(QPointF(Line1[size_t(i)].x1(), LineRect[size_t(i)].Top * ry));
            Line1[size_t(i)].setP2(QPointF(Line1[size_t(i)].x2(), LineRect[size_t(i)].Height * ry));
        }
        Frame1->move(Frame1->x(), roundToPixel(FrameRect.Top * ry));
    }
    // The spreading branches move the line ends without painting, so the face is redrawn once both
    // axes are done.
    redrawFace();
}

// Each place is the design place less the offset, so repeated scrolling does not drift. At offset
// 100 the box of value 11 stands at 92 and its 96-wide name at -4, partly outside the face. The
// device name and the bars do not move.
void HybridObj::panHorizontal()
{
    const Long offset = HSlideBar1->ValueLeft;
    for (int i = 0; i < kValueCount; ++i) {
        Text1[size_t(i)]->move(roundToPixel(TextRect[size_t(i)].Left - offset), Text1[size_t(i)]->y());
        Label1[size_t(i)]->move(roundToPixel(LabelRect[size_t(i)].Left - offset), Label1[size_t(i)]->y());
    }
    for (int i = 0; i < kPictureCount; ++i)
        Picture1[size_t(i)]->move(roundToPixel(PictureRect[size_t(i)].Left - offset), Picture1[size_t(i)]->y());
    for (int i = 0; i < kLineCount; ++i) {
        Line1[size_t(i)].setP1(QPointF(LineRect[size_t(i)].Left - offset, Line1[size_t(i)].y1()));
        // Both ends shift by the same offset, so the line keeps its length and slope; the ends are
        // not rounded.
        Line1[size_t(i)].setP2(QPointF(LineRect[size_t(i)].Width - offset, Line1[size_t(i)].y2()));
    }
    Frame1->move(roundToPixel(FrameRect.Left - offset), Frame1->y());
    redrawFace();
}

// The vertical counterpart of panHorizontal; it leaves each x alone, so the two offsets combine in
// either order.
void HybridObj::panVertical()
{
    const Long offset = VSlideBar1->ValueLeft;
    for (int i = 0; i < kValueCount; ++i) {
        Text1[size_t(i)]->move(Text1[size_t(i)]->x(), roundToPixel(TextRect[size_t(i)].Top - offset));
        Label1[size_t(i)]->move(Label1[size_t(i)]->x(), roundToPixel(LabelRect[size_t(i)].Top - offset));
    }
    for (int i = 0; i < kPictureCount; ++i)
        Picture1[size_t(i)]->move(Picture1[size_t(i)]->x(), roundToPixel(PictureRect[size_t(i)].Top - offset));
    for (int i = 0; i < kLineCount; ++i) {
        Line1[size_t(i)].setP1(QPointF(Line1[size_t(i)].x1(), LineRect[size_t(i)].Top - offset));
        Line1[size_t(i)].setP2(QPointF(Line1[size_t(i)].x2(), LineRect[size_t(i)].Height - offset));
    }
    Frame1->move(Frame1->x(), roundToPixel(FrameRect.Top - offset));
    redrawFace();
}

void HybridObj::redrawFace()
{
    // The lines at their former places would remain on the face without this.
    clear();
    for (const QLineF& l : Line1)
        line(l.x1(), l.y1(), l.x2(), l.y2(), kLineColour, kLineWidth);
}

void HybridObj::resizeEvent(QResizeEvent* event)
{
    PictureBox::resizeEvent(event);
    guardBoundary("HybridObj resize", [this] { resizeStep(); });
}

} // namespace lv
