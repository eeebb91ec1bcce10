/*
 * Drives the sheet of device rows by emitting the rows' own signals and calling its timer step by
 * hand, so no real mouse, clock or database is involved. Rows are 138 pixels high and are known by
 * an id that stays the same while their place changes. Adding, dragging or removing sets a new
 * order and a target `ToY` for the rows; glide ticks then move the widgets towards it, while a
 * scroll puts them there at once. The tests therefore check order, target and actual position
 * separately. Table names passed for dropping are recorded in a list.
 */
#include "settings/sheet/OptSheetObj.h"
#include "settings/row/SetClass.h"
#include "boards/slidebar/VSlideBar.h"
#include "platform/LvError.h"
#include "platform/Messages.h"

#include <QComboBox>
#include <QLabel>
#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace lv;

namespace {

// Hands out 00000, 00001 and so on without looking at the names already taken, and records drops
// instead of carrying them out.
class FakeTables : public DeviceTables {
public:
    QString createMachineTables(const QStringList&) override { return QStringLiteral("%1").arg(next++, 5, 10, QLatin1Char('0')); }
    void dropMachineTables(const QString& tableName) override { dropped << tableName; }
    int next = 0;
    QStringList dropped;
};

// `tables` is declared before `sheet` and so outlives it, which the pointer given to the sheet
// relies on.
class SheetTest : public ::testing::Test {
protected:
    SheetTest()
    {
        Messages::setMode(Messages::Mode::Scripted);
        Messages::clearShown();
        sheet.SetOEMVersion(QStringLiteral("Quintar"));
        sheet.setDeviceTables(&tables);
        sheet.resize(553, 321); // as the editor's window holds it: two rows and a part of the third visible
    }
    ~SheetTest() override { Messages::clearShown(); }

    // The table name is the number padded to five digits, 5 giving 00005, and the connection
    // settings are chosen to fit the link type.
    void add(Integer number, const QString& link = QStringLiteral("RS232"), const QString& name = QStringLiteral("Machine"))
    {
        sheet.AddPanel(number, QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0')), name, "VR1020", link,
                       link == QLatin1String("USB") ? "1&0" : "1&9600,n,8,1", "F", 0, 1, "RS232", "COM1", 33);
    }
    // Numbers start at 1 but ids at 0, so on a fresh sheet row id 0 has number 1 and table 00001.
    void addRows(int count)
    {
        for (int i = 1; i <= count; ++i)
            add(Integer(i));
    }
    // Row ids from top to bottom; empty when the upper bound is -1.
    std::vector<Integer> order() const
    {
        std::vector<Integer> ids;
        for (Integer i = 0; i <= sheet.rowOrder().UBoundA(); ++i)
            ids.push_back(sheet.rowOrder().X(i));
        return ids;
    }
    // Runs the glide to its end; the number of ticks it took.
    int glideToEnd()
    {
        int ticks = 0;
        // The cap ends the loop even if a glide never settles.
        while (sheet.isGliding() && ticks < 1000) {
            sheet.glideTick();
            ++ticks;
        }
        return ticks;
    }

