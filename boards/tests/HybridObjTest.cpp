/*
 * Checks HybridObj, whose face is 922 by 524, through its three inputs: InitLanguage for texts,
 * InitMachine for the name and the sensor rows, and InData for values and flags. The two axes are
 * treated apart. An axis at least as large as the design spreads the places in proportion, while a
 * smaller one keeps the design places and gets a slide bar whose offset is subtracted. The fixture
 * builds the board in a shown host and gives it texts, which InData needs.
 */
#include "boards/tests/BoardTestData.h"
#include "boards/hybrid/HybridObj.h"

#include <gtest/gtest.h>

using namespace lv;

using test::flags;
using test::numberedTexts;

namespace {

class Hybrid : public ::testing::Test {
protected:
    Hybrid()
    {
        // Larger than any size the tests give the board. The host is also its Qt parent and
        // deletes it.
        host.resize(2000, 1200);
        board = new HybridObj(&host);
        host.show();
        board->InitLanguage(numberedTexts());
    }

    // The 45 values fill the boxes 0 to 44. The second flag list is all false unless a test passes
    // its own.
    void data(std::initializer_list<int> raised, const QList<bool>& ups = flags())
    {
        board->InData(QStringList(45, QStringLiteral("230")), flags(raised), ups, true);
    }

    // Which of the three sensor rows (value 20, 25, 30 and their names) are shown.
    std::array<bool, 3> rows()
    {
        // The value at the head of a row stands for the whole row, and the inner loop checks that
        // the other value and both names agree with it. A row shown only in part is thus reported
        // as a failure and not passed off as shown or hidden.
        std::array<bool, 3> out{};
        const int values[3][2] = {{20, 22}, {25, 27}, {30, 32}};
        for (int r = 0; r < 3; ++r) {
            out[size_t(r)] = !board->valueBox(values[r][0]).isHidden();
            for (int i : values[r]) {
                EXPECT_EQ(board->valueBox(i).isHidden(), !out[size_t(r)]);
                EXPECT_EQ(board->nameLabel(i).isHidden(), !out[size_t(r)]);
            }
        }
        return out;
    }

    QWidget host;
    HybridObj* board = nullptr;
};

using Rows = std::array<bool, 3>;

} // namespace

TEST_F(Hybrid, DesignPlacesAtTheDesignSize)
{
    EXPECT_EQ(board->designWidth(), 922);
    EXPECT_EQ(board->designHeight(), 524);
    EXPECT_EQ(board->valueBox(11).geometry(), QRect(192, 40, 65, 13));
    EXPECT_EQ(board->valueBox(17).geometry(), QRect(416, 368, 209, 27));
    EXPECT_EQ(board->nameLabel(11).x() + board->nameLabel(11).width(), 192); // names end at their box
    // Name 17 stands above its box, at the same x and 24 pixels higher, and not to the left of it
    // like name 11.
    EXPECT_EQ(board->nameLabel(17).pos(), QPoint(416, 344));
    EXPECT_EQ(board->picture(4).geometry(), QRect(800, 168, 100, 101));
    EXPECT_EQ(board->messageFrame().geometry(), QRect(312, 32, 473, 81));
    EXPECT_FALSE(board->messageFrame().isHidden()); // shown until the first data
    EXPECT_TRUE(board->horizontalBar().isHidden());
    EXPECT_TRUE(board->verticalBar().isHidden());
    EXPECT_EQ(board->deviceName().caption(), QStringLiteral("MACHINE"));
    for (int hidden : {2, 3, 5, 7, 18, 33, 40})
        EXPECT_TRUE(board->valueBox(hidden).isHidden()) << hidden;
    // The connecting lines are drawn on the face: line 7 runs at y 216 from x 472 to the grid.
    EXPECT_NE(board->pixel(600, 216), board->backColor());
    EXPECT_EQ(board->pixel(600, 230), board->backColor());
}

// From 1 to 4 links, one row fewer than links is shown: 1 gives none, 2 one, 3 two and 4 all
// three. With 5 all three are shown as well, and 0 called after 3 still shows two. The calls go up
// and down so that rows are both hidden and brought back.
TEST_F(Hybrid, SensorRowsFollowTheNumberOfExtraLinks)
{
    EXPECT_EQ(rows(), (Rows{true, true, true})); // before any call
    board->InitMachine(QStringLiteral("H"), 5);
    EXPECT_EQ(rows(), (Rows{true, true, true}));
    board->InitMachine(QStringLiteral("H"), 1);
    EXPECT_EQ(rows(), (Rows{false, false, false}));
    board->InitMachine(QStringLiteral("H"), 3);
    EXPECT_EQ(rows(), (Rows{true, true, false}));
    board->InitMachine(QStringLiteral("H"), 0);
    EXPECT_EQ(rows(), (Rows{true, true, false}));
    board->InitMachine(QStringLiteral("H"), 2);
    EXPECT_EQ(rows(), (Rows{true, false, false}));
    board->InitMachine(QStringLiteral("Hybrid 7"), 4);
    EXPECT_EQ(rows(), (Rows{true, true, true}));
    EXPECT_EQ(board->deviceName().caption(), QStringLiteral("Hybrid 7"));
    EXPECT_EQ(board->deviceName().pos(), QPoint(32, 8));
}

