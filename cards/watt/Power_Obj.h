// The value card: four values of one device, each as a blue name above a right-aligned value with its unit,
// over a picture of a PV module. Its width in pixels is part of its setup string ("3,5,width,i0,i1,i2,i3");
// its height is the cards' fixed height. It has no close picture; its name labels relay pointer events.
#pragma once

#include "cards/frame/Card.h"
#include "controls/AutoSizeLabel.h"

#include <QLabel>
#include <array>

namespace lv {

class Power_Obj : public Card {
    Q_OBJECT
public:
    static constexpr int kRows = 4;
    static constexpr int kUnitCount = 50;

    // A new card lays itself out at 350 pixels with every row on value 0.
    explicit Power_Obj(QWidget* parent = nullptr);

    Single MyWidth = 350; // the card width in pixels; a host's write takes effect at the next resize

    // Takes the four value indexes (further entries are ignored; a shorter list ends with error 9 after the
    // ones it holds) and the width, then lays the card out. The names follow at the next InitLanguage.
    void InitObj(const QList<Integer>& InPowerIndex, Single Width);
    // Each value row: the value text of its index directly followed by the unit.
    void ShowData(const QList<Single>& IndataMun, const QStringList& IndataStr, const QList<bool>& ErrorOut) override;
    // The names of the four indexes, the 50 unit texts (360..409); the names then stand at left 4.
    void InitLanguage(const QStringList& InName) override;
    QString GetSetupString() const override;
    // As every card; the value rows then take the height of the new face's line where it is taller than 20.
    void SetFont(const QString& FontString) override;

    // Lays the card out: height 167, width MyWidth pixels (a fixed 15 twips per pixel), value labels
    // width - 32 wide and 20 high (or the height of their font's line where that is taller, so a descender
    // such as the "g" of "kg" is not cut), names at left 16, background and border drawn anew.
    void ReSize();

    const AutoSizeLabel& nameLabel(int k) const { return *Label1[size_t(k)]; }
    const QLabel& valueLabel(int k) const { return *Label2[size_t(k)]; }
    Integer powerIndex(int k) const { return PowerIndex[size_t(k)]; }

protected:
    void cardResized() override { ReSize(); }

private:
    void sizeValueLabels();

    std::array<AutoSizeLabel*, kRows> Label1{};
    std::array<QLabel*, kRows> Label2{};
    std::array<Integer, kRows> PowerIndex{};
    std::array<QString, kUnitCount> UnitTexts;
};

} // namespace lv
