// Least stand-in for the illumination card (kind 4, "4,1,index"), which the suite uses but does not
// deliver: the value's name above its value text and unit on the cards' background, 120 pixels wide, with
// the close picture. It keeps its value index and writes its string back.
#pragma once

#include "cards/frame/Card.h"
#include "controls/AutoSizeLabel.h"

namespace lv {

class LuxCardObj : public Card {
    Q_OBJECT
public:
    static constexpr int kWidth = 120;

    explicit LuxCardObj(QWidget* parent = nullptr);

    void InitObj(Integer Index);
    void ShowData(const QList<Single>& IndataMun, const QStringList& IndataStr, const QList<bool>& ErrorOut) override;
    void InitLanguage(const QStringList& InName) override;
    QString GetSetupString() const override;

    QString valueText() const { return value_.text(); }

private:
    void drawFace();
    Integer index_ = 0;
    QString unit_;
    AutoSizeLabel name_;
    QLabel value_;
};

} // namespace lv
