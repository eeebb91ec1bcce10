// The illumination card stand-in.
#include "cards/panel/LuxCardObj.h"

#include "cards/frame/CardSetup.h"
#include "controls/CheckedIndex.h"
#include "controls/DrawBorder3D.h"
#include "platform/gui/ClassicFont.h"

#include <algorithm>

namespace lv {

// Shows one value as a name with its text and unit below. InitObj only records the index;
// InitLanguage uses it to fetch the name and unit, and ShowData to pick the ready-made value text,
// so they are called in that order. The background is drawn once, in the constructor.
LuxCardObj::LuxCardObj(QWidget* parent) : Card(parent), name_(this, Qt::AlignHCenter), value_(this)
{
    resize(kWidth, kHeight);
    name_.setFont(classicFont(QStringLiteral("MS Sans Serif"), 10));
    name_.setTextColor(QColor(0, 0, 255));
    name_.move(8, 40);
    value_.setFont(classicFont(QStringLiteral("MS Sans Serif"), 12));
    value_.setAlignment(Qt::AlignCenter);
    value_.setGeometry(4, 80, kWidth - 8, 24);
    relayPointerEvents(name_);
    swallowPointerEvents(value_);
    makeClosePicture();
    drawFace();
}

void LuxCardObj::InitObj(Integer Index)
{
    index_ = Index;
}

void LuxCardObj::ShowData(const QList<Single>&, const QStringList& IndataStr, const QList<bool>&)
{
    // A unit changed by InitLanguage shows only from here on.
    value_.setText(checkedAt(IndataStr, index_) + unit_);
}

void LuxCardObj::InitLanguage(const QStringList& InName)
{
    const QString name = checkedAt(InName, index_);
    unit_ = checkedAt(InName, 360 + index_);
    name_.setCaption(name);
    // Centres the name but keeps 4 pixels at the left: a width of 100 gives 10, a width of 118
    // gives 4.
    name_.move(std::max(4, (kWidth - name_.width()) / 2), name_.y());
}

QString LuxCardObj::GetSetupString() const
{
    CardSetup s;
    s.kind = IlluminationCard;
    s.index = {index_};
    return writeCardSetup(s);
}

void LuxCardObj::drawFace()
{
    stretchBackground(cardBackgroundStrip());
    DrawBorder3D(*this, 2, 1, Single(width() - 2), Single(height() - 1));
}

} // namespace lv
