// The thermometer card.
#include "cards/temperature/TemperatureObj.h"

#include "cards/frame/CardSetup.h"
#include "cards/frame/DisplayText.h"
#include "controls/CheckedIndex.h"
#include "controls/DrawBorder3D.h"
#include "platform/gui/ClassicFont.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace lv {

namespace {

const QImage& tubePicture()
{
    static const QImage picture = QImage(QStringLiteral(":/cards/thermo-tube.png")).convertToFormat(QImage::Format_RGB32);
    return picture;
}

const QImage& columnPicture()
{
    static const QImage picture =
        QImage(QStringLiteral(":/cards/thermo-column.png")).convertToFormat(QImage::Format_RGB32);
    return picture;
}

// The column picture's height: the 140 degrees from -40 to 100 Celsius.
double columnPictureHeight()
{
    return columnPicture().height();
}

// Right-aligned in three characters, as the Celsius scale prints its numbers.
QString threeWide(int value)
{
    return QString::number(value).rightJustified(3, QLatin1Char(' '));
}

// Where a scale number is printed: at its given place `x`, unless its ink would then reach into the tube
// picture (from `tubeLeft` to before `tubeRight`); then as near to that place as keeps it clear: left of
// the tube for the Celsius scale, right of it for the Fahrenheit scale.
double clearOfTube(const QFontMetrics& metrics, const QString& number, double x, int tubeLeft, int tubeRight)
{
    const QRect ink = metrics.tightBoundingRect(number);
    const int at = int(std::lround(x));
    if (at + ink.left() >= tubeRight || at + ink.right() < tubeLeft)
        return x;
    if (x < tubeLeft)
        return tubeLeft - 1 - ink.right();
    return tubeRight - ink.left();
}

// The readouts keep this far off the card's edges, clear of the etched border.
constexpr int kReadoutInset = 4;

// The Celsius readout ends 20 pixels left of the tube; a text too long for that starts at the border.
int celsiusReadoutLeft(double tubeLeft, int width)
{
    return std::max(kReadoutInset, int(std::lround(tubeLeft - 20 - width)));
}

// The Fahrenheit readout starts 45 pixels right of the tube's left edge; a text too long for that ends at the
// border.
int fahrenheitReadoutLeft(double tubeLeft, int width)
{
    return std::min(int(std::lround(tubeLeft + 45)), TemperatureObj::kWidth - kReadoutInset - width);
}

} // namespace

TemperatureObj::TemperatureObj(QWidget* parent) : Card(parent)
{
    // Narrow type: the readouts have 27 pixels left of the tube and 28 right of it.
    QFont font = classicFont(QStringLiteral("MS Sans Serif"), 7);
    font.setStretch(QFont::Condensed);
    setFont(font); // the card's own font prints the scales
    const Qt::Alignment align[3] = {Qt::AlignHCenter, Qt::AlignRight, Qt::AlignLeft};
    for (int i = 0; i < 3; ++i) {
        auto* label = new AutoSizeLabel(this, align[i]);
        label->setFont(font);
        label->setTextColor(i == 0 ? QColor(0, 0, 0) : QColor(0, 0, 255));
        relayPointerEvents(*label);
        Label1[size_t(i)] = label;
    }
    Label1[0]->setCaption(QStringLiteral("Label1"));
    Label1[0]->move(8, 3);
    makeClosePicture();
    setCardSize(kWidth, kHeight);
}

double TemperatureObj::columnHeight(Single temp)
{
    double t = temp;
    if (!(t >= -39))
        t = -39; // also what cannot be compared: the column is never empty
    if (t > 100)
        t = 100;
    return (t + 40) * columnPictureHeight() / 140;
}

double TemperatureObj::LevelToColumnY(double level)
{
    return columnPictureHeight() - level;
}

double TemperatureObj::columnTopY() const
{
    return TubeTop + 3 + LevelToColumnY(drawnLevel_);
}

void TemperatureObj::InitObj(Integer Index)
{
    TempIndex = Index;
}

void TemperatureObj::ShowData(const QList<Single>& IndataMun, const QStringList&, const QList<bool>&)
{
    Temp = checkedAt(IndataMun, TempIndex);
    RedrawIfChanged();
}

void TemperatureObj::InitLanguage(const QStringList& InName)
{
    Label1[0]->setCaption(checkedAt(InName, TempIndex));
}

