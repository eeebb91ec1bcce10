// The text-rows card.
#include "cards/string/StringObj.h"

#include "cards/frame/CardSetup.h"
#include "controls/CheckedIndex.h"
#include "platform/gui/ClassicFont.h"

#include <cmath>

namespace lv {

namespace {

constexpr int kRowLeft = 12;
constexpr int kRowHeight = 13;
constexpr int kDesignWidth = 220; // 3300 twips
constexpr double kRowPointSize = 8;
constexpr double kSmallestPointSize = 6;

// The pale strip behind the card, one pixel wide and as high as the card: its row y is the background
// colour of card row y, which the rounded border reads back for its corners.
const QImage& rowsStrip()
{
    static const QImage picture = QImage(QStringLiteral(":/cards/rows-strip.png")).convertToFormat(QImage::Format_RGB32);
    return picture;
}

} // namespace

StringObj::StringObj(QWidget* parent) : Card(parent)
{
    const QFont font = classicFont(QStringLiteral("MS Sans Serif"), kRowPointSize);
    for (int i = 0; i < kRows; ++i) {
        auto* row = new QLabel(this);
        row->setFont(font);
        row->setTextFormat(Qt::PlainText);
        row->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QPalette marked = row->palette();
        marked.setColor(QPalette::Window, QColor(255, 128, 128));
        row->setPalette(marked);
        row->setAutoFillBackground(false);
        row->setText(QStringLiteral("Label1"));
        row->setGeometry(kRowLeft, 4 + 24 * i, row->sizeHint().width(), kRowHeight);
        relayPointerEvents(*row);
        Label1[size_t(i)] = row;
    }
    makeClosePicture();
    setCardSize(kDesignWidth, kHeight);
}

void StringObj::InitObj(const QList<bool>& Show, const QStringList& OutString, const QList<Integer>& InIndex)
{
    int w = 0;
    for (int i = 0; i < kRows; ++i) {
        QLabel& row = *Label1[size_t(i)];
        setRowPointSize(row, kRowPointSize); // a row set smaller for a long text is measured as designed
        row.setVisible(checkedAt(Show, i));
        row.setText(checkedAt(OutString, i));
        row.resize(row.sizeHint().width(), kRowHeight); // sizes itself to the sample text
        if (row.width() > w)
            w = row.width();
        RowIndex[size_t(i)] = checkedAt(InIndex, i);
    }
    for (QLabel* row : Label1)
        row->resize(w, kRowHeight); // later wider texts are set smaller (ShowData)
    setCardSize(w + 24, height());
    cardResized();
    for (QLabel* row : Label1)
        row->clear();
}

void StringObj::ShowData(const QList<Single>&, const QStringList& IndataStr, const QList<bool>& ErrorOut)
{
    for (int i = 0; i < kRows; ++i) {
        const Integer n = RowIndex[size_t(i)];
        if (n < 0 || n >= kUnitCount || n >= NameTexts.size() || n >= IndataStr.size() || n >= ErrorOut.size())
            return;
        QLabel& row = *Label1[size_t(i)];
        row.setText(NameTexts[n] + QStringLiteral(" : ") + IndataStr[n] + UnitTexts[size_t(n)]);
        fitRowText(row);
        row.setAutoFillBackground(ErrorOut[n]);
        row.update();
    }
}

void StringObj::setRowPointSize(QLabel& row, double pointSize)
{
    QFont f = row.font();
    if (f.pointSizeF() == pointSize)
        return;
    f.setPointSizeF(pointSize);
    row.setFont(f);
}

void StringObj::fitRowText(QLabel& row)
{
    // The card's width comes from the host's sample text, and a value name in another language (or a long
    // value) can be wider: such a row is set smaller, half a point at a time, so that it shows whole. Only
    // below the smallest size is it cut at the edge.
    QFont f = row.font();
    f.setPointSizeF(kRowPointSize);
    while (QFontMetrics(f).horizontalAdvance(row.text()) > row.width() && f.pointSizeF() > kSmallestPointSize)
        f.setPointSizeF(std::max(kSmallestPointSize, f.pointSizeF() - 0.5));
    setRowPointSize(row, f.pointSizeF());
}

void StringObj::InitLanguage(const QStringList& InName)
{
    NameTexts = InName;
    for (int n = 0; n < kUnitCount; ++n)
        UnitTexts[size_t(n)] = checkedAt(InName, 360 + n);
}

QString StringObj::GetSetupString() const
{
    CardSetup s;
    s.kind = TextRowsCard;
    for (int i = 0; i < kRows; ++i)
        s.index << (rowShown(i) ? RowIndex[size_t(i)] : Integer(-1));
    return writeCardSetup(s);
}

void StringObj::cardResized()
{
    placeClosePicture();
    stretchBackground(rowsStrip());
    setCardSize(width(), kHeight);
    DrawBorder3DRounded(*this, rowsStrip(), 2, 1, Single(width() - 2), Single(height() - 1));
}

} // namespace lv
