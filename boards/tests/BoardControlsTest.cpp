/*
 * Checks the helpers that board controls share: scaling a design position to the current size, a
 * frame that lists raised alarms and can be dragged, and a kept table of texts. The widgets are
 * driven directly, with constructed mouse events and no event loop, and their geometry and texts
 * are read back after each call.
 */
#include "boards/controls/KeptLanguage.h"
#include "boards/controls/MessageFrame.h"
#include "boards/controls/ProportionalLayout.h"
#include "platform/LvError.h"
#include "tests/support/MouseEvents.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace lv;

TEST(ProportionalLayout, PositionsFollowTheirAxisAndFontsTheSmallerScale)
{
    // Current width and height come first, then the design size: x scales by 1598 / 799 = 2 and y
    // by 452 / 452 = 1, so r is 1.
    const LayoutScale wide{1598, 452, 799, 452};
    EXPECT_DOUBLE_EQ(wide.r(), 1.0);
    EXPECT_DOUBLE_EQ(wide.x(558), 1116);
    const LayoutScale low{799, 226, 799, 452};
    EXPECT_DOUBLE_EQ(low.r(), 0.5);
    EXPECT_DOUBLE_EQ(low.y(418), 209);

    QLabel label(QStringLiteral("12.5 V"));
    // The point size is 0.625 of the scaled height: 20 gives 12.5, and 16 at scale 0.5 gives 5.
    setAnchorFont(label, MyRect{558, 418, 0, 20}, 1.0);
    EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 12.5);
    setAnchorFont(label, MyRect{558, 418, 0, 16}, 0.5);
    EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 5.0);
    try {
        setAnchorFont(label, MyRect{558, 418, 0, 16}, 0.0); // a control of no size
        FAIL();
    } catch (const LvError& e) {
        EXPECT_EQ(e.number(), InvalidCall);
    }
    EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 5.0);

    label.resize(40, 20);
    placeOnCentre(label, MyRect{558, 418, 0, 20}, low);
    // Moves the label only sideways: the wide scale would centre it on y 418, yet y stays at 209 -
    // 10 from the call before.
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
    // Flag i takes its text from entry 100 + i, and the lines follow the flag index, so 3 comes
    // before 40.
    flags[40] = flags[3] = true;

    frame.showRaisedAlarms(flags, texts);
    EXPECT_FALSE(frame.isHidden());
    EXPECT_EQ(frame.lines(), (QStringList{QStringLiteral("Alarm 3"), QStringLiteral("Alarm 40")}));

    frame.showRaisedAlarms(QList<bool>(64, false), texts);
    EXPECT_TRUE(frame.isHidden());
    EXPECT_EQ(frame.lines().size(), 2); // the old lines stay behind the hidden frame
}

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
    // The frame shifts by the distance from the grab point: (30, 25) - (10, 10) = (20, 15), from
    // (79, 182) to (99, 197).
    test::mouseMove(frame, QPointF(30, 25));
    EXPECT_EQ(frame.pos(), QPoint(99, 197));
    test::mouseMove(frame, QPointF(15, 10)); // relative to the moved frame
    EXPECT_EQ(frame.pos(), QPoint(104, 197));
    // A second button held along with the left one also stops the dragging.
    test::mouseMove(frame, QPointF(50, 50), Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(frame.pos(), QPoint(104, 197));
}

TEST(KeptLanguage, BeforeAnyTextsOrPastTheTableIsErrorNine)
{
    KeptLanguage kept;
    EXPECT_THROW(kept.text(0), LvError);
    // Empty texts still count as a kept table, whose last index is 500.
    kept.keep(LangTextArray{});
    EXPECT_TRUE(kept.text(500).isEmpty());
    EXPECT_THROW(kept.text(501), LvError);
}
