// The dial gauge card.
#include "cards/gauge/Meter.h"

#include "cards/frame/CardSetup.h"
#include "cards/frame/DisplayText.h"
#include "controls/CheckedIndex.h"
#include "platform/LvError.h"
#include "platform/gui/ClassicFont.h"
#include "platform/gui/Twips.h"

#include <algorithm>
#include <cmath>

namespace lv {

namespace {

// Draws a dial whose needle nears its value by one step per drawing. ShowData writes the value
// text, stores the value and starts the timer; each tick runs DrawGauge, which repaints the card
// from the face up, until the shown angle equals the target. Because the step is part of drawing,
// a drawing caused by InitObj or a size change moves the needle too. InitLanguage must come before
// ShowData for the value text to carry its unit.
constexpr double kPi = 3.1415; // the dial's own constant, not the exact value

const QImage& dialFace()
{
    // Loaded and converted at the first call, then shared by all gauges.
    static const QImage picture = QImage(QStringLiteral(":/cards/dial-face.png")).convertToFormat(QImage::Format_RGB32);
    return picture;
}

const QImage& dialShading()
{
    static const QImage picture = QImage(QStringLiteral(":/cards/dial-shading.png")).convertToFormat(QImage::Format_RGB32);
    return picture;
}

// The title's design place: 1080, 1950 twips.
constexpr QPoint kTitlePlace(72, 130);

double radians(double degrees)
{
    return degrees / 180 * kPi;
}

double xPixels(double twips)
{
    return twips / kTwipsPerPixel;
}

double yPixels(double twips)
{
    return twips / kTwipsPerPixel;
}

} // namespace

Meter::Meter(QWidget* parent)
    : Card(parent), CenterX(Single(xPixels(1320))), CenterY(Single(yPixels(1230))), Timer1(this, kTickMs, true)
{
    const QFont font = classicFont(QStringLiteral("MS Sans Serif"), 8);
    QFont scaleFont = classicFont(QStringLiteral("MS Sans Serif"), 7);
    scaleFont.setStretch(QFont::Condensed); // four-digit numbers stay inside the card
    setFont(scaleFont); // the card's own font for the scale's numbers
    // Place 0 is the title, place 1 the value text; Label1 keeps the same order.
    const QPoint places[2] = {kTitlePlace, QPoint(85, 112)};
    const char* captions[2] = {"Label1", "0"};
    for (int i = 0; i < 2; ++i) {
        auto* label = new AutoSizeLabel(this, Qt::AlignHCenter);
        label->setFont(font);
        label->setTextColor(Qt::black);
        label->move(places[i]);
        label->setCaption(QString::fromLatin1(captions[i]));
        swallowPointerEvents(*label);
        Label1[size_t(i)] = label;
    }
    makeClosePicture();
    connect(&Timer1, &LvTimer::tick, this, [this] { guardBoundary("gauge tick", [this] { timerTick(); }); });
    // Comes last, since a size change can draw through cardResized, and drawing moves the title
    // label and the close picture made above.
    setCardSize(kWidth, kHeight);
}

std::array<long long, 7> Meter::scaleNumbers(Single full)
{
    std::array<long long, 7> out{};
    // Gives sixths of full. For 5 the exact values 0, 0.83, 1.67, 2.5, 3.33, 4.17 and 5 become 0,
    // 1, 2, 2, 3, 4 and 5.
    for (int i = 0; i < 7; ++i)
        out[size_t(i)] = std::llrint(double(Single(45 * i)) * double(full) / 270); // halves to even
    return out;
}

void Meter::InitObj(Single MaxValue, Integer InIndex)
{
    MaxVal = MaxValue;
    MeterIndex = InIndex;
    DrawGauge();
}

void Meter::ShowData(const QList<Single>& IndataMun, const QStringList&, const QList<bool>&)
{
    const Single v = checkedAt(IndataMun, MeterIndex);
    // An index can have a number but no unit text, as 50 does in a list of 51 values. The throw
    // comes before the label, the timer or LastValue changes.
    if (MeterIndex < 0 || MeterIndex >= kUnitCount)
        throw LvError(SubscriptOutOfRange, QStringLiteral("no unit text for value %1").arg(MeterIndex));
    Label1[1]->setCaption(singleDisplayText(checkedAt(IndataMun, MeterIndex)) + UnitTexts[size_t(MeterIndex)]);
    // Compared before LastValue is overwritten. A repeated value, or a first value of 0, starts no
    // timer.
    if (v != LastValue)
        Timer1.setEnabled(true);
    LastValue = v;
}

void Meter::InitLanguage(const QStringList& InName)
{
    Label1[0]->setCaption(checkedAt(InName, MeterIndex));
    placeTitle();
    // The table must reach index 409 (360 + 49), whichever value the card shows.
    for (int n = 0; n < kUnitCount; ++n)
        UnitTexts[size_t(n)] = checkedAt(InName, 360 + n);
}

void Meter::SetFont(const QString& FontString)
{
    Card::SetFont(FontString);
    placeTitle();
}

void Meter::placeTitle()
{
    AutoSizeLabel& title = *Label1[0];
    // Holds the numbers DrawDialScale printed last, so DrawGauge calls this after the scale is
    // drawn.
    const std::vector<PrintedText>& numbers = printedTexts(); // the dial face is painted anew under them
    const auto clear = [&](const QPoint& place) {
        const QRect at(place, title.size());
        return std::none_of(numbers.begin(), numbers.end(), [&](const PrintedText& n) { return at.intersects(n.ink); });
    };
    // With the centre at 88, a title 60 pixels wide starts at 58.
    const int centred = int(std::lround(CenterX - title.width() / 2.0));
    int below = kTitlePlace.y();
    // Only numbers that begin above the title's lower edge can push it down; it then starts one
    // pixel under the lowest of them.
    for (const PrintedText& n : numbers)
        if (n.ink.top() < kTitlePlace.y() + title.height())
            below = std::max(below, n.ink.bottom() + 1);
    if (clear(kTitlePlace))
        title.move(kTitlePlace);
    else if (clear(QPoint(centred, kTitlePlace.y())))
        title.move(centred, kTitlePlace.y());
    else
        title.move(centred, below);
}

QString Meter::GetSetupString() const
{
    CardSetup s;
    s.kind = GaugeCard;
    s.maximum = {MaxVal};
    s.index = {MeterIndex};
    return writeCardSetup(s);
}

void Meter::timerTick()
{
    DrawGauge();
    // Exact equality is reached because DrawDialNeedle copies the target into the shown angle once
    // they are less than a degree apart.
    if (ShownAngle[0] == TargetAngle[0])
        Timer1.setEnabled(false);
}

void Meter::drawArc(double radius)
{
    // The 270-degree sweep over the top of the dial, in the current line width (a second ring inside the
    // first makes the 2-pixel line).
    for (int ring = 0; ring < lineWidth_; ++ring)
        arc(CenterX, CenterY, radius - ring, 5.495, 3.925, QColor(200, 200, 200));
}

void Meter::DrawGauge()
{
    const int w = width();
    const int h = height();
    paintPicture(dialFace(), QRectF(0, 0, w, h));
    placeClosePicture();
    // The arcs take the width the previous drawing left: one pixel at the first drawing, two after
    // a needle has been drawn.
    drawArc(xPixels(825));
    drawArc(yPixels(765));
    DrawDialScale(MaxVal, CenterX, CenterY);
    placeTitle();
    DrawDialNeedle(LastValue, 0, MaxVal, 135, 405, CenterX, CenterY, kNeedleLength);
    paintPicture(dialShading(), QRectF(0, 0, w, h), PaintMode::Or);
    // Each size change draws again at the new size.
    setCardSize(width(), kHeight);
    // At 175 x 167 neither call changes the size, which ends the repeated drawing.
    setCardSize(kWidth, height());
}

void Meter::DrawDialScale(Single full, Single cx, Single cy)
{
    // Sets the width back after an earlier needle left it at 2.
    lineWidth_ = 1;
    const std::array<long long, 7> numbers = scaleNumbers(full);
    // Makes 31 ticks, 9 degrees apart. Multiples of 45 get a long tick and a number: 270 gives
    // (270 - 135) / 45 = 3, the middle one of the seven.
    for (Single a = 135; a <= 405; a += 9) {
        const double r = radians(a);
        const double innerX = std::cos(r) * xPixels(825) + cx;
        const double innerY = std::sin(r) * yPixels(825) + cy;
        double outerX = 0;
        double outerY = 0;
        const int whole = int(a);
        if (whole % 45 != 0) {
            outerX = std::cos(r) * xPixels(875) + cx;
            outerY = std::sin(r) * yPixels(875) + cy;
        } else {
            outerX = std::cos(r) * xPixels(975) + cx;
            outerY = std::sin(r) * yPixels(975) + cy;
            setForeColor(Qt::black);
            // print takes the text's upper left corner, so the shift by 10 and 5 pixels roughly
            // centres the number on its point.
            print(std::cos(r) * xPixels(1050) + cx - 10, std::sin(r) * yPixels(1050) + cy - 5,
                  printedNumber(numbers[size_t((whole - 135) / 45)]));
        }
        line(outerX, outerY, innerX, innerY, QColor(0, 0, 0));
    }
}

void Meter::DrawDialNeedle(Single value, int k, Single full, int start, int end, Single cx, Single cy, int length)
{
    Single& target = TargetAngle[size_t(k)];
    Single& shown = ShownAngle[size_t(k)];
    // 3.52 of 5 gives 0.704 * 270 + 135 = 325.08 degrees.
    target = Single(double(value) / double(full) * (end - start) + start);
    // From 135 toward 325.08 the first step is 38.02, which shows 173.02.
    const Single step = std::fabs(target - shown) / 5;
    // Without this the gap would only keep shrinking by a fifth, and the timer would run on long
    // after the needle seems to rest.
    if (std::fabs(target - shown) < 1)
        shown = target;
    if (target > shown)
        shown = shown + step;
    else if (target < shown)
        shown = shown - step;
    const double a = shown;
    const double tipX = std::cos(radians(a)) * length + cx;
    const double tipY = std::sin(radians(a)) * length + cy;
    const QColor red(255, 0, 0);
    line(cx, cy, tipX, tipY, red);
    // This line and the next start one pixel to either side of the centre and meet at the tip, so
    // the needle tapers.
    line(std::cos(radians(a + 90)) + cx, std::sin(radians(a + 90)) + cy, tipX, tipY, red, 2);
    line(std::cos(radians(a - 90)) + cx, std::sin(radians(a - 90)) + cy, tipX, tipY, red, 2);
    lineWidth_ = 2;
}

} // namespace lv