    FakeTables tables;
    OptSheetObj sheet;
};

TEST_F(SheetTest, RowsStackWithoutGapsAndKnowTheirPlace)
{
    addRows(4);
    ASSERT_EQ(order(), (std::vector<Integer>{0, 1, 2, 3}));
    for (Integer id = 0; id < 4; ++id) {
        SetClass* r = sheet.row(id);
        EXPECT_EQ(r->FatherMun, id);
        // `ToY` is the slot in the content and y() the place on screen; they agree here because
        // nothing is scrolled or gliding.
        EXPECT_EQ(r->ToY, 138.0f * id);
        EXPECT_EQ(r->y(), 138 * id);
        EXPECT_EQ(r->Label1(4).text(), QString::number(id + 1));
        EXPECT_EQ(r->width(), 553 - 18);
    }
    // The bar's range is the height of the whole content, 552, and its page is the visible height.
    EXPECT_EQ(sheet.slideBar().ValueMax, 4 * 138);
    EXPECT_EQ(sheet.slideBar().ValueWidth, 321);
    // The third row's top (276) is on screen, the fourth's (414) is more than 10 pixels below the bottom.
    EXPECT_FALSE(sheet.row(2)->isHidden());
    EXPECT_TRUE(sheet.row(3)->isHidden());
}

TEST_F(SheetTest, VisibilityFollowsTheScroll)
{
    addRows(4);
    sheet.slideBar().MoveToValue(138); // row 0 from -138: its bottom is at 0, so hidden
    EXPECT_EQ(sheet.slideBar().ValueLeft, 138);
    EXPECT_TRUE(sheet.row(0)->isHidden());
    EXPECT_FALSE(sheet.row(1)->isHidden());
    // 414 - 138 = 276, now inside the 321 visible pixels, so the row that started hidden is shown.
    EXPECT_EQ(sheet.row(3)->y(), 276);
    EXPECT_FALSE(sheet.row(3)->isHidden());
    sheet.slideBar().MoveToValue(0);
    sheet.resize(553, 405); // fourth row's top at 414: 9 pixels below the bottom stays visible
    sheet.slideBar().MoveToValue(0);
    EXPECT_FALSE(sheet.row(3)->isHidden());
}

// One drag from the resting order 0, 1, 2, 3, with the order expected after a single move.
struct DragCase {
    const char* name;
    Integer dragged;
    double contentY; // the pointer's content y at the move
    std::vector<Integer> order;
};

class SheetDrag : public SheetTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(SheetDrag, DropPlacesTheRowByTheHalfItIsOver)
{
    const DragCase& c = GetParam();
    addRows(4);
    SetClass* r = sheet.row(c.dragged);
    const Single pressY = 50;
    // The sheet is unscrolled, so widget and content y are the same. Row 3 is hidden at this
    // height, yet its signals still drag it.
    emit r->MouseDown(1, 0, 10, pressY);
    EXPECT_EQ(sheet.dragMun(), c.dragged);
    // The row follows the pointer by Y - PressY; the pointer's content y is the new top + Y.
    const double dy = (c.contentY - r->y() - pressY) / 2; // half of it into the move, as the top moves too
    const Single Y = Single(pressY + dy);
    const int newTop = r->y() + int(std::lround(Y - pressY));
    ASSERT_DOUBLE_EQ(newTop + Y, c.contentY) << "pick contentY reachable in whole pixels";
    emit r->MouseMove(1, 0, 10, Y);
    EXPECT_EQ(order(), c.order);
    EXPECT_EQ(r->y(), newTop);
    emit r->MouseUp(1, 0, 10, Y);
    EXPECT_EQ(sheet.dragMun(), -1);
    // A new order alone does not count as a change.
    EXPECT_FALSE(sheet.HaveChange);
}

// Row 2 covers 276 to 414 with its middle at 345: 380 puts the dragged row after it, 278 before
// it. Exactly 276 counts as over neither neighbour, and 600 lies below the content's end at 552;
// both leave the order alone.
INSTANTIATE_TEST_SUITE_P(Cases, SheetDrag, ::testing::Values(
    DragCase{"lower_half_after", 0, 380, {1, 2, 0, 3}},
    DragCase{"upper_half_before", 0, 278, {1, 0, 2, 3}},
    DragCase{"up_onto_upper_half", 3, 20, {3, 0, 1, 2}},
    DragCase{"up_onto_lower_half", 3, 100, {0, 3, 1, 2}},
    DragCase{"exactly_on_top_edge", 0, 276, {0, 1, 2, 3}},
    DragCase{"below_every_row", 1, 600, {0, 1, 2, 3}},
    DragCase{"over_itself", 1, 200, {0, 1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SheetTest, RightButtonDragMovesNothingUntilRelease)
{
    addRows(3);
    SetClass* r = sheet.row(0);
    emit r->MouseDown(2, 0, 10, 50);
    // With the top still at 0 the pointer is at content y 350, in the lower half of row 2, where a
    // left-button drag would reorder. The press alone has already set `dragMun`.
    emit r->MouseMove(2, 0, 10, 350);
    EXPECT_EQ(r->y(), 0);
    EXPECT_EQ(order(), (std::vector<Integer>{0, 1, 2}));
    EXPECT_EQ(sheet.dragMun(), 0);
    emit r->MouseUp(2, 0, 10, 350);
    EXPECT_EQ(sheet.dragMun(), -1);
}

TEST_F(SheetTest, GlideConvergesOnTheSlotsAndStops)
{
    addRows(3);
    SetClass* dragged = sheet.row(0);
    emit dragged->MouseDown(1, 0, 10, 10);
    emit dragged->MouseMove(1, 0, 10, 10 + 100); // top 100, pointer at content 210: lower half of row 1
    ASSERT_EQ(order(), (std::vector<Integer>{1, 0, 2}));
    // While dragging the others glide; the dragged row stays under the pointer.
    sheet.glideTick();
    EXPECT_EQ(dragged->y(), 100);
    // Row 1 is heading from 138 to 0, and the first tick takes it 20 pixels.
    EXPECT_EQ(sheet.row(1)->y(), 118);
    // Y is relative to the row. Having followed the pointer to 100, the row has it at the pressed
    // y of 10 again, so the release adds no movement.
    emit dragged->MouseUp(1, 0, 10, 10);
    std::vector<int> before;
    int ticks = 0;
    while (sheet.isGliding() && ticks < 100) {
        before = {sheet.row(0)->y(), sheet.row(1)->y(), sheet.row(2)->y()};
        sheet.glideTick();
        // Bounds each step to 29 pixels so that rows glide rather than jump, and the exact
        // positions below show that they don't stop a pixel short.
        for (Integer id = 0; id < 3; ++id)
            EXPECT_LE(std::abs(sheet.row(id)->y() - before[size_t(id)]), 29);
        ++ticks;
    }
    EXPECT_FALSE(sheet.isGliding());
    EXPECT_LT(ticks, 20);
    EXPECT_EQ(sheet.row(1)->y(), 0);
    EXPECT_EQ(sheet.row(0)->y(), 138);
    EXPECT_EQ(sheet.row(2)->y(), 276);
}

TEST_F(SheetTest, ScrollDuringAGlidePlacesEveryRowAtOnce)
{
    addRows(4);
    SetClass* dragged = sheet.row(0);
    emit dragged->MouseDown(1, 0, 10, 10);
    emit dragged->MouseMove(1, 0, 10, 10 + 175); // top 175, pointer at content 360: lower half of row 2
    ASSERT_EQ(order(), (std::vector<Integer>{1, 2, 0, 3}));
    sheet.slideBar().MoveToValue(100);
    // The bar may settle up to 2 pixels from the value asked for, so later positions use the
    // offset it really took.
    const Long offset = sheet.slideBar().ValueLeft;
    EXPECT_NEAR(offset, 100, 2);
    for (Integer id = 0; id < 4; ++id)
        EXPECT_EQ(sheet.row(id)->y(), int(sheet.row(id)->ToY) - offset) << id;
    emit dragged->MouseUp(1, 0, 10, 10);
    glideToEnd();
    EXPECT_EQ(dragged->y(), 276 - offset);
}

TEST_F(SheetTest, RemovingARowDropsItsTablesAndTheRestGlidesUp)
{
    addRows(3);
    sheet.HaveChange = false;
    sheet.removeRow(0);
    EXPECT_EQ(tables.dropped, QStringList{"00001"});
    EXPECT_EQ(order(), (std::vector<Integer>{1, 2}));
    EXPECT_TRUE(sheet.HaveChange);
    // The target changes at once, but the widget still has to glide there.
    EXPECT_EQ(sheet.row(1)->ToY, 0.0f);
    EXPECT_TRUE(sheet.isGliding());
    glideToEnd();
    EXPECT_EQ(sheet.row(1)->y(), 0);
    // The place label is renumbered, from 2 to 1, while the row's id stays 1.
    EXPECT_EQ(sheet.row(1)->Label1(4).text(), "1");
    // A row added afterwards gets a new id.
    add(9);
    EXPECT_EQ(order(), (std::vector<Integer>{1, 2, 3}));
    // Id 0 is not given out again, so a stale id finds no row instead of a different one.
    EXPECT_EQ(sheet.row(0), nullptr);
}

TEST_F(SheetTest, TheLastRowCannotBeRemoved)
{
    LangTextArray texts;
    texts[425] = QStringLiteral("The last device cannot be removed.");
    sheet.InitLanguage(texts);
    addRows(1);
    // The refusal must come before any table is dropped, or the remaining row would lose its data.
    sheet.removeRow(0);
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_EQ(Messages::shown()[0].text, texts[425]);
    EXPECT_TRUE(tables.dropped.isEmpty());
    EXPECT_EQ(order(), (std::vector<Integer>{0}));
}

TEST_F(SheetTest, KillMeRemovesTheRowOnceItsHandlerHasReturned)
{
    addRows(2);
    emit sheet.row(1)->KillMe();
    // Both rows are still there straight after the signal, because removal waits for the event
    // loop. Deleting the sender inside its own signal would return into a destroyed object.
    EXPECT_EQ(order().size(), 2u);
    QCoreApplication::processEvents();
    EXPECT_EQ(order(), (std::vector<Integer>{0}));
}

TEST_F(SheetTest, RowsThatRefuseTheirValuesAreNotAdded)
{
    addRows(1);
    // The RJ45 link rejects this configuration text. The exception must not leave a half-built row
    // in the order.
    EXPECT_THROW(sheet.AddPanel(2, "00002", "X", "VR1020", "RJ45", "no address", "F", 0, 1, "RS232", "COM1", 33), LvError);
    EXPECT_EQ(order(), (std::vector<Integer>{0}));
}

TEST_F(SheetTest, ChecksBeforeSaving)
{
    add(5);
    add(7, QStringLiteral("USB"));
    add(5);
    // Returns the number used twice, 5, or -1 once removing row 0 leaves 7, 5 and 8.
    EXPECT_EQ(sheet.MachineNumberOverlap(), 5);
    EXPECT_EQ(sheet.CalConnectUSBAmount(), 1);
    add(8, QStringLiteral("USB"));
    EXPECT_EQ(sheet.CalConnectUSBAmount(), 2);
    sheet.removeRow(0);
    EXPECT_EQ(sheet.MachineNumberOverlap(), -1);
}

TEST_F(SheetTest, ANewNameOrNumberIsAChange)
{
    addRows(2);
    sheet.HaveChange = false;
    sheet.row(1)->Combo7().setCurrentIndex(8);
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // test sends it itself.
    emit sheet.row(1)->Combo7().activated(8);
    EXPECT_TRUE(sheet.HaveChange);
}

} // namespace