// The pictures are stacked, so the topmost one shown is what the user sees. Flag 20 shows picture
// 8, flag 19 picture 7 and flag 18 picture 9; pictures 6 and 10 lie beneath them. Each InData has
// to hide again what its flags no longer ask for, as picture 8 after flag 20 is gone.
TEST_F(Hybrid, BatteryAndArrowFollowTheirFlags)
{
    const auto shown = [&](int i) { return !board->picture(i).isHidden(); };
    data({19, 20});
    EXPECT_TRUE(shown(8)); // BAD lies over LOW and the plain battery
    data({19});
    EXPECT_FALSE(shown(8));
    EXPECT_TRUE(shown(7));
    data({});
    EXPECT_FALSE(shown(7));
    EXPECT_TRUE(shown(6));
    EXPECT_FALSE(shown(9));
    EXPECT_TRUE(shown(10));
    data({18});
    EXPECT_TRUE(shown(9)); // the up arrow lies over the down arrow

    data({19, 20});
    board->InitMachine(QStringLiteral("H"), 4); // every refresh starts without the warning pictures
    EXPECT_FALSE(shown(7));
    EXPECT_FALSE(shown(8));
}

TEST_F(Hybrid, ValueBoxesAndTheMessageFrame)
{
    data({3, 40});
    EXPECT_EQ(board->valueBox(1).text(), QStringLiteral("230 u1")); // one blank whatever the unit's length
    // TotalObj pads units to three characters; this board does not.
    EXPECT_EQ(board->valueBox(44).text(), QStringLiteral("230 u44"));
    EXPECT_EQ(board->messageFrame().lines(), (QStringList{QStringLiteral("Alarm 3"), QStringLiteral("Alarm 40")}));
    EXPECT_EQ(board->nameLabel(44).text(), QStringLiteral("Name 44"));

    // UPSError is taken and not used.
    const QString before = board->valueBox(0).text();
    data({3, 40}, QList<bool>(64, true));
    EXPECT_EQ(board->valueBox(0).text(), before);
    EXPECT_EQ(board->messageFrame().lines().size(), 2);
    data({});
    EXPECT_TRUE(board->messageFrame().isHidden());
}

TEST_F(Hybrid, ShortArraysFailAfterTheStepsBefore)
{
    try {
        // Eighteen flags end at index 17, so reading flag 18 for the arrow fails. The value boxes
        // are filled before that and keep their new text.
        board->InData(QStringList(45, QStringLiteral("9")), QList<bool>(18, false), flags(), true);
        FAIL();
    } catch (const LvError& e) {
        EXPECT_EQ(e.number(), SubscriptOutOfRange);
    }
    EXPECT_EQ(board->valueBox(0).text(), QStringLiteral("9 u0"));

    // This board never got InitLanguage, so the call fails although its arrays are long enough.
    HybridObj fresh;
    EXPECT_THROW(fresh.InData(QStringList(45), flags(), flags(), true), LvError); // no texts kept yet
}

// Width 1844 is twice the design, so x doubles: 192 to 384 and 408 to 816. Height 400 is below
// 524, so that axis scrolls instead of shrinking.
TEST_F(Hybrid, WiderSpreadsColumnsAndLowerScrollsVertically)
{
    board->resize(1844, 400);
    EXPECT_TRUE(board->horizontalBar().isHidden());
    EXPECT_EQ(board->valueBox(11).x(), 384);
    EXPECT_EQ(board->nameLabel(11).x() + board->nameLabel(11).width(), 384);
    EXPECT_EQ(board->picture(5).x(), 816);
    EXPECT_EQ(board->valueBox(11).size(), QSize(65, 13)); // sizes never change
    EXPECT_DOUBLE_EQ(board->connectingLine(7).x2(), 1616);

    VSlideBar& bar = board->verticalBar();
    EXPECT_FALSE(bar.isHidden());
    // ValueMax is the design height and ValueWidth the part in view, which leaves 524 - 400 = 124
    // as the largest offset. The bar is 18 thick and ends 18 above the lower edge.
    EXPECT_EQ(bar.ValueMax, 524);
    EXPECT_EQ(bar.ValueWidth, 400);
    EXPECT_EQ(bar.x(), 1844 - 18);
    EXPECT_EQ(bar.height(), 400 - 18);

    // Goes to the very end. Boxes, names, pictures, lines and the message frame have to move by
    // the same 124, or a name would part from its box.
    bar.MoveToValue(124);
    EXPECT_EQ(board->valueBox(11).y(), 40 - 124);
    EXPECT_EQ(board->nameLabel(11).y(), 40 - 124);
    EXPECT_EQ(board->picture(5).y(), 176 - 124);
    EXPECT_DOUBLE_EQ(board->connectingLine(0).y1(), 128 - 124);
    EXPECT_EQ(board->messageFrame().y(), 32 - 124);
    EXPECT_EQ(board->deviceName().pos(), QPoint(32, 8)); // never moves
    EXPECT_EQ(board->valueBox(11).x(), 384);             // the other axis keeps its proportional place
}

