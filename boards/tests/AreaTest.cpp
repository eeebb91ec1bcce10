#include "boards/ArrayMap/Area.h"
#include "boards/ArrayMap/PanelLayout.h"
#include "cards/tests/CardTestData.h"
#include "cards/watt/Power_Obj.h"
#include "platform/LvError.h"
#include "shared/Tools.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/WarningCatcher.h"

#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lv;

namespace {

// A panel line whose value card makes the panel `width` pixels wide (the card plus the panel's margins).
QString line(int row, int machine, const QString& title, int width)
{
    return QStringLiteral("%1,%2,%3,0,3,5,%4,0,17,33,34")
        .arg(row)
        .arg(machine)
        .arg(title)
        .arg(width - 2 * TilePanel::kMargin);
}

QString text(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

class AreaFixture : public ::testing::Test {
protected:
    AreaFixture()
    {
        host.resize(1600, 1000);
        map = new Area(&host);
        map->resize(1200, 800);
        host.show();
    }

    // The titles of a row, left to right.
    QStringList titles(int g) const
    {
        QStringList out;
        const ArrayList& list = map->row(g);
        for (Integer j = 0; j <= list.UBoundA(); ++j)
            out << map->panel(list.X(j)).PanelTitle();
        return out;
    }

    TilePanel* byTitle(const QString& title) const
    {
        for (Integer i = 0; i < map->panelCount(); ++i)
            if (map->panel(i).PanelTitle() == title)
                return &map->panel(i);
        return nullptr;
    }

    QPoint target(const TilePanel& p) const
    {
        return {int(p.ToX - map->horizontalBar().ValueLeft), int(p.ToY - map->verticalBar().ValueLeft)};
    }

    void glideToRest()
    {
        for (int tick = 0; tick < 1000 && map->isGliding(); ++tick)
            map->glideStep();
    }

    // Presses `p` at `grab` and moves the pointer in small steps to the view point `to`, as a hand would;
    // with `jump`, in one move, passing over nothing on the way.
    void dragTo(TilePanel& p, QPoint grab, QPointF to, Qt::MouseButtons buttons = Qt::LeftButton, bool jump = false)
    {
        test::mousePress(p, grab, buttons & Qt::LeftButton ? Qt::LeftButton : Qt::RightButton);
        QPointF at = p.pos() + grab;
        const QPointF way = to - at;
        const int steps = jump ? 1 : std::max(1, int(std::hypot(way.x(), way.y()) / 4));
        for (int i = 1; i <= steps; ++i) {
            at = p.pos() + grab + (to - (p.pos() + grab)) / double(steps - i + 1);
            test::mouseMove(p, at - QPointF(p.pos()), buttons);
        }
        // Once more at the same place: the pointer now lies over the grab point.
        test::mouseMove(p, to - QPointF(p.pos()), buttons);
    }

    QWidget host;
    Area* map = nullptr;
};

// Row 0 holds A (100 px), B (150 px), C (120 px) left to right; row 1 holds D (100 px).
class DragFixture : public AreaFixture {
protected:
    DragFixture()
    {
        map->Initobj(text({line(0, 3, QStringLiteral("C"), 120), line(0, 2, QStringLiteral("B"), 150),
                           line(0, 1, QStringLiteral("A"), 100), line(1, 4, QStringLiteral("D"), 100)}));
    }
};

struct RoundTripCase {
    const char* name;
    QString layout;
    QString written;
};

void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

class LayoutRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

const QString kMachineCard = QStringLiteral(",0,3,5,165,0,17,33,34");
const QString kPlantLine = QStringLiteral("2,-1,Plant,0,3,5,350,46,47,48,49");

} // namespace

TEST_P(LayoutRoundTrip, WrittenTextLoadsBackUnchanged)
{
    const RoundTripCase& c = GetParam();
    QWidget host;
    Area first(&host);
    first.Initobj(c.layout);
    const QString written = first.GetSetupString();
    EXPECT_EQ(written, c.written);

    QString stored = written;
    TrimLineEnds(stored);
    Area second(&host);
    second.Initobj(stored);
    EXPECT_EQ(second.GetSetupString(), written);
}

INSTANTIATE_TEST_SUITE_P(
    ArrayMap, LayoutRoundTrip,
    ::testing::Values(
        RoundTripCase{"default_four_devices",
                      defaultPanelLayout({{1, QStringLiteral("I1")}, {2, QStringLiteral("I2")},
                                          {3, QStringLiteral("I3")}, {4, QStringLiteral("I4")}},
                                         QStringLiteral("Plant")),
                      // Rows ascending, each row from its rightmost panel: loading put each line first.
                      QStringLiteral("0,1,I1 ") + kMachineCard + "\r\n0,4,I4 " + kMachineCard + "\r\n1,2,I2 "
                          + kMachineCard + "\r\n2,3,I3 " + kMachineCard + "\r\n" + kPlantLine + "\r\n"},
        RoundTripCase{"settings_editor_layout",
                      settingsPanelLayout({{1, QStringLiteral("I1")}, {2, QStringLiteral("I2")}}, QStringLiteral("Plant")),
                      QStringLiteral("0,1,I1") + kMachineCard + "\r\n0,2,I2" + kMachineCard + "\r\n" + kPlantLine + "\r\n"},
        RoundTripCase{"two_panels_in_row_1_keep_their_order",
                      QStringLiteral("1,5,A,0,5,1,22\r\n1,6,B,0,5,1,27"),
                      QStringLiteral("1,5,A,0,5,1,22\r\n1,6,B,0,5,1,27\r\n")},
        RoundTripCase{"several_cards_per_panel",
                      QStringLiteral("3,7,Roof,1,3,5,165,0,17,33,34,2,5,T1,300,D,0,5,0,7,0,17,-1,-1,-1,-1,-1,4,1,20"),
                      QStringLiteral("3,7,Roof,1,3,5,165,0,17,33,34,2,5,T1,300,D,0,5,0,7,0,17,-1,-1,-1,-1,-1,4,1,20\r\n")},
        RoundTripCase{"empty_and_one_field_lines_are_skipped",
                      QStringLiteral("\r\n4\r\n1,5,A,0,5,1,22\r\n\r\n9,-1,P,0,3,5,350,46,47,48,49\r\n"),
                      QStringLiteral("1,5,A,0,5,1,22\r\n9,-1,P,0,3,5,350,46,47,48,49\r\n")},
        RoundTripCase{"row_fields_read_as_numbers",
                      QStringLiteral("2abc,5,A,0,5,1,22\r\nrow,6,B,0,5,1,22"),
                      QStringLiteral("0,6,B,0,5,1,22\r\n2,5,A,0,5,1,22\r\n")},
        RoundTripCase{"rows_outside_0_to_9_are_skipped",
                      QStringLiteral("10,5,A,0,5,1,22\r\n-1,6,B,0,5,1,22\r\n70000,7,C,0,5,1,22\r\n1,8,D,0,5,1,22"),
                      QStringLiteral("1,8,D,0,5,1,22\r\n")},
        // Found by fuzzing: a line break inside a line would split the saved line, or be cut by the host's
        // trimming of the saved text.
        RoundTripCase{"line_breaks_inside_a_line_become_blanks",
                      QStringLiteral("0,5,Ti\ntle,0,5,1,22\r\n0,6,B,1,3\x05\n"),
                      QStringLiteral("0,5,Ti tle,0,5,1,22\r\n0,6,B,1,3\x05 \r\n")},
        RoundTripCase{"empty_text", QString(), QString()},
        RoundTripCase{"only_a_line_end", QStringLiteral("\r\n"), QString()},
        RoundTripCase{"short_and_odd_panel_lines",
                      QStringLiteral("0,5\r\n0,6,T\r\n0,7,T,1,3\r\n0,8,T,1,3,99,1"),
                      QStringLiteral("0,5\r\n0,6,T\r\n0,7,T,1,3\r\n0,8,T,1,3,99,1\r\n")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AreaFixture, PanelsStandInRowsWithTargetsAndExtents)
{
    EXPECT_EQ(map->rowStep(), 200);
    map->Initobj(QString());
    EXPECT_EQ(map->panelCount(), 0);
    EXPECT_EQ(map->contentWidth(), 18);

    map->Initobj(text({line(3, 3, QStringLiteral("C"), 120), line(3, 2, QStringLiteral("B"), 150),
                       line(3, 1, QStringLiteral("A"), 100)}));
    EXPECT_EQ(titles(3), (QStringList{"A", "B", "C"}));
    const TilePanel& a = *byTitle(QStringLiteral("A"));
    const TilePanel& b = *byTitle(QStringLiteral("B"));
    const TilePanel& c = *byTitle(QStringLiteral("C"));
    EXPECT_EQ(a.width(), 100);
    EXPECT_EQ(std::vector<Long>({a.ToX, b.ToX, c.ToX}), std::vector<Long>({0, 100, 250}));
    EXPECT_EQ(a.ToY, 600);
    EXPECT_EQ(map->contentWidth(), 388);
    EXPECT_EQ(map->contentHeight(), 5 * 200 + 18); // one empty row below the last used row
    // Placed at once, without gliding.
    EXPECT_EQ(c.pos(), QPoint(250, 600));
    EXPECT_TRUE(c.isVisible());
}

TEST_F(AreaFixture, AddPanelPutsTheNewPanelFirstAndRefusesRowsOutsideTheMap)
{
    map->Initobj(text({line(0, 1, QStringLiteral("One"), 100), line(0, 3, QStringLiteral("Three"), 100)}));
    map->AddPanel(0, addedPanelLine(9, QStringLiteral("New"), QStringLiteral("5,1,22")));
    EXPECT_EQ(titles(0), (QStringList{"New", "Three", "One"}));
    EXPECT_EQ(map->panel(2).PanelSerial, 2);

    try {
        map->AddPanel(10, QStringLiteral("10,5,X,0,5,1,22"));
        FAIL() << "row 10 accepted";
    } catch (const LvError& e) {
        EXPECT_EQ(e.number(), SubscriptOutOfRange);
    }
    EXPECT_THROW(map->AddPanel(1, QStringLiteral("1,99999,X,0,5,1,22")), LvError); // machine number too large
    EXPECT_EQ(map->panelCount(), 3);
    EXPECT_THROW(map->panel(3), LvError); // the refused panel was not kept
    map->AddPanel(9, QStringLiteral("9,5,Later,0,5,1,22"));
    EXPECT_EQ(titles(9), QStringList{"Later"});
    EXPECT_EQ(map->panel(3).PanelTitle(), QStringLiteral("Later"));
}

TEST_F(AreaFixture, ALayoutBeyondWhatTheMapHoldsIsRefusedWithOneLine)
{
    // Lines without a panel do not count; the panel lines behind the bound are refused, said in one line.
    QStringList lines{QStringLiteral("junk")};
    for (int i = 0; i < Area::kMaxPanels + 40; ++i)
        lines << line(i % kRowCount, i, QStringLiteral("P%1").arg(i), 60);
    lv::test::WarningCatcher log;
    map->Initobj(text(lines));
    EXPECT_EQ(map->panelCount(), Area::kMaxPanels);
    ASSERT_EQ(log.lines().size(), 1) << qPrintable(log.lines().mid(0, 3).join('\n'));
    EXPECT_EQ(log.lines()[0], QStringLiteral("panel layout: the map holds at most %1 panels; 40 panel lines from line %2 on are not loaded")
                                  .arg(Area::kMaxPanels)
                                  .arg(Area::kMaxPanels + 2));
    EXPECT_EQ(map->GetSetupString().count(QStringLiteral("\r\n")), Area::kMaxPanels);
    // The add-component dialog's new panel is refused too, and nothing of it stays.
    try {
        map->AddPanel(0, addedPanelLine(9, QStringLiteral("New"), QStringLiteral("5,1,22")));
        FAIL() << "a panel beyond the bound accepted";
    } catch (const LvError& e) {
        EXPECT_EQ(e.number(), SubscriptOutOfRange);
    }
    EXPECT_EQ(map->panelCount(), Area::kMaxPanels);
}

TEST_F(AreaFixture, InDataReachesThePanelsOfThatMachineInRowsOnly)
{
    map->Initobj(text({line(0, 5, QStringLiteral("A"), 100), line(1, 5, QStringLiteral("B"), 100),
                       line(2, -1, QStringLiteral("Plant"), 200), line(2, 6, QStringLiteral("C"), 100)}));
    const QList<Single> numbers(51, 0);
    const QList<bool> flags(64, false);
    map->InData(5, numbers, QStringList(51, QStringLiteral("five")), 100, flags);
    map->InData(-1, numbers, QStringList(51, QStringLiteral("plant")), 100, flags);
    EXPECT_EQ(byTitle("A")->fedTexts().value(0), QStringLiteral("five"));
    EXPECT_EQ(byTitle("B")->fedTexts().value(0), QStringLiteral("five"));
    EXPECT_EQ(byTitle("Plant")->fedTexts().value(0), QStringLiteral("plant"));
    EXPECT_EQ(byTitle("C")->feedCount(), 0);

    // A panel closed by the user leaves its row and the layout, gets no values, but still texts and fonts.
    byTitle("B")->closeButton().click();
    EXPECT_FALSE(byTitle("B")->isVisible());
    map->InData(5, numbers, QStringList(51, QStringLiteral("again")), 100, flags);
    EXPECT_EQ(byTitle("B")->feedCount(), 1);
    EXPECT_EQ(byTitle("A")->feedCount(), 2);
    EXPECT_FALSE(map->GetSetupString().contains(QStringLiteral(",B,")));
    map->InitLanguage(LangTextArray{});
    EXPECT_TRUE(byTitle("B")->hasLanguage());
}

TEST_F(AreaFixture, AddButtonCarriesIndexMachineAndTitleAndComponentsWidenThePanel)
{
    map->Initobj(text({line(0, 1, QStringLiteral("Inv 1"), 100), line(0, 7, QStringLiteral("Inv 7"), 100)}));
    QSignalSpy spy(map, &Area::AddButton);
    map->panel(1).addButton().click();
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy[0][0].value<Integer>(), 1);
    EXPECT_EQ(spy[0][1].value<Integer>(), 7);
    EXPECT_EQ(spy[0][2].toString(), QStringLiteral("Inv 7"));

    // Inv 7 is leftmost; a thermometer card widens it by 120 px and Inv 1 glides right.
    map->AddObjAndRelSize(1, QStringLiteral("5,1,22"));
    EXPECT_EQ(map->panel(1).width(), 220);
    EXPECT_EQ(map->panel(0).ToX, 220);
    EXPECT_TRUE(map->isGliding());
    glideToRest();
    EXPECT_EQ(map->panel(0).pos(), QPoint(220, 0));
    EXPECT_EQ(map->GetSetupString(),
              QStringLiteral("0,1,Inv 1,0,3,5,96,0,17,33,34\r\n0,7,Inv 7,0,3,5,96,0,17,33,34,5,1,22\r\n"));
    EXPECT_THROW(map->AddObjAndRelSize(5, QStringLiteral("5,1,22")), LvError);
}

TEST_F(DragFixture, DraggingReordersARowAndTheLayoutKeepsTheOrder)
{
    TilePanel& a = *byTitle("A");
    // Over the left half of B's slot (100..250, middle 175): no change.
    dragTo(a, {10, 30}, {160, 50});
    EXPECT_EQ(titles(0), (QStringList{"A", "B", "C"}));
    // Over its right half: A and B swap; B glides left while A stays under the pointer.
    dragTo(a, {10, 30}, {200, 50});
    EXPECT_EQ(titles(0), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(map->dragSerial(), a.PanelSerial);
    const QPoint held = a.pos();
    map->glideStep();
    EXPECT_EQ(a.pos(), held);
    test::mouseRelease(a, {10, 30});
    EXPECT_EQ(map->dragSerial(), -1);
    EXPECT_TRUE(map->isGliding());
    glideToRest();
    for (const char* t : {"A", "B", "C", "D"})
        EXPECT_EQ(byTitle(t)->pos(), target(*byTitle(t))) << t;
    EXPECT_EQ(a.pos(), QPoint(150, 0));

    // Saved and loaded again, the order stays.
    QString saved = map->GetSetupString();
    Area again(&host);
    again.Initobj(TrimLineEnds(saved));
    EXPECT_EQ(again.GetSetupString(), map->GetSetupString());
    EXPECT_EQ(again.panel(again.row(0).X(0)).PanelTitle(), QStringLiteral("B"));
}

TEST_F(DragFixture, DraggingToAnotherRowAndOutsideTheRows)
{
    TilePanel& a = *byTitle("A");
    // Empty space beyond the last panel of its own row: nothing changes.
    dragTo(a, {10, 30}, {600, 40}, Qt::LeftButton, true);
    EXPECT_EQ(titles(0), (QStringList{"A", "B", "C"}));
    // Empty space of another row: A goes to the end of that row.
    dragTo(a, {10, 30}, {600, 260});
    test::mouseRelease(a, {10, 30});
    EXPECT_EQ(titles(0), (QStringList{"B", "C"}));
    EXPECT_EQ(titles(1), (QStringList{"D", "A"}));
    glideToRest();
    EXPECT_EQ(a.pos(), QPoint(100, 200));

    // Far below row 9, and then far above row 0: the nearest row takes the panel, nothing is lost.
    dragTo(a, {10, 30}, {700, 3000});
    test::mouseRelease(a, {10, 30});
    EXPECT_EQ(titles(9), QStringList{"A"});
    dragTo(a, {10, 30}, {700, -900});
    test::mouseRelease(a, {10, 30});
    EXPECT_EQ(titles(0), (QStringList{"B", "C", "A"}));
    EXPECT_EQ(map->GetSetupString().count(QStringLiteral("\r\n")), 4);
}

TEST_F(DragFixture, OnlyTheLeftButtonDragsButEveryReleaseLaysOutAndGlides)
{
    TilePanel& a = *byTitle("A");
    dragTo(a, {10, 30}, {200, 50}, Qt::RightButton);
    EXPECT_EQ(a.pos(), QPoint(0, 0));
    EXPECT_EQ(titles(0), (QStringList{"A", "B", "C"}));
    test::mouseRelease(a, {10, 30}, Qt::RightButton);
    EXPECT_TRUE(map->isGliding());
}

TEST_F(DragFixture, GlideStepsTwentyPixelsAndSnapsWithinThirty)
{
    // Closing A leaves B and C 100 px right of their new targets.
    byTitle("A")->closeButton().click();
    EXPECT_EQ(titles(0), (QStringList{"B", "C"}));
    TilePanel& b = *byTitle("B");
    TilePanel& c = *byTitle("C");
    std::vector<int> distances;
    for (int tick = 0; tick < 4; ++tick) {
        map->glideStep();
        distances.push_back(b.x() - int(b.ToX));
    }
    EXPECT_EQ(distances, (std::vector<int>{80, 60, 40, 20}));
    EXPECT_TRUE(map->isGliding());
    map->glideStep(); // snaps; nothing stepped, so the timer stops
    EXPECT_EQ(b.pos(), QPoint(0, 0));
    EXPECT_EQ(c.pos(), QPoint(150, 0));
    EXPECT_FALSE(map->isGliding());
}

TEST_F(AreaFixture, AMapLargerThanItsWindowScrollsBothWays)
{
    map->resize(300, 250);
    map->Initobj(text({line(0, 1, QStringLiteral("A"), 400), line(4, 2, QStringLiteral("B"), 100)}));
    TilePanel& a = *byTitle("A");
    TilePanel& b = *byTitle("B");
    VSlideBar& v = map->verticalBar();
    HSlideBar& h = map->horizontalBar();
    EXPECT_EQ(h.ValueMax, 418);
    EXPECT_EQ(h.ValueWidth, 300);
    EXPECT_EQ(v.ValueMax, 6 * 200 + 18);
    EXPECT_EQ(v.ValueWidth, 250);
    EXPECT_EQ(v.geometry(), QRect(282, 0, 18, 232));
    EXPECT_EQ(h.geometry(), QRect(0, 232, 282, 18));

    v.MoveToValue(800);
    EXPECT_NEAR(v.ValueLeft, 800, 1);
    EXPECT_EQ(b.pos(), QPoint(0, 800 - int(v.ValueLeft)));
    h.ValueLeft = 100;
    emit h.ChangValue(100);
    EXPECT_EQ(a.pos(), QPoint(-100, -int(v.ValueLeft)));

    // A wider window whose view would pass the content's end pulls the offset back; the panels follow.
    map->resize(350, 250);
    EXPECT_EQ(h.ValueLeft, 418 - 350);
    EXPECT_EQ(a.pos().x(), -68);
}

TEST_F(DragFixture, ScrollingDuringADragPutsTheDraggedPanelAtItsTarget)
{
    TilePanel& a = *byTitle("A");
    test::mousePress(a, {10, 30});
    test::mouseMove(a, {40, 60});
    EXPECT_NE(a.pos(), QPoint(0, 0));
    map->resize(200, 150);
    map->verticalBar().MoveToValue(100);
    EXPECT_EQ(a.pos(), target(a));
}

TEST_F(AreaFixture, UnloadMeReleasesThePanelsAndKeepsTheFirst)
{
    map->Initobj(text({line(0, 1, QStringLiteral("A"), 100), line(1, 2, QStringLiteral("B"), 100)}));
    QPointer<TilePanel> second(&map->panel(1));
    map->UnloadMe();
    EXPECT_NO_THROW(map->panel(0));
    EXPECT_THROW(map->panel(1), LvError);
    QSignalSpy spy(map, &Area::AddButton);
    map->panel(0).addButton().click(); // released: no more events
    EXPECT_EQ(spy.size(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

TEST(CardHost, ALayoutWithEveryCardKindLoadsShowsValuesAndSavesUnchanged)
{
    const QString layout = QStringLiteral(
        "0,3,Roof,1,0,7,0,17,-1,-1,-1,-1,-1\r\n"
        "0,3,Roof,1,1,2,480,11,2,5,00000,300,D,0,5\r\n"
        "1,3,Roof,0,3,5,165,0,17,33,34,4,1,20,5,1,22\r\n"
        "2,-1,Plant total,0,3,5,350,46,47,48,49\r\n");
    Area map;
    map.Initobj(layout);
    map.SetFont(QStringLiteral("MS Sans Serif"));
    LangTextArray table;
    const QStringList texts = test::cardLanguage();
    std::copy(texts.begin(), texts.end(), table.begin());
    map.InitLanguage(table);
    const test::CardValues v = test::cardValues();
    map.InData(3, v.mun, v.str, 100, v.errors);
    map.InData(-1, v.mun, v.str, 100, v.errors);
    EXPECT_EQ(map.GetSetupString(), layout);

    // The value card of the device shows the device's values; the plant's its own.
    bool shown = false;
    for (int i = 0; i < map.panelCount(); ++i)
        for (int c = 0; c < map.panel(Integer(i)).cardCount(); ++c)
            if (auto* card = dynamic_cast<Power_Obj*>(map.panel(Integer(i)).card(c)))
                shown = shown || card->valueLabel(1).text() == QStringLiteral("v17u17");
    EXPECT_TRUE(shown);
}