QString TemperatureObj::GetSetupString() const
{
    CardSetup s;
    s.kind = ThermometerCard;
    s.index = {TempIndex};
    return writeCardSetup(s);
}

void TemperatureObj::RedrawIfChanged()
{
    if (Temp == LastTemp)
        return;
    DrawThermometer();
    LastTemp = Temp;
}

void TemperatureObj::cardResized()
{
    placeClosePicture();
    setCardSize(width(), kHeight);
    setCardSize(kWidth, height());
    DrawThermometer();
}

void TemperatureObj::DrawThermometer()
{
    const double W = width();
    const double H = height();
    const double Wt = tubePicture().width();
    const double Hc = columnPictureHeight();
    const double xt = W / 2 - Wt / 2;
    const double h = columnHeight(Temp);
    drawnLevel_ = h;
    ++drawCount_;

    stretchBackground(cardBackgroundStrip());
    TubeTop = H / 2 - Hc / 2;
    const QRectF tube(xt + 1, TubeTop, tubePicture().width(), tubePicture().height());
    paintPicture(tubePicture(), tube);
    // The lower part of the column picture, from the level's row to its bottom, unscaled.
    const double fromRow = LevelToColumnY(h);
    const QRect source(0, int(std::lround(fromRow)), columnPicture().width(),
                       columnPicture().height() - int(std::lround(fromRow)));
    if (source.height() > 0)
        paintPicture(columnPicture(), QRectF(xt + 4, TubeTop + 3 + fromRow, source.width(), source.height()),
                     PaintMode::Copy, source);

    // The readouts take their new texts and places first: each is placed by the width it now has, and the
    // scale numbers give way to a readout that had to move in over them and to the pointer lines, which run
    // from the tube to the readouts across them.
    Label1[1]->setCaption(singleDisplayText(Temp) + QStringLiteral(" C"));
    Label1[2]->setCaption(singleDisplayText(Single(double(Temp) * 9 / 5 + 32)) + QStringLiteral(" F"));
    const int readoutTop = int(std::lround(LevelToColumnY(h) + TubeTop - 3));
    Label1[1]->move(celsiusReadoutLeft(xt, Label1[1]->width()), readoutTop);
    Label1[2]->move(fahrenheitReadoutLeft(xt, Label1[2]->width()), readoutTop);
    const int tubeLeft = int(std::lround(tube.left()));
    const int tubeRight = tubeLeft + tubePicture().width();
    const QFontMetrics metrics(font());
    const double yT = TubeTop + 3 + LevelToColumnY(h);
    const int pointerRow = int(std::lround(yT));
    const auto printScaleNumber = [&](double givenX, double y, const QString& number) {
        const double x = clearOfTube(metrics, number, givenX, tubeLeft, tubeRight);
        const QRect ink = metrics.tightBoundingRect(number).translated(int(std::lround(x)),
                                                                       int(std::lround(y)) + metrics.ascent());
        if (ink.top() <= pointerRow && pointerRow <= ink.bottom())
            return;
        const QRectF at(x, y, textWidth(number), textHeight(number));
        for (const AutoSizeLabel* readout : {Label1[1], Label1[2]})
            if (at.intersects(QRectF(readout->geometry())))
                return;
        print(x, y, number);
    };
    setForeColor(QColor(160, 160, 160));

    for (int u = 0; u <= 120; u += 20) {
        const double y = TubeTop + 3 + LevelToColumnY(u * Hc / 140);
        line(xt + 6, y, xt + 10, y, QColor(0, 0, 0));
        printScaleNumber(xt - 15, y - 6, threeWide(u - 40));
    }
    for (int u = 0; u <= 252; u += 40) {
        const double y = TubeTop + 3 + LevelToColumnY(u * Hc / 252);
        line(xt + 19, y, xt + 15, y, QColor(0, 0, 0));
        printScaleNumber(xt + 20, y - 6, printedNumber(u - 40));
    }

    const QColor blue(0, 0, 255);
    line(xt + 5, yT, Label1[1]->x() + Label1[1]->width(), yT, blue);
    line(xt + 19, yT, Label1[2]->x(), yT, blue);
    DrawBorder3D(*this, 2, 1, Single(W - 2), Single(H - 1));
}

} // namespace lv