TEST_F(Hybrid, NarrowerScrollsHorizontallyFromTheDesignPlaces)
{
    board->resize(600, 524);
    HSlideBar& bar = board->horizontalBar();
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.ValueMax, 922);
    EXPECT_EQ(bar.ValueWidth, 600);
    EXPECT_EQ(bar.y(), 524 - 18);
    EXPECT_EQ(bar.width(), 600 - 18);
    EXPECT_EQ(board->valueBox(0).x(), 704); // design place, offset 0

    // 400 + 600 = 1000 would pass the end at 922, so the offset is brought back to 922 - 600 =
    // 322. SetValue applies the limit to a ValueLeft written directly.
    bar.ValueLeft = 400; // a host scrolling by program: the view would pass the end, so the bar reports 322
    bar.SetValue(922, 600);
    ASSERT_EQ(bar.ValueLeft, 322);
    EXPECT_EQ(board->valueBox(0).x(), 704 - 322);
    // A name of the usual width of 96 ends at its box, so it starts 96 further left.
    EXPECT_EQ(board->nameLabel(0).x(), 704 - 96 - 322);
    EXPECT_EQ(board->picture(4).x(), 800 - 322);
    EXPECT_EQ(board->messageFrame().x(), 312 - 322);
    EXPECT_DOUBLE_EQ(board->connectingLine(7).x1(), 472 - 322);

    // A later resize that keeps the bar puts the children at their design places less the offset at once.
    board->resize(700, 524);
    // The offset is read from the bar because the old 322 no longer fits: 322 + 700 is more than
    // 922. The height equals the design, so y is not shifted.
    EXPECT_EQ(board->valueBox(0).x(), 704 - bar.ValueLeft);
    EXPECT_EQ(board->valueBox(0).y(), 168);
}

// Once both axes have room again, the old offset of 100 must not linger. Box 11 goes from its
// design place (192, 40) to (288, 60), which is 1.5 times each, and not to a place shifted by the
// earlier scrolling.
TEST_F(Hybrid, LargerAfterPanningReturnsToProportionalPlaces)
{
    board->resize(600, 400);
    board->verticalBar().MoveToValue(100);
    ASSERT_EQ(board->valueBox(11).y(), 40 - 100);
    board->resize(1383, 786); // 1.5 times the design
    EXPECT_TRUE(board->horizontalBar().isHidden());
    EXPECT_TRUE(board->verticalBar().isHidden());
    EXPECT_EQ(board->valueBox(11).pos(), QPoint(288, 60));
    EXPECT_EQ(board->picture(6).pos(), QPoint(444, 612));
    EXPECT_EQ(board->messageFrame().pos(), QPoint(468, 48));
}

// A long name takes the width its text needs and keeps its right edge at the box, so it never runs
// over the value. The usual width of 96 is the minimum, as the short name 13 shows. Placing has to
// use the label's actual width, also while the board is scrolled.
TEST_F(Hybrid, LongNamesWidenTheirLabelToTheLeft)
{
    LangTextArray texts = numberedTexts();
    texts[15] = QStringLiteral("Eingangsleistung des ersten Strangs");
    board->InitLanguage(texts);
    QLabel& name = board->nameLabel(15);
    EXPECT_GE(name.width(), name.sizeHint().width());
    EXPECT_GT(name.width(), 96);
    EXPECT_EQ(name.x() + name.width(), board->valueBox(15).x());
    board->resize(600, 524); // panning keeps the name at its box
    EXPECT_EQ(name.x() + name.width(), board->valueBox(15).x());
    EXPECT_EQ(board->nameLabel(13).width(), 96);
}
