// The common body of the two boards drawn over the plant-chain picture: the plant-total board `TotalObj`
// and the single-inverter board `NewSingle`. The face shows a background picture stretched to its size
// with the etched border, and over it 50 value labels (`Label1`), 50 name labels (`Label3`), two unseen
// title labels and the clock (`Label2`), and the movable message frame of raised alarms. Labels keep
// anchors taken at the design size (799 x 452): on a resize their places follow each axis's own scale and
// their font sizes the smaller scale. The message frame lies in the sky above the chain and follows the
// face's scale (shrinking with a smaller face), so that it hides no value at any size.
//
// Host calls (the monitor window): `SetFont` and `InitLanguage` at its load, then on every tab change and
// once a second for the visible board `InitMachine` and `InData`. `InData` needs a prior `InitLanguage`.
// `InitMachine`, `InitLanguage` and `InData` end at their first failing step and report it by throwing
// LvError (error 9 for a missing entry); `SetFont` passes over children that fail.
#pragma once

#include "controls/AutoSizeLabel.h"
#include "boards/controls/KeptLanguage.h"
#include "shared/LanguageTexts.h"
#include "platform/LvTimer.h"
#include "boards/controls/MessageFrame.h"
#include "boards/controls/MyRect.h"
#include "platform/gui/PictureBox.h"
#include "boards/controls/ProportionalLayout.h"

#include <QList>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace lv {

// One shown value of a chain board, in design pixels: the value label's right edge and centre, the name
// label's anchored x (right edge, or left edge for the sensor names) and centre, and their colours (an
// invalid colour keeps the window text colour).
struct ChainValuePlace {
    int index;
    QPointF value;
    QPointF name;
    bool nameLeftAnchored = false;
    QColor valueColor = {};
    QColor nameColor = {};
    bool valueBold = false;
};

// The places both chain boards share: the DC columns, the AC column and the two sensor rows. Each board
// adds its own right column.
std::vector<ChainValuePlace> sharedChainPlaces();

struct ChainBoardDesign {
    QString builtInPicture;           // resource of the face's own background
    int listHeight;                   // height of the alarm list in the message frame
    bool passOverResizeFailures;      // each failing step of the resize step is passed over, or ends it
    std::vector<ChainValuePlace> places;
};

class ChainBoard : public PictureBox {
    Q_OBJECT
public:
    static constexpr int kValueCount = 50;
    static constexpr int kTitleCount = 3;
    static constexpr int kClock = 2;        // Label2(2)
    static constexpr int kIllumination = 20; // sensor rows shown by `InHaveSencer`
    static constexpr int kTemperature = 22;

    // Sets the titles (never seen: they lie below the face), keeps `InHaveSencer` and shows or hides
    // the sensor values 20 and 22 with their names by it, and updates the clock at once. `MyName` is not
    // used.
    void InitMachine(const QString& MyName, const QString& Title1, const QString& Title2, bool InHaveSencer);
    virtual void InitLanguage(const LangTextArray& Language) = 0;
    // Value label i := TxtData(i) and the unit text 360 + i padded on the left to three characters, for
    // i = 0..49; then the message frame lists the raised alarms. `InIsConnect` is not used.
    void InData(const QStringList& TxtData, const QList<bool>& ErrorOut, bool InIsConnect);
    // The font name of every child; sizes, weight and colours stay. The labels are placed again.
    void SetFont(const QString& FontString);

    int designWidth() const { return DesignWidth; }
    int designHeight() const { return DesignHeight; }
    AutoSizeLabel& valueLabel(int i) { return *Label1.at(size_t(i)); }
    AutoSizeLabel& nameLabel(int i) { return *Label3.at(size_t(i)); }
    AutoSizeLabel& titleLabel(int i) { return *Label2.at(size_t(i)); }
    MessageFrame& messageFrame() { return *Frame1; }
    // The picture stretched over the face: "\Image\Background.bmp" of the program folder, or the
    // built-in picture when that file cannot be read.
    const QImage& loadedPicture() const { return Picture1; }

protected:
    ChainBoard(const ChainBoardDesign& design, QWidget* parent);

    // Background, border, fonts and places of every label for the current size.
    void resizeStep();
    // Runs one step of the resize step under the board's failure rule.
    void statement(const std::function<void()>& step);
    void keepLanguage(const LangTextArray& Language) { MyLanguage.keep(Language); }
    // MyLanguage(number): fails with error 9 before the first `InitLanguage`.
    const QString& language(int number) const { return MyLanguage.text(number); }
    LayoutScale currentScale() const;
    const MyRect& nameRect(int i) const { return NameRect.at(size_t(i)); }

    // Hooks of the plant-total board's resize step: put the long plant names back on one line before
    // scaling, and wrap them after the horizontal places are set.
    virtual void restoreOneLineNames() {}
    virtual void wrapLongNames(const LayoutScale&) {}

    void resizeEvent(QResizeEvent* event) override;

private:
    void updateClock();

    bool passOverResizeFailures_;
    int DesignWidth = 0;
    int DesignHeight = 0;
    std::array<MyRect, kValueCount> ValueRect;
    std::array<MyRect, kTitleCount> TitleRect;
    std::array<MyRect, kValueCount> NameRect;
    std::array<AutoSizeLabel*, kValueCount> Label1{};
    std::array<AutoSizeLabel*, kValueCount> Label3{};
    std::array<AutoSizeLabel*, kTitleCount> Label2{};
    MessageFrame* Frame1 = nullptr;
    QRectF FrameHome; // the message frame's place on the design face
    QImage Picture1;
    KeptLanguage MyLanguage;
    LvTimer Timer1;
};

// The clock's text: the date and time in the system's short form, with seconds.
QString clockText(const QDateTime& time);

} // namespace lv
