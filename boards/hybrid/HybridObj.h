// The hybrid-inverter board: the device drawn as a fixed diagram on a light face — three PV panel
// groups, the inverter cabinet, the utility grid, the load and the battery bank joined by lines — with a
// value box and a name for each shown value, and the message frame of raised alarms. Alarm flags 19 and
// 20 switch the battery to its LOW and BAD pictures, flag 18 turns the battery arrow up.
//
// It never scales fonts or sizes. Larger than its design (922 x 524) along an axis, it spreads its
// children in proportion along that axis; smaller, it shows a scroll bar there (`HSlideBar1` at the
// bottom, `VSlideBar1` at the right) and pans the children by the bar's `ValueLeft`.
//
// Host calls (the monitor window): `SetFont` and `InitLanguage` at its load, then each second while the
// board is visible `InitMachine` and `InData`. Every operation but `SetFont` ends at its first failing
// step and reports it by throwing LvError (error 9 for a missing entry).
#pragma once

#include "controls/AutoSizeLabel.h"
#include "boards/slidebar/HSlideBar.h"
#include "boards/controls/KeptLanguage.h"
#include "shared/LanguageTexts.h"
#include "boards/controls/MessageFrame.h"
#include "boards/controls/MyRect.h"
#include "platform/gui/PictureBox.h"
#include "boards/slidebar/VSlideBar.h"

#include <QLabel>
#include <QLineF>
#include <QList>
#include <QStringList>
#include <array>

namespace lv {

class HybridObj : public PictureBox {
    Q_OBJECT
public:
    static constexpr int kValueCount = 45;
    static constexpr int kPictureCount = 11;
    static constexpr int kLineCount = 11;

    explicit HybridObj(QWidget* parent = nullptr);

    // The device name, and the sensor rows for the number of extra links: `ZebeeMun` 1 shows none, 2 the
    // first row, 3 two rows, 4 all three; any other number leaves the rows as they are. The battery's
    // LOW and BAD pictures are hidden (the following `InData` shows them again while their flags stay).
    void InitMachine(const QString& MyName, Integer ZebeeMun);
    // Name label i := text i for i = 0..44, then keeps the texts. A name longer than its label widens the
    // label to the left, so that it is never cut.
    void InitLanguage(const LangTextArray& Language);
    // The font name of every child; failures are passed over.
    void SetFont(const QString& FontString);
    // Value box i := TxtData(i), a blank and the unit text 360 + i (i = 0..44); the message frame lists
    // the raised alarms; the battery and its arrow follow flags 18, 19 and 20. `UPSError` and
    // `InIsConnect` are not used.
    void InData(const QStringList& TxtData, const QList<bool>& ErrorOut, const QList<bool>& UPSError, bool InIsConnect);

    int designWidth() const { return DesignWidth; }
    int designHeight() const { return DesignHeight; }
    QLabel& valueBox(int i) { return *Text1.at(size_t(i)); }
    QLabel& nameLabel(int i) { return *Label1.at(size_t(i)); }
    AutoSizeLabel& deviceName() { return *Label2; }
    PictureBox& picture(int i) { return *Picture1.at(size_t(i)); }
    QLineF connectingLine(int i) const { return Line1.at(size_t(i)); }
    MessageFrame& messageFrame() { return *Frame1; }
    HSlideBar& horizontalBar() { return *HSlideBar1; }
    VSlideBar& verticalBar() { return *VSlideBar1; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void resizeStep();
    void panHorizontal();
    void panVertical();
    void redrawFace();
    void setSensorRows(int rows);
    void fitNames();

    Long DesignWidth = 0;
    Long DesignHeight = 0;
    std::array<MyRect, kValueCount> TextRect;
    std::array<MyRect, kValueCount> LabelRect;
    std::array<MyRect, kPictureCount> PictureRect;
    std::array<MyRect, kLineCount> LineRect;
    MyRect FrameRect;
    KeptLanguage MyLanguage;

    AutoSizeLabel* Label2 = nullptr;
    std::array<QLabel*, kValueCount> Text1{};
    std::array<QLabel*, kValueCount> Label1{};
    std::array<PictureBox*, kPictureCount> Picture1{};
    std::array<QLineF, kLineCount> Line1;
    MessageFrame* Frame1 = nullptr;
    HSlideBar* HSlideBar1 = nullptr;
    VSlideBar* VSlideBar1 = nullptr;
};

} // namespace lv
