/*
 * Checks the small helpers the display controls share: the etched border, the font name setter,
 * the self-sizing label and the checked list access. Each is used without a card; the border is
 * read back pixel by pixel from a cleared white face. The font test needs both expected families
 * installed, because QFontInfo reports the font really used, not the one asked for.
 */
#include "controls/AutoSizeLabel.h"
#include "controls/CheckedIndex.h"
#include "controls/ControlFont.h"
#include "controls/DrawBorder3D.h"
#include "platform/LvError.h"
#include "platform/gui/ClassicFont.h"
#include "shared/LanguageTexts.h"

#include <QFontInfo>
#include <gtest/gtest.h>

using namespace lv;

TEST(DrawBorder3D, DarkBoxWithLightLinesInsideTopLeftAndOutsideBottomRight)
{
    PictureBox face;
    face.resize(20, 20);
    face.setBackColor(Qt::white);
    face.clear();
    // The outline runs from (1, 0) to (12, 10) here. A light line leaves out its end point, so the
    // inner left one covers y = 1 to 9.
    DrawBorder3D(face, 2, 1, 12, 10);
    const QColor dark(176, 175, 199), light(245, 245, 255), back(Qt::white);

    EXPECT_EQ(face.pixel(1, 0), dark);   // outline from (X1 - 1, Y1 - 1)
    EXPECT_EQ(face.pixel(12, 10), dark); // to (X2, Y2)
    EXPECT_EQ(face.pixel(1, 5), dark);
    EXPECT_EQ(face.pixel(2, 5), light);  // inner left
    EXPECT_EQ(face.pixel(6, 1), light);  // inner top
    EXPECT_EQ(face.pixel(2, 10), dark);  // the inner left line stops short of Y2
    EXPECT_EQ(face.pixel(13, 5), light); // outer right
    // The outer right line starts at Y1 + 1 = 2, one pixel below this.
    EXPECT_EQ(face.pixel(13, 1), back);
    EXPECT_EQ(face.pixel(6, 11), light); // outer bottom
    EXPECT_EQ(face.pixel(12, 11), back); // ends before X2
    EXPECT_EQ(face.pixel(6, 5), back);
}

TEST(SetFont, EveryChildGetsTheMappedNameAndKeepsSizeAndWeight)
{
    QWidget control;
    AutoSizeLabel direct(&control);
    QWidget inner(&control);
    AutoSizeLabel nested(&inner);
    QFont bold = nested.font();
    bold.setPointSizeF(12.5);
    bold.setBold(true);
    // The label sits two levels down with its own size and weight, so it shows both that the name
    // reaches it and that nothing else changes.
    nested.setFont(bold);

    setChildFontNames(control, japaneseFontName());
    EXPECT_EQ(QFontInfo(direct.font()).family(), QStringLiteral("Noto Sans CJK JP"));
    EXPECT_EQ(QFontInfo(nested.font()).family(), QStringLiteral("Noto Sans CJK JP"));
    EXPECT_DOUBLE_EQ(nested.font().pointSizeF(), 12.5);
    EXPECT_TRUE(nested.font().bold());

    setChildFontNames(control, latinFontName());
    EXPECT_EQ(QFontInfo(nested.font()).family(), QStringLiteral("DejaVu Sans"));
}

TEST(AutoSizeLabel, SizesItselfToCaptionAndFont)
{
    AutoSizeLabel label(nullptr, Qt::AlignRight);
    label.setCaption(QStringLiteral("Total energy"));
    const QSize oneLine = label.size();
    EXPECT_GT(oneLine.width(), 0);

    label.setCaption(QStringLiteral("Total\r\nenergy"));
    EXPECT_EQ(label.caption(), QStringLiteral("Total\r\nenergy"));
    EXPECT_LT(label.width(), oneLine.width());
    EXPECT_GE(label.height(), 2 * oneLine.height() - 2);

    QFont larger = label.font();
    larger.setPointSizeF(label.font().pointSizeF() * 2);
    const QSize before = label.size();
    label.setFont(larger);
    EXPECT_GT(label.width(), before.width());
    EXPECT_GT(label.height(), before.height());
}

TEST(CheckedIndex, OutsideTheArrayIsErrorNine)
{
    const QStringList texts{QStringLiteral("a")};
    EXPECT_EQ(checkedAt(texts, 0), QStringLiteral("a"));
    // Caught by hand because the error number has to be read; FAIL is reached if nothing is
    // thrown.
    try {
        checkedAt(texts, 1);
        FAIL();
    } catch (const LvError& e) {
        EXPECT_EQ(e.number(), SubscriptOutOfRange);
    }
}
