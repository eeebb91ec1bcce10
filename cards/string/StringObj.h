// The text-rows card: up to seven values of one device as rows "name : value unit". A row turns light red
// while the alarm flag at its value index is set. The card takes its width from sample texts given to
// InitObj and keeps the cards' fixed height; a row text wider than that is set in smaller type (down to
// 6 points) so that it shows whole. Setup string "0,7" and the seven row indexes, -1 for a hidden row.
#pragma once

#include "cards/frame/Card.h"

#include <QLabel>
#include <array>

namespace lv {

class StringObj : public Card {
    Q_OBJECT
public:
    static constexpr int kRows = 7;
    static constexpr int kUnitCount = 50;

    explicit StringObj(QWidget* parent = nullptr);

    // Row visibility, sample texts (the widest sets every row's width, hidden rows included) and value
    // indexes, each read at 0..6 (a shorter array ends with error 9, keeping what was set); then the card
    // is w + 24 pixels wide, laid out, and every row's text cleared. The samples are measured in the rows'
    // designed type.
    void InitObj(const QList<bool>& Show, const QStringList& OutString, const QList<Integer>& InIndex);
    // Each row: name, " : ", value text and unit, in smaller type where it is wider than the row; the row's
    // background is light red while its flag is set.
    // The first row whose lookup fails ends the pass quietly, the rows before it updated.
    void ShowData(const QList<Single>& IndataMun, const QStringList& IndataStr, const QList<bool>& ErrorOut) override;
    // Keeps a copy of the whole table and the 50 unit texts; the rows change at the next ShowData.
    void InitLanguage(const QStringList& InName) override;
    QString GetSetupString() const override;

    const QLabel& row(int i) const { return *Label1[size_t(i)]; }
    bool rowShown(int i) const { return !Label1[size_t(i)]->isHidden(); }
    bool rowMarked(int i) const { return Label1[size_t(i)]->autoFillBackground(); }

protected:
    void cardResized() override;

private:
    static void setRowPointSize(QLabel& row, double pointSize);
    static void fitRowText(QLabel& row);

    std::array<QLabel*, kRows> Label1{};
    std::array<Integer, kRows> RowIndex{};
    QStringList NameTexts;
    std::array<QString, kUnitCount> UnitTexts;
};

} // namespace lv
