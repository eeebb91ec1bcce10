// The dial gauge card: one value on a 270-degree dial from 0 to a full-scale value, with the value and unit
// as text and the value's name. The needle swings toward a new value one fifth of the remaining gap per
// drawing, ten drawings a second, and comes to rest once within one degree. Setup string "1,2,max,index".
//
// Angles are degrees with the screen's y axis down, so they grow clockwise: 135 is lower left, 270 straight
// up, 405 lower right. Degrees become radians as a / 180 x 3.1415 (this constant, in scale and needle
// alike). The card keeps its size of 175 x 167 pixels whatever size its host gives it.
#pragma once

#include "cards/frame/Card.h"
#include "controls/AutoSizeLabel.h"
#include "platform/LvTimer.h"

#include <array>

namespace lv {

class Meter : public Card {
    Q_OBJECT
public:
    static constexpr int kWidth = 175;
    static constexpr int kUnitCount = 50;
    static constexpr int kNeedleLength = 70;
    static constexpr int kTickMs = 100;

    explicit Meter(QWidget* parent = nullptr);

    // Stores the full-scale value and the value index, then draws (one needle step). Labels follow at the
    // next InitLanguage and ShowData.
    void InitObj(Single MaxVal, Integer InIndex);
    // Takes IndataMun(index): the value text with its unit; a new value starts the needle's timer.
    void ShowData(const QList<Single>& IndataMun, const QStringList& IndataStr, const QList<bool>& ErrorOut) override;
    // The title (the value's name) and the 50 unit texts.
    void InitLanguage(const QStringList& InName) override;
    // The font name of both labels; the title then finds its place again (see placeTitle).
    void SetFont(const QString& FontString) override;
    QString GetSetupString() const override;

    // One tick of the needle's timer: draw, and stop the timer once the needle rests on its target.
    void timerTick();
    bool isMoving() const { return Timer1.enabled(); }

    Single shownAngle() const { return ShownAngle[0]; }
    Single targetAngle() const { return TargetAngle[0]; }
    Single centerX() const { return CenterX; }
    Single centerY() const { return CenterY; }
    const AutoSizeLabel& titleLabel() const { return *Label1[0]; }
    const AutoSizeLabel& valueLabel() const { return *Label1[1]; }

    // The numbers written at the seven long ticks for a full-scale value (nearest whole number, halves to
    // the even neighbour).
    static std::array<long long, 7> scaleNumbers(Single full);

protected:
    void cardResized() override { DrawGauge(); }

private:
    void DrawGauge();
    void DrawDialScale(Single full, Single cx, Single cy);
    void DrawDialNeedle(Single value, int k, Single full, int start, int end, Single cx, Single cy, int length);
    void drawArc(double radius);
    // The title stands at its design place while it runs into none of the scale's numbers; a title that
    // would is centred under the dial, and one too wide for the gap between the lower numbers even so goes
    // below them.
    void placeTitle();

    Single MaxVal = 300;
    Integer MeterIndex = 0;
    Single LastValue = 0;
    std::array<Single, 2> ShownAngle{135, 0};
    std::array<Single, 2> TargetAngle{0, 0};
    Single CenterX;
    Single CenterY;
    std::array<QString, kUnitCount> UnitTexts;
    std::array<AutoSizeLabel*, 2> Label1{};
    LvTimer Timer1;
    int lineWidth_ = 1; // the drawing's current line width: 1 until a needle has been drawn, then 2
};

} // namespace lv
