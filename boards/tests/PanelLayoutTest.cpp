/*
 * Checks the text form of panel layouts: one comma-separated line per panel, lines joined by CRLF,
 * the row in the first field. The cases read that row back, build the two default layouts from a
 * list of machines, add a single panel, and feed in names that hold separators. Only strings and
 * lists are involved, so no window is needed.
 */
#include "platform/LvError.h"
#include "boards/ArrayMap/PanelLayout.h"

#include <gtest/gtest.h>

using namespace lv;

TEST(PanelLayout, RowFieldReadsTheLeadingNumber)
{
    const struct {
        const char* line;
        std::optional<Integer> row;
    } cases[] = {
        {"1,5,A,0,3,5,165,0,17,33,34", 1},
        {"2abc,5,A", 2},   // letters after the digit
        {"x,5,A", 0},      // no number at all
        {"2.5,5,A", 2},    // halves to even
        {"3.5,5,A", 4},
        {" 7,5", 7},
        {"5", std::nullopt}, // one field: no panel
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layoutRow(QString::fromLatin1(c.line)), c.row) << c.line;
    // A number too large for a row is an error, unlike a missing number, which reads as row 0.
    EXPECT_THROW(layoutRow(QStringLiteral("70000,5,A")), LvError);
}

TEST(PanelLayout, DefaultLayoutsOfTheMonitorWindowAndTheSettingsEditor)
{
    const QList<LayoutMachine> machines = {{1, QStringLiteral("A")}, {2, QStringLiteral("B")},
                                           {3, QStringLiteral("C")}, {7, QStringLiteral("D")}};
    // Rows go 0, 1, 2 by position in the list and then start again, so the fourth machine, number
    // 7, is back in row 0.
    EXPECT_EQ(defaultPanelLayout(machines, QStringLiteral("Plant")),
              QStringLiteral("0,1,A ,0,3,5,165,0,17,33,34\r\n"
                             "1,2,B ,0,3,5,165,0,17,33,34\r\n"
                             "2,3,C ,0,3,5,165,0,17,33,34\r\n"
                             "0,7,D ,0,3,5,165,0,17,33,34\r\n"
                             "2,-1,Plant,0,3,5,350,46,47,48,49"));
    EXPECT_EQ(settingsPanelLayout(machines.mid(0, 2), QStringLiteral("Plant")),
              QStringLiteral("0,1,A,0,3,5,165,0,17,33,34\r\n"
                             "0,2,B,0,3,5,165,0,17,33,34\r\n"
                             "2,-1,Plant,0,3,5,350,46,47,48,49"));
    EXPECT_EQ(defaultPanelLayout({}, QStringLiteral("Plant")), QStringLiteral("2,-1,Plant,0,3,5,350,46,47,48,49"));
    EXPECT_EQ(addedPanelLine(4, QStringLiteral("Roof"), QStringLiteral("5,1,22")), QStringLiteral("0,4,Roof,1,5,1,22"));
}

TEST(PanelLayout, NamesWithCommasOrLineBreaksCannotBreakTheLayout)
{
    // Each comma, CR and LF becomes one space, so a comma with its blank, or a CRLF, leaves two.
    EXPECT_EQ(layoutName(QStringLiteral("Roof, east\r\nwing\n")), QStringLiteral("Roof  east  wing "));
    const QString text = defaultPanelLayout({{1, QStringLiteral("a,b\r\nc")}}, QStringLiteral("Pl,ant"));
    const QStringList lines = layoutLines(text);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("0,1,a b  c ,0,3,5,165,0,17,33,34"));
    EXPECT_EQ(lines[1], QStringLiteral("2,-1,Pl ant,0,3,5,350,46,47,48,49"));
    EXPECT_EQ(addedPanelLine(1, QStringLiteral("x,y"), QStringLiteral("5,1,22")), QStringLiteral("0,1,x y,1,5,1,22"));
}
