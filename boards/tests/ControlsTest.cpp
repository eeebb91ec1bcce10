/*
 * Checks the building blocks the boards share, each without a board around it: the etched border,
 * font changes through a widget tree, labels that size themselves, proportional placing, the alarm
 * frame and checked text access. Each test builds its own widgets and compares pixels, places or
 * error numbers. Where a widget has a parent, the parent is declared first, so that the child is
 * destroyed before it and is not deleted a second time by Qt.
 */
#include "boards/controls/AutoSizeLabel.h"
#include "boards/controls/CheckedIndex.h"
#include "platform/gui/ClassicFont.h"
#include "boards/controls/ControlFont.h"
#include "boards/controls/DrawBorder3D.h"
#include "boards/controls/KeptLanguage.h"
#include "boards/controls/MessageFrame.h"
#include "boards/tests/MouseEvents.h"
#include "boards/controls/ProportionalLayout.h"

#include <QFontInfo>
#include <gtest/gtest.h>

using namespace lv;

// With the corners (2, 1) and (12, 10) the dark outline runs from (1, 0) to (12, 10). The light
// lines lie one pixel further right and down, which gives the etched look.
TEST(DrawBorder3D, DarkBoxWithLightLinesInsideTopLeftAndOutsideBottomRight)
{
    PictureBox face;
    face.resize(20, 20);
    face.setBackColor(Qt::white);
    // Fills the face with the back colour first, so that a pixel still white afterwards was not
    // drawn on.
    face.clear();
    DrawBorder3D(face, 2, 1, 12, 10);
    const QColor dark(176, 175, 199), light(245, 245, 255), back(Qt::white);

    EXPECT_EQ(face.pixel(1, 0), dark);   // outline from (X1 - 1, Y1 - 1)
    EXPECT_EQ(face.pixel(12, 10), dark); // to (X2, Y2)
    EXPECT_EQ(face.pixel(1, 5), dark);
    EXPECT_EQ(face.pixel(2, 5), light);  // inner left
    EXPECT_EQ(face.pixel(6, 1), light);  // inner top
    EXPECT_EQ(face.pixel(2, 10), dark);  // the inner left line stops short of Y2
    EXPECT_EQ(face.pixel(13, 5), light); // outer right
    // The outer light lines leave the corners free: the right one has not begun at y 1, and the
    // bottom one has ended before x 12.
    EXPECT_EQ(face.pixel(13, 1), back);
    EXPECT_EQ(face.pixel(6, 11), light); // outer bottom
    EXPECT_EQ(face.pixel(12, 11), back); // ends before X2
    EXPECT_EQ(face.pixel(6, 5), back);
}

// The change has to reach grandchildren too, so one label sits directly in the control and one
// inside an inner widget. Only the family may change; the boards rely on their scaled sizes and
// bold values surviving it.
TEST(SetFont, EveryChildGetsTheMappedNameAndKeepsSizeAndWeight)
{
    QWidget control;
    AutoSizeLabel direct(&control);
    QWidget inner(&control);
    AutoSizeLabel nested(&inner);
    QFont bold = nested.font();
    bold.setPointSizeF(12.5);
    bold.setBold(true);
    nested.setFont(bold);

    setChildFontNames(control, japaneseFontName());
    EXPECT_EQ(QFontInfo(direct.font()).family(), QStringLiteral("Noto Sans CJK JP"));
    EXPECT_EQ(QFontInfo(nested.font()).family(), QStringLiteral("Noto Sans CJK JP"));
    EXPECT_DOUBLE_EQ(nested.font().pointSizeF(), 12.5);
    EXPECT_TRUE(nested.font().bold());

    setChildFontNames(control, latinFontName());
    EXPECT_EQ(QFontInfo(nested.font()).family(), QStringLiteral("DejaVu Sans"));
}

// The size follows each new caption and each new font without a further call. The two-line height
// may fall 2 pixels short of twice one line, since spacing between lines need not equal a label's
// height.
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

