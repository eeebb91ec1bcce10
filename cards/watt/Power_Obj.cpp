// The value card.
#include "cards/watt/Power_Obj.h"

#include "cards/frame/CardSetup.h"
#include "controls/CheckedIndex.h"
#include "controls/DrawBorder3D.h"
#include "platform/LvError.h"
#include "platform/gui/ClassicFont.h"

#include <algorithm>
#include <cmath>

namespace lv {

namespace {

// Each value starts 18 pixels below its name; the last one ends at 134 + 20 = 154, inside the card
// height of 167.
constexpr int kNameTop[Power_Obj::kRows] = {0, 40, 80, 116};
constexpr int kValueTop[Power_Obj::kRows] = {18, 58, 98, 134};
constexpr int kValueLeft = 16;
constexpr int kValueHeight = 20;
// The widget width a card of any stated width is shown at; the stated width itself is kept for the string.
constexpr int kMinShownWidth = 40;
constexpr int kMaxShownWidth = 4000;

const QImage& modulePicture()
{
    static const QImage picture = QImage(QStringLiteral(":/cards/pv-module.png")).convertToFormat(QImage::Format_RGB32);
    return picture;
}

} // namespace

Power_Obj::Power_Obj(QWidget* parent) : Card(parent)
{
    const QFont font = classicFont(QStringLiteral("MS Sans Serif"), 12);
    for (int k = 0; k < kRows; ++k) {
        auto* name = new AutoSizeLabel(this, Qt::AlignHCenter);
        name->setFont(font);
        name->setTextColor(QColor(0, 0, 255));
        name->setCaption(QStringLiteral("Label1"));
        name->move(kValueLeft, kNameTop[k]);
        relayPointerEvents(*name);
        Label1[size_t(k)] = name;

        auto* value = new QLabel(this);
        value->setFont(font);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setTextFormat(Qt::PlainText);
        QPalette black = value->palette();
        black.setColor(QPalette::WindowText, Qt::black);
        value->setPalette(black);
        value->setGeometry(kValueLeft, kValueTop[k], 100, kValueHeight);
        swallowPointerEvents(*value);
        Label2[size_t(k)] = value;
    }
    // Has to come after the loop: the layout it starts goes through all the label pointers.
    InitObj(QList<Integer>(kRows, 0), 350);
}

// checkedAt throws before the width is stored, so a list of two leaves rows 2 and 3, MyWidth and
// the layout as they were.
void Power_Obj::InitObj(const QList<Integer>& InPowerIndex, Single Width)
{
    for (int k = 0; k < kRows; ++k)
        PowerIndex[size_t(k)] = checkedAt(InPowerIndex, k);
    MyWidth = Width;
    ReSize();
}

void Power_Obj::ShowData(const QList<Single>&, const QStringList& IndataStr, const QList<bool>&)
{
    for (int k = 0; k < kRows; ++k) {
        const Integer n = PowerIndex[size_t(k)];
        const QString value = checkedAt(IndataStr, n);
        // With 51 value texts, index 50 passes the lookup above but has no unit. Rows already
        // written keep their new text when this throws.
        if (n < 0 || n >= kUnitCount)
            throw LvError(SubscriptOutOfRange, QStringLiteral("no unit text for value %1").arg(n));
        Label2[size_t(k)]->setText(value + UnitTexts[size_t(n)]);
    }
}

// Looks names up by the current indexes, so InitObj has to run first. The units end at entry 409,
// so the list needs at least 410 entries; a shorter one throws before the names move.
void Power_Obj::InitLanguage(const QStringList& InName)
{
    for (int k = 0; k < kRows; ++k)
        Label1[size_t(k)]->setCaption(checkedAt(InName, PowerIndex[size_t(k)]));
    for (int n = 0; n < kUnitCount; ++n)
        UnitTexts[size_t(n)] = checkedAt(InName, 360 + n);
    for (AutoSizeLabel* name : Label1)
        name->move(4, name->y());
}

void Power_Obj::SetFont(const QString& FontString)
{
    // The base call comes first, because the value heights are measured from the new font.
    Card::SetFont(FontString);
    sizeValueLabels();
}

void Power_Obj::sizeValueLabels()
{
    for (QLabel* value : Label2)
        value->resize(width() - 32, std::max(kValueHeight, value->fontMetrics().height()));
}

QString Power_Obj::GetSetupString() const
{
    CardSetup s;
    s.kind = ValueCard;
    // The stated width, not the shown one: 9000 is displayed at 4000 but written back as 9000.
    s.width = MyWidth;
    s.index = QList<Integer>(PowerIndex.begin(), PowerIndex.end());
    return writeCardSetup(s);
}

void Power_Obj::ReSize()
{
    // Each size change runs this again, completely, before the outer run goes on.
    setCardSize(width(), kHeight);
    // NaN and infinities take 40 here, since clamping would let NaN through to lround.
    const double shown = std::isfinite(MyWidth) ? std::clamp(double(MyWidth), double(kMinShownWidth), double(kMaxShownWidth))
                                                : double(kMinShownWidth);
    setCardSize(int(std::lround(shown)), kHeight);
    const int w = width();
    const int h = height();
    sizeValueLabels();
    for (AutoSizeLabel* name : Label1)
        name->move(kValueLeft, name->y());
    stretchBackground(modulePicture());
    // Drawn last, so the border lies on the picture. The box runs from (1, 0) to (w - 2, h - 1),
    // with the right highlight in the last column.
    DrawBorder3D(*this, 2, 1, Single(w - 2), Single(h - 1));
}

} // namespace lv
