// The chain boards' creation, layout, data and clock.
#include "boards/plant/ChainBoard.h"

#include "controls/CheckedIndex.h"
#include "platform/Clock.h"
#include "platform/gui/ClassicFont.h"
#include "controls/ControlFont.h"
#include "controls/DrawBorder3D.h"
#include "platform/LvError.h"
#include "platform/ProgramFolder.h"

#include <QLocale>

namespace lv {

namespace {

constexpr int kDesignWidth = 799;
constexpr int kDesignHeight = 452;
constexpr float kValueHeight = 20;
constexpr float kNameHeight = 16;
constexpr float kTitleHeight = 24;
constexpr float kClockAnchorHeight = 17; // the clock's font follows 17 pixels, not its design height
constexpr QSize kFrameSize(641, 89);
constexpr int kFrameTop = 4;             // the message frame's top on the design face
constexpr int kUnitText = 360;           // text number of the unit of value 0
constexpr int kClockMs = 1000;

} // namespace

std::vector<ChainValuePlace> sharedChainPlaces()
{
    return {
        {0, {558, 418}, {561, 392}},       {1, {558, 322}, {561, 296}},       {4, {558, 370}, {561, 344}},
        {11, {169, 322}, {169, 296}},      {12, {361, 322}, {361, 296}},      {13, {169, 370}, {169, 344}},
        {14, {361, 370}, {361, 344}},      {15, {169, 418}, {169, 392}},      {16, {361, 418}, {361, 392}},
        {20, {110, 178}, {20, 152}, true}, {22, {110, 234}, {20, 216}, true},
    };
}

QString clockText(const QDateTime& time)
{
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    if (!timeFormat.contains(QLatin1Char('s')))
        timeFormat.replace(QLatin1String("mm"), QLatin1String("mm:ss"));
    return locale.toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(time.time(), timeFormat);
}

ChainBoard::ChainBoard(const ChainBoardDesign& design, QWidget* parent)
    : PictureBox(parent), passOverResizeFailures_(design.passOverResizeFailures), Timer1(this, kClockMs, true)
{
    setFont(classicFont(QStringLiteral("MS Sans Serif"), 8));
    setPicture(QImage(design.builtInPicture));
    resize(kDesignWidth, kDesignHeight);

    // Children at their design places. Labels without a place on the face stay hidden for good; the
    // unseen ones get anchors below the face.
    const MyRect unseenValue{0, kDesignHeight + kValueHeight, 0, kValueHeight};
    const MyRect unseenName{0, kDesignHeight + kValueHeight, 0, kNameHeight};
    for (int i = 0; i < kValueCount; ++i) {
        Label1[size_t(i)] = new AutoSizeLabel(this, Qt::AlignRight);
        Label1[size_t(i)]->setCaption(QStringLiteral("0"));
        Label1[size_t(i)]->hide();
        Label3[size_t(i)] = new AutoSizeLabel(this, Qt::AlignRight);
        Label3[size_t(i)]->hide();
        ValueRect[size_t(i)] = unseenValue;
        NameRect[size_t(i)] = unseenName;
    }
    for (const ChainValuePlace& place : design.places) {
        const size_t i = size_t(place.index);
        ValueRect[i] = MyRect{float(place.value.x()), float(place.value.y()), 0, kValueHeight};
        NameRect[i] = MyRect{float(place.name.x()), float(place.name.y()), 0, kNameHeight};
        Label1[i]->show();
        Label3[i]->show();
        if (place.valueColor.isValid())
            Label1[i]->setTextColor(place.valueColor);
        if (place.nameColor.isValid())
            Label3[i]->setTextColor(place.nameColor);
        if (place.valueBold) {
            QFont bold = Label1[i]->font();
            bold.setBold(true);
            Label1[i]->setFont(bold);
        }
    }
    TitleRect = {MyRect{16, 488 + kTitleHeight / 2, 0, kTitleHeight}, MyRect{16, 512 + kTitleHeight / 2, 0, kTitleHeight},
                 MyRect{16, 116, 0, kClockAnchorHeight}};
    for (int i = 0; i < kTitleCount; ++i) {
        Label2[size_t(i)] = new AutoSizeLabel(this);
        Label2[size_t(i)]->setVisible(i == kClock);
    }
    Label2[kClock]->setTextColor(Qt::black);

    Frame1 = new MessageFrame(this, kFrameSize, QRect(8, 16, 625, design.listHeight));

    // Creation steps; each failing step is passed over.
    passOver([&] {
        DesignWidth = width();
        DesignHeight = height();
    });
    // The frame's home is the sky over the plant chain, centred across the face: there it hides neither the
    // clock and sensor box nor the value boxes. It follows resizes from there (see placeMessageFrame) and
    // keeps the place the user drags it to.
    passOver([&] {
        FrameHome = QRectF(DesignWidth / 2.0 - Frame1->width() / 2.0, kFrameTop, Frame1->width(), Frame1->height());
        Frame1->setGeometry(placeMessageFrame(FrameHome, QSizeF(DesignWidth, DesignHeight), size()));
    });
    connect(Frame1, &MessageFrame::dragged, this, [this] {
        FrameHome = messageFrameHome(Frame1->geometry(), FrameHome.size(), QSizeF(DesignWidth, DesignHeight), size());
    });
    // A background file that cannot be read leaves the built-in picture to be stretched, so the face
    // matches the labels' places at every size.
    if (!Picture1.load(ProgramFolder::file(QStringLiteral("\\Image\\Background.bmp"))))
        Picture1 = picture();

    connect(&Timer1, &LvTimer::tick, this, [this] { guardBoundary("board clock", [this] { updateClock(); }); });
    updateClock();
}

LayoutScale ChainBoard::currentScale() const
{
    return LayoutScale{double(width()), double(height()), double(DesignWidth), double(DesignHeight)};
}

void ChainBoard::statement(const std::function<void()>& step)
{
    if (passOverResizeFailures_)
        passOver(step);
    else
        step();
}

void ChainBoard::InitMachine(const QString&, const QString& Title1, const QString& Title2, bool InHaveSencer)
{
    Label2[0]->setCaption(Title1);
    Label2[1]->setCaption(Title2);
    updateClock();
    for (int i : {kIllumination, kTemperature}) {
        Label1[size_t(i)]->setVisible(InHaveSencer);
        Label3[size_t(i)]->setVisible(InHaveSencer);
    }
}

void ChainBoard::InData(const QStringList& TxtData, const QList<bool>& ErrorOut, bool)
{
    // Value labels are placed by their right edge: a new caption keeps that edge, so a value that arrives
    // after the last resize (the host lays the board out before its first values) stays in its place.
    for (int i = 0; i < kValueCount; ++i) {
        AutoSizeLabel& label = *Label1[size_t(i)];
        const int right = label.x() + label.width();
        label.setCaption(checkedAt(TxtData, i) + language(kUnitText + i).rightJustified(3, QLatin1Char(' ')));
        label.move(std::max(right - label.width(), (i == kIllumination || i == kTemperature) ? 10 : right - label.width()), label.y());
    }
    Frame1->showRaisedAlarms(ErrorOut, MyLanguage.all());
}

void ChainBoard::SetFont(const QString& FontString)
{
    setChildFontNames(*this, FontString);
    // The labels took the size of their texts in the new face: they go back to their anchors.
    passOver([this] { resizeStep(); });
}

void ChainBoard::updateClock()
{
    Label2[kClock]->setCaption(clockText(lv::now().toQDateTime()));
}

void ChainBoard::resizeStep()
{
    const double SW = width(), SH = height();
    statement([&] { paintPicture(Picture1, QRectF(0, 0, SW, SH)); });
    statement([&] { DrawBorder3D(*this, 2, 1, Single(SW - 2), Single(SH - 1)); });
    restoreOneLineNames();

    const LayoutScale scale = currentScale();
    const double R = scale.r();
    for (int i = 0; i < kValueCount; ++i)
        statement([&] { setAnchorFont(*Label1[size_t(i)], ValueRect[size_t(i)], R); });
    for (int i = 0; i < kTitleCount; ++i)
        statement([&] { setAnchorFont(*Label2[size_t(i)], TitleRect[size_t(i)], R); });
    for (int i = 0; i < kValueCount; ++i)
        statement([&] { setAnchorFont(*Label3[size_t(i)], NameRect[size_t(i)], R); });

    for (int i = 0; i < kValueCount; ++i)
        statement([&] { placeOnCentre(*Label1[size_t(i)], ValueRect[size_t(i)], scale); });
    for (int i = 0; i < kTitleCount; ++i)
        statement([&] { placeOnCentre(*Label2[size_t(i)], TitleRect[size_t(i)], scale); });
    for (int i = 0; i < kValueCount; ++i)
        statement([&] { placeOnCentre(*Label3[size_t(i)], NameRect[size_t(i)], scale); });

    for (int i = 0; i < kValueCount; ++i)
        statement([&] { placeRightEdge(*Label1[size_t(i)], ValueRect[size_t(i)], scale); });
    for (int i = 0; i < kTitleCount; ++i)
        statement([&] { placeLeftEdge(*Label2[size_t(i)], TitleRect[size_t(i)], scale); });
    for (int i = 0; i < kValueCount; ++i)
        statement([&] { placeRightEdge(*Label3[size_t(i)], NameRect[size_t(i)], scale); });

    wrapLongNames(scale);
    statement([&] {
        if (DesignWidth > 0 && DesignHeight > 0)
            Frame1->setGeometry(placeMessageFrame(FrameHome, QSizeF(DesignWidth, DesignHeight), size()));
    });

    // The sensor names are anchored at their left edge, and the sensor rows stay inside the face.
    for (int i : {kIllumination, kTemperature})
        statement([&] { placeLeftEdge(*Label3[size_t(i)], NameRect[size_t(i)], scale); });
    for (AutoSizeLabel* label : {Label1[kIllumination], Label1[kTemperature], Label3[kIllumination], Label3[kTemperature]})
        statement([&] {
            if (label->x() < 10)
                label->move(10, label->y());
        });
}

void ChainBoard::resizeEvent(QResizeEvent* event)
{
    PictureBox::resizeEvent(event);
    guardBoundary("board resize", [this] { resizeStep(); });
}

} // namespace lv