TEST(ProportionalLayout, PositionsFollowTheirAxisAndFontsTheSmallerScale)
{
    // The order is current width and height, then design width and height. Here x doubles, 558 to
    // 1116, while the height is unchanged, so r stays at 1.
    const LayoutScale wide{1598, 452, 799, 452};
    EXPECT_DOUBLE_EQ(wide.r(), 1.0);
    EXPECT_DOUBLE_EQ(wide.x(558), 1116);
    const LayoutScale low{799, 226, 799, 452};
    EXPECT_DOUBLE_EQ(low.r(), 0.5);
    EXPECT_DOUBLE_EQ(low.y(418), 209);

    QLabel label(QStringLiteral("12.5 V"));
    // The last number of the MyRect gives the font size at 0.625 points each, times the scale: 20
    // gives 12.5, and 16 at scale 0.5 gives 5.
    setAnchorFont(label, MyRect{558, 418, 0, 20}, 1.0);
    EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 12.5);
    setAnchorFont(label, MyRect{558, 418, 0, 16}, 0.5);
    EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 5.0);
    try {
        // A scale of 0 raises the error before the font is touched, so the 5 points from the call
        // before remain.
        setAnchorFont(label, MyRect{558, 418, 0, 16}, 0.0); // a control of no size
        FAIL();
    } catch (const LvError& e) {
        EXPECT_EQ(e.number(), InvalidCall);
    }
    EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 5.0);

    // Placing uses the label's current size, so it is set first. The centre at 209 less half of 20
    // gives y 199, and the right edge at 1116 less 40 gives x 1076. One helper sets y and the
    // other x, so their order is free.
    label.resize(40, 20);
    placeOnCentre(label, MyRect{558, 418, 0, 20}, low);
    placeRightEdge(label, MyRect{558, 418, 0, 20}, wide);
    EXPECT_EQ(label.y(), 209 - 10);
    EXPECT_EQ(label.x() + label.width(), 1116);
    placeLeftEdge(label, MyRect{20, 152, 0, 16}, wide);
    EXPECT_EQ(label.x(), 40);
}

TEST(MessageFrame, ListsRaisedAlarmsInOrderAndHidesWithoutThem)
{
    QWidget host;
    MessageFrame frame(&host, QSize(641, 89), QRect(8, 16, 625, 54));
    LangTextArray texts;
    for (int i = 0; i < 64; ++i)
        texts[size_t(100 + i)] = QStringLiteral("Alarm %1").arg(i);
    QList<bool> flags(64, false);
    flags[40] = flags[3] = true;

    frame.showRaisedAlarms(flags, texts);
    // The host is not shown here, so isVisible would be false in either case; isHidden tells what
    // the frame itself was told.
    EXPECT_FALSE(frame.isHidden());
    EXPECT_EQ(frame.lines(), (QStringList{QStringLiteral("Alarm 3"), QStringLiteral("Alarm 40")}));

    frame.showRaisedAlarms(QList<bool>(64, false), texts);
    EXPECT_TRUE(frame.isHidden());
    EXPECT_EQ(frame.lines().size(), 2); // the old lines stay behind the hidden frame
}

// Positions are relative to the frame, and the pressed point stays under the pointer. Pressed at
// (10, 10) and moved to (30, 25), the frame goes by (20, 15) to (99, 197). With the right button,
// alone or added to the left, it stays where it is.
TEST(MessageFrame, FollowsThePointerWithTheLeftButtonOnly)
{
    QWidget host;
    host.resize(800, 500);
    MessageFrame frame(&host, QSize(641, 89), QRect(8, 16, 625, 54));
    frame.move(79, 182);
    frame.show();

    test::mousePress(frame, QPointF(10, 10), Qt::RightButton);
    test::mouseMove(frame, QPointF(40, 40), Qt::RightButton);
    EXPECT_EQ(frame.pos(), QPoint(79, 182));

    test::mousePress(frame, QPointF(10, 10));
    test::mouseMove(frame, QPointF(30, 25));
    EXPECT_EQ(frame.pos(), QPoint(99, 197));
    test::mouseMove(frame, QPointF(15, 10)); // relative to the moved frame
    EXPECT_EQ(frame.pos(), QPoint(104, 197));
    test::mouseMove(frame, QPointF(50, 50), Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(frame.pos(), QPoint(104, 197));
}

TEST(CheckedIndex, OutsideTheArrayIsErrorNine)
{
    const QStringList texts{QStringLiteral("a")};
    EXPECT_EQ(checkedAt(texts, 0), QStringLiteral("a"));
    try {
        checkedAt(texts, 1);
        FAIL();
    } catch (const LvError& e) {
        EXPECT_EQ(e.number(), SubscriptOutOfRange);
    }
    // Before keep is called there are no texts, so even index 0 fails. Afterwards 0 to 500 are
    // valid, and an empty text is a valid answer.
    KeptLanguage kept;
    EXPECT_THROW(kept.text(0), LvError);
    kept.keep(LangTextArray{});
    EXPECT_TRUE(kept.text(500).isEmpty());
    EXPECT_THROW(kept.text(501), LvError);
}
