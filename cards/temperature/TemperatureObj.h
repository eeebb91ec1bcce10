// The thermometer card: one temperature as a glass tube with a coloured column, a Celsius scale on the left,
// a Fahrenheit scale on the right and two readouts joined to the column top by blue pointer lines. It has a
// fixed size of 120 x 167 pixels and draws only when the value changes. Setup string "5,1,index".
//
// The column's full height Hc stands for -40..100 degrees Celsius and, on the right, -40..212 degrees
// Fahrenheit, so both scales agree. Fractional coordinates (the tube top lies at 16.5) are rounded half away
// from zero by the drawing surface, one rule for every point of the card.
#pragma once

#include "cards/frame/Card.h"
#include "controls/AutoSizeLabel.h"

#include <array>

namespace lv {

class TemperatureObj : public Card {
    Q_OBJECT
public:
    static constexpr int kWidth = 120;

    explicit TemperatureObj(QWidget* parent = nullptr);

    // The value index; nothing is redrawn until a differing value arrives.
    void InitObj(Integer Index);
    // Takes IndataMun(index) and draws when it differs from the value drawn last.
    void ShowData(const QList<Single>& IndataMun, const QStringList& IndataStr, const QList<bool>& ErrorOut) override;
    // The title: the value's name.
    void InitLanguage(const QStringList& InName) override;
    QString GetSetupString() const override;

    // The height in pixels of the column drawn for `temp` (limited to -39..100 degrees).
    static double columnHeight(Single temp);
    // Card y of the column top as last drawn.
    double columnTopY() const;
    int drawCount() const { return drawCount_; }
    const AutoSizeLabel& title() const { return *Label1[0]; }
    const AutoSizeLabel& celsius() const { return *Label1[1]; }
    const AutoSizeLabel& fahrenheit() const { return *Label1[2]; }

protected:
    void cardResized() override;

private:
    void RedrawIfChanged();
    void DrawThermometer();
    static double LevelToColumnY(double level);

    Integer TempIndex = 0;
    Single Temp = 0;
    Single LastTemp = 0;
    double TubeTop = 0;
    double drawnLevel_ = 0;
    int drawCount_ = 0;
    std::array<AutoSizeLabel*, 3> Label1{};
};

} // namespace lv
