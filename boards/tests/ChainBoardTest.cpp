/*
 * Checks the boards TotalObj and NewSingle against their places on a 799 by 452 face: where labels
 * land at other sizes, which fonts and colours they get, and how units, long names and alarms are
 * shown. The TEST_F cases take a board from BoardFixture, which builds it in a shown host and
 * hands it its texts; they then resize it or feed it through InitMachine and InData and read the
 * labels back. Texts have to come before data, since InData fails without them. The plain TEST and
 * TEST_P cases build their own board, because they need other files, other texts or no host.
 */
#include "boards/tests/BoardTestData.h"
#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "tests/support/MouseEvents.h"
#include "boards/plant/NewSingle.h"
#include "tests/support/TempProgramFolder.h"
#include "boards/plant/TotalObj.h"

#include <QFontInfo>
#include <gtest/gtest.h>

using namespace lv;

using test::flags;
using test::numberedTexts;

namespace {

// Gives 51 equal entries, so indexes 0 to 50 can be read. TotalObj already fails with 49, as the
// failure test shows.
QStringList values(const QString& text = QStringLiteral("1.5"))
{
    return QStringList(51, text);
}

// The first column past the widget: x 518 and width 40 give 558. QRect::right() would give 557 and
// miss the anchors by one.
int rightEdge(const QWidget& w)
{
    return w.x() + w.width();
}

// Halved as a double so that an odd height keeps its half: y 10 and height 17 give 18.5. Rounding
// here would eat into the one pixel of tolerance the tests allow.
double centreY(const QWidget& w)
{
    return w.y() + w.height() / 2.0;
}

// Gives the board a size and runs its resize step even when it already had that size.
void layOut(QWidget& board, int w, int h)
{
    // Qt sends a resize event only when the size changes. The detour over w + 1 makes the second
    // call a real change, so labels are placed again after new texts even if the board was already
    // w wide.
    board.resize(w + 1, h);
    board.resize(w, h);
}

// A host window holding one board, as the monitor window does; the board's resize steps run at once.
template <typename Board>
class BoardFixture : public ::testing::Test {
protected:
    // The host is shown here because Qt holds back the resize events of a widget that has not been
    // shown yet; without it the tests would read labels at their old places. InitLanguage runs
    // last, so a test starts with texts and may call InData at once.
    BoardFixture()
    {
        host.resize(2000, 1200);
        board = new Board(&host);
        host.show();
        board->InitLanguage(numberedTexts());
    }

    // Declared before host, so it is constructed before the board and removed only after host and
    // the board are gone.
    test::TempProgramFolder folder; // no background file unless a test writes one
    QWidget host;
    // Owned by host, its Qt parent, which deletes it; the fixture therefore needs no destructor.
    Board* board = nullptr;
};

using TotalBoard = BoardFixture<TotalObj>;
using SingleBoard = BoardFixture<NewSingle>;

// Expected place of one value and its name in pixels of the 799 by 452 face. The index serves both
// valueLabel and nameLabel. valueRight and nameX are right edges, the two centres are vertical; in
// the table below each name sits 26 above its value, as 392 and 418 for index 0.
struct Anchor {
    int index;
    int valueRight;
    int valueCentre;
    int nameX;
    int nameCentre;
};

// Shown values common to both boards (the sensor names are anchored at their left edge).
const Anchor kCommon[] = {{0, 558, 418, 561, 392}, {1, 558, 322, 561, 296}, {4, 558, 370, 561, 344},
                          {11, 169, 322, 169, 296}, {12, 361, 322, 361, 296}, {13, 169, 370, 169, 344},
                          {14, 361, 370, 361, 344}, {15, 169, 418, 169, 392}, {16, 361, 418, 361, 392}};

} // namespace

// The built-in picture is 800 by 450 and so does not match the face of 799 by 452. The formats are
// made equal before comparing, because QImage counts images of different formats as unequal.
TEST_F(TotalBoard, DesignSizeAndBuiltInBackgroundWithoutAFile)
{
    EXPECT_EQ(board->designWidth(), 799);
    EXPECT_EQ(board->designHeight(), 452);
    EXPECT_EQ(board->loadedPicture().size(), QSize(800, 450));
    EXPECT_EQ(board->loadedPicture(), board->picture().convertToFormat(board->loadedPicture().format()));
}

TEST(ChainBoardBackground, TheProgramFolderPictureIsStretchedOverTheFace)
{
    test::TempProgramFolder folder;
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(qRgb(200, 30, 30));
    QDir().mkpath(folder.file(QStringLiteral("image")));
    ASSERT_TRUE(red.save(folder.file(QStringLiteral("image/background.bmp")))); // found whatever the case
    QWidget host;
    host.resize(1600, 1000);
    // Created only after the picture is on disk, so the file is there whenever the board looks for
    // it.
    TotalObj* board = new TotalObj(&host);
    host.show();
    board->resize(1000, 600);
    EXPECT_EQ(board->pixel(700, 60), QColor(200, 30, 30));
    // The picture is only 40 by 30, so red this close to the far corner of the 1000 by 600 face
    // shows that it is stretched and not drawn at its own size.
    EXPECT_EQ(board->pixel(995, 595), QColor(200, 30, 30));
    // The etched border lies over the picture along the edge.
    EXPECT_EQ(board->pixel(998, 300), QColor(176, 175, 199));
    EXPECT_EQ(board->pixel(999, 300), QColor(245, 245, 255));
}

// Horizontal places scale with width / 799, vertical ones with height / 452, and fonts with the
// smaller of the two. At 1598 by 452 value 0 ends at 558 * 2 = 1116, keeps its centre at 418 and
// stays at 12.5 points.
TEST_F(TotalBoard, AnchorsFollowEachAxisAndFontsTheSmallerScale)
{
    struct Size {
        int w, h;
        double r;
    };
    // The sizes cover no scaling, width alone, height alone and both. In the last one 1200 / 799 =
    // 1.502 is below 700 / 452 = 1.549, so the width decides the font size.
    for (const Size size : {Size{799, 452, 1.0}, Size{1598, 452, 1.0}, Size{799, 226, 0.5}, Size{1200, 700, 1200.0 / 799}}) {
        board->resize(size.w, size.h);
        const double sx = size.w / 799.0, sy = size.h / 452.0;
        for (const Anchor& a : kCommon) {
            const QWidget& value = board->valueLabel(a.index);
            const QWidget& name = board->nameLabel(a.index);
            // Widgets sit on whole pixels, hence the tolerance of 1. Point sizes are fractional
            // and are compared as doubles below.
            EXPECT_NEAR(rightEdge(value), a.valueRight * sx, 1) << a.index << " at " << size.w;
            EXPECT_NEAR(centreY(value), a.valueCentre * sy, 1) << a.index << " at " << size.h;
            EXPECT_NEAR(rightEdge(name), a.nameX * sx, 1) << a.index;
            EXPECT_NEAR(centreY(name), a.nameCentre * sy, 1) << a.index;
            EXPECT_DOUBLE_EQ(value.font().pointSizeF(), 12.5 * size.r);
            EXPECT_DOUBLE_EQ(name.font().pointSizeF(), 10 * size.r);
        }
        // Sensor names keep their left edge; the clock its left edge and its own font.
        EXPECT_NEAR(board->nameLabel(20).x(), 20 * sx, 1);
        EXPECT_NEAR(board->nameLabel(22).x(), 20 * sx, 1);
        EXPECT_NEAR(board->titleLabel(2).x(), 16 * sx, 1);
        EXPECT_NEAR(centreY(board->titleLabel(2)), 116 * sy, 1);
        EXPECT_DOUBLE_EQ(board->titleLabel(2).font().pointSizeF(), 10.625 * size.r);
    }
}

// The names end at 777, three pixels right of their values at 774. isHidden reads a label's own
// hide flag, so the checks do not depend on the host being visible.
TEST_F(SingleBoard, RightColumnShowsTheDeviceEnergyAndSaving)
{
    layOut(*board, 799, 452);
    EXPECT_NEAR(rightEdge(board->valueLabel(17)), 774, 1);
    EXPECT_NEAR(rightEdge(board->nameLabel(17)), 777, 1);
    EXPECT_NEAR(centreY(board->valueLabel(34)), 402, 1);
    EXPECT_NEAR(centreY(board->nameLabel(34)), 376, 1);
    for (int hidden : {47, 49, 2, 33})
        EXPECT_TRUE(board->valueLabel(hidden).isHidden()) << hidden;

    EXPECT_EQ(board->valueLabel(17).palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(board->nameLabel(17).palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_FALSE(board->valueLabel(17).font().bold());
    EXPECT_EQ(board->valueLabel(34).palette().color(QPalette::WindowText), QColor(0, 192, 0));
    EXPECT_EQ(board->nameLabel(34).palette().color(QPalette::WindowText), QColor(0, 192, 0));
}

TEST_F(TotalBoard, PlantValuesInTheirColours)
{
    EXPECT_EQ(board->valueLabel(47).palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(board->valueLabel(47).font().bold());
    EXPECT_EQ(board->nameLabel(47).palette().color(QPalette::WindowText), QColor(0, 0, 192));
    EXPECT_EQ(board->valueLabel(49).palette().color(QPalette::WindowText), QColor(0, 255, 0));
    EXPECT_TRUE(board->valueLabel(49).font().bold());
    EXPECT_EQ(board->nameLabel(49).palette().color(QPalette::WindowText), QColor(0, 255, 0));
    EXPECT_EQ(board->titleLabel(2).palette().color(QPalette::WindowText), QColor(0, 0, 0));
    board->SetFont(japaneseFontName()); // colours and weight survive a font change
    EXPECT_TRUE(board->valueLabel(47).font().bold());
    // QFontInfo gives the family really used for drawing, while font().family() would only repeat
    // the name asked for. The test therefore needs this font installed.
    EXPECT_EQ(QFontInfo(board->valueLabel(47).font()).family(), QStringLiteral("Noto Sans CJK JP"));
    EXPECT_DOUBLE_EQ(board->valueLabel(47).font().pointSizeF(), 12.5);
}

// The last argument of InitMachine decides whether the rows of values 20 and 22 are seen, and a
// later call can bring them back. The second text goes to title 0 even though that title stays
// hidden.
TEST_F(TotalBoard, SensorRowsFollowInHaveSencerAndStayInsideTheFace)
{
    board->InitMachine(QString(), QString(), QString(), false);
    for (int i : {20, 22}) {
        EXPECT_TRUE(board->valueLabel(i).isHidden());
        EXPECT_TRUE(board->nameLabel(i).isHidden());
    }
    board->InitMachine(QString(), QStringLiteral("T1"), QStringLiteral("T2"), true);
    EXPECT_FALSE(board->valueLabel(20).isHidden());
    EXPECT_FALSE(board->nameLabel(22).isHidden());
    EXPECT_EQ(board->titleLabel(0).caption(), QStringLiteral("T1"));
    EXPECT_TRUE(board->titleLabel(0).isHidden()); // the titles are never seen

    // At this width the scale is 120 / 799 = 0.15, which would put a sensor name with its left
    // edge at 20 on x 3. The expected limit of 10 keeps it off the edge.
    board->resize(120, 452); // so narrow that the right-anchored sensor values would start left of the face
    for (int i : {20, 22}) {
        EXPECT_GE(board->valueLabel(i).x(), 10);
        EXPECT_GE(board->nameLabel(i).x(), 10);
    }
}

// One unit text and the caption value 0 should get with it when the reading is 12.5.
struct UnitCase {
    const char* name;
    const char* unit;
    const char* shown;
};

// GoogleTest finds this overload through the argument's type, so it has to stand in the namespace
// of UnitCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const UnitCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnitPadding : public ::testing::TestWithParam<UnitCase> {};

// Blanks go in front of a short unit, so units end in the same column: "V" gets two, "kW" one and
// an empty unit three. A longer unit is neither cut nor set apart from the value.
TEST_P(UnitPadding, UnitIsPaddedToThreeCharactersAfterTheValue)
{
    test::TempProgramFolder folder;
    QWidget host;
    TotalObj* board = new TotalObj(&host);
    LangTextArray texts = numberedTexts();
    // Unit texts start at 360, so this is the unit of value 0. It is read as UTF-8 because the
    // sign in "W/m²" takes two bytes.
    texts[360] = QString::fromUtf8(GetParam().unit);
    board->InitLanguage(texts);
    board->InData(values(QStringLiteral("12.5")), flags(), true);
    EXPECT_EQ(board->valueLabel(0).caption(), QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(ChainBoard, UnitPadding,
                         ::testing::Values(UnitCase{"one_letter", "V", "12.5  V"}, UnitCase{"two_letters", "kW", "12.5 kW"},
                                           UnitCase{"three_letters", "kWh", "12.5kWh"}, UnitCase{"empty", "", "12.5   "},
                                           UnitCase{"longer", "W/m²", "12.5W/m²"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TotalBoard, MessageFrameListsRaisedAlarmsAndHidesWithoutThem)
{
    board->InData(values(), flags({3, 40}), true);
    EXPECT_TRUE(board->messageFrame().isVisible());
    EXPECT_EQ(board->messageFrame().lines(), (QStringList{QStringLiteral("Alarm 3"), QStringLiteral("Alarm 40")}));
    // Centred sideways: (799 - 641) / 2 = 79.
    EXPECT_EQ(board->messageFrame().geometry(), QRect(79, 4, 641, 89)); // centred across the design face's sky

    board->InData(values(), flags(), true);
    EXPECT_FALSE(board->messageFrame().isVisible());
    // Hiding does not clear the list, so lines() alone does not tell whether alarms are raised
    // now.
    EXPECT_EQ(board->messageFrame().lines().size(), 2);
}

// The frame at the face's sizes: whole on the face, in the sky above the clock box and the value boxes
// (the clock box begins 96 and the value boxes 280 design pixels down), its list inside it; on a larger
// face it keeps its size.
TEST_F(SingleBoard, MessageFrameFollowsTheFaceAndHidesNoValue)
{
    board->InData(values(), flags({0, 33}), true);
    MessageFrame& frame = board->messageFrame();
    for (const QSize size : {QSize(560, 330), QSize(799, 452), QSize(1200, 700), QSize(300, 200)}) {
        board->resize(size);
        const double sy = size.height() / 452.0;
        const QRect r = frame.geometry();
        EXPECT_TRUE(board->rect().contains(r)) << size.width();
        // QRect::bottom() is the last row inside the frame. At 452 high the frame covers rows 4 to
        // 92 and ends above the clock box at 96.
        EXPECT_LT(r.bottom(), 96 * sy) << size.width();
        EXPECT_LE(r.width(), 641);
        EXPECT_TRUE(QRect(QPoint(0, 0), r.size()).contains(frame.list().geometry())) << size.width();
        EXPECT_NEAR(r.center().x(), size.width() / 2.0, 1) << size.width();
    }
    board->resize(1200, 700);
    EXPECT_EQ(frame.size(), QSize(641, 89));
    board->resize(560, 330);
    // On a smaller face the frame shrinks with each axis: 641 * 560 / 799 gives 449 and 89 * 330 /
    // 452 gives 65. The left edge is (560 - 449) / 2 = 55.5, rounded to 56.
    EXPECT_EQ(frame.geometry(), QRect(56, 3, 449, 65));
}

// The pointer goes from (20, 5) to (50, 105) inside the frame, so the frame moves by (30, 100)
// from (79, 4) to (109, 104). After that a resize must not centre it again. One pixel is allowed
// for rounding on the way to 1200 by 700 and back.
TEST_F(SingleBoard, MessageFrameKeepsThePlaceItWasDraggedTo)
{
    board->InData(values(), flags({0}), true);
    MessageFrame& frame = board->messageFrame();
    test::mousePress(frame, QPointF(20, 5));
    test::mouseMove(frame, QPointF(50, 105));
    ASSERT_EQ(frame.pos(), QPoint(109, 104));
    board->resize(1200, 700);
    board->resize(799, 452);
    EXPECT_NEAR(frame.x(), 109, 1);
    EXPECT_NEAR(frame.y(), 104, 1);
}

TEST_F(SingleBoard, MessageFrameListsTheDeviceAlarms)
{
    board->InData(values(), flags({0, 33}), true);
    EXPECT_EQ(board->messageFrame().lines(), (QStringList{QStringLiteral("Alarm 0"), QStringLiteral("Alarm 33")}));
    EXPECT_EQ(board->messageFrame().list().height(), 67);
    board->InData(values(), flags(), true);
    EXPECT_FALSE(board->messageFrame().isVisible());
}

// Moves by the pointer's way, (30, 20), from its starting place at (79, 4).
TEST_F(TotalBoard, MessageFrameIsDraggedWithTheLeftButton)
{
    board->InData(values(), flags({1}), true);
    MessageFrame& frame = board->messageFrame();
    test::mousePress(frame, QPointF(20, 5));
    test::mouseMove(frame, QPointF(50, 25));
    EXPECT_EQ(frame.pos(), QPoint(109, 24));
}

TEST(ChainBoardFailures, InDataFailsWithoutTextsOrWithShortArrays)
{
    test::TempProgramFolder folder;
    QWidget host;
    TotalObj* total = new TotalObj(&host);
    // The error is caught by hand because its number is checked, which EXPECT_THROW cannot do.
    // FAIL() returns from the test and throws nothing, so the catch cannot swallow it.
    try {
        total->InData(values(), flags(), true); // no InitLanguage yet: no unit texts
        FAIL();
    } catch (const LvError& e) {
        EXPECT_EQ(e.number(), SubscriptOutOfRange);
    }
    total->InitLanguage(numberedTexts());
    try {
        // With 49 entries the last index is 48. Value 48 is still written, and reading 49 ends the
        // call.
        total->InData(QStringList(49, QStringLiteral("7")), flags({2}), true);
        FAIL();
    } catch (const LvError& e) {
        EXPECT_EQ(e.number(), SubscriptOutOfRange);
    }
    EXPECT_EQ(total->valueLabel(48).caption(), QStringLiteral("7u48")); // the steps before the failure stay
    EXPECT_FALSE(total->messageFrame().isVisible());
}

TEST_F(TotalBoard, ClockShowsTheCurrentTimeOnInitMachine)
{
    const ManualClock clock(DateTime(2024, 3, 5, 8, 7, 9));
    Clock::setInstance(&clock);
    board->InitMachine(QString(), QString(), QString(), true);
    // The clock is a local object known to Clock by its address. It is taken out before the
    // checks, so no later code can reach it once the test has ended.
    Clock::setInstance(nullptr);
    EXPECT_EQ(board->titleLabel(2).caption(), clockText(QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9))));
    EXPECT_TRUE(board->titleLabel(2).caption().contains(QStringLiteral("07:09")));
}

// A name too long for its side is broken at blanks, and its left edge then stands 25 pixels right
// of the name of value 1. Extra lines grow upwards, so the last line stays beside the value. The
// short name 49 is left alone.
TEST_F(TotalBoard, LongPlantNamesWrapRightOfTheGapAndKeepTheirLastLineInPlace)
{
    LangTextArray texts = numberedTexts();
    texts[47] = QStringLiteral("Accumulated energy production of the whole plant since start");
    texts[49] = QStringLiteral("CO2");
    board->InitLanguage(texts);
    board->resize(799, 452);

    const AutoSizeLabel& name = board->nameLabel(47);
    const AutoSizeLabel& acName = board->nameLabel(1);
    EXPECT_EQ(name.caption(), QStringLiteral("Accumulated energy\r\nproduction of the whole\r\nplant since start"));
    EXPECT_EQ(name.x(), rightEdge(acName) + 25);
    const double lineHeight = board->nameLabel(46).height(); // an unwrapped name of the same font
    // The bottom edge less half a line is the centre of the last line, expected at 320, where a
    // one-line name would have its centre.
    EXPECT_NEAR(name.y() + name.height() - lineHeight / 2, 320, 2); // the last line where the one line stood
    EXPECT_EQ(board->nameLabel(49).caption(), QStringLiteral("CO2"));

    // Wider: the one-line name is restored first and wrapped again only if it still reaches the gap.
    board->resize(3000, 452);
    EXPECT_EQ(name.caption(), texts[47]);
    board->resize(799, 452);
    EXPECT_TRUE(name.caption().contains(QStringLiteral("\r\n")));
}

// One call of SplitLine with its expected result. The field lines holds the number of breaks, so a
// text of three lines has 2.
struct SplitCase {
    const char* name;
    const char* text;
    int maxChar;
    const char* result;
    int lines;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplitLineRules : public ::testing::TestWithParam<SplitCase> {};

// A word joins the current line if both and the blank between them fit into maxChar. With 10,
// "aaaaa bbbbbb" would need 12 and is broken, while the ten letters of the last word just fit. A
// word longer than maxChar gets a line of its own.
TEST_P(SplitLineRules, WrapsAtBlanksWithoutCuttingWords)
{
    test::TempProgramFolder folder;
    TotalObj board;
    // Starts at a value no case expects, so a call that leaves the count unset is noticed even
    // where 0 is right.
    Integer breaks = -1;
    EXPECT_EQ(board.SplitLine(QString::fromLatin1(GetParam().text), Integer(GetParam().maxChar), breaks),
              QString::fromLatin1(GetParam().result));
    EXPECT_EQ(breaks, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    TotalObj, SplitLineRules,
    ::testing::Values(SplitCase{"three_words_narrow", "aaaaa bbbbbb cccccccccc", 10, "aaaaa\r\nbbbbbb\r\ncccccccccc", 2},
                      SplitCase{"three_words_wide", "aaaaa bbbbbb cccccccccc", 26, "aaaaa bbbbbb cccccccccc", 0},
                      SplitCase{"no_blank", "Gesamtenergieerzeugung", 5, "Gesamtenergieerzeugung", 0},
                      SplitCase{"long_word_stands_alone", "ab cdefghijkl mn", 5, "ab\r\ncdefghijkl\r\nmn", 2},
                      SplitCase{"two_blanks_give_an_empty_word", "ab  cd", 3, "ab \r\ncd", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Callers have to keep empty names away from SplitLine or catch the error.
TEST(SplitLine, EmptyTextHasNoFirstWord)
{
    test::TempProgramFolder folder;
    TotalObj board;
    Integer breaks = 0;
    EXPECT_THROW(board.SplitLine(QString(), 10, breaks), LvError);
}

TEST_F(SingleBoard, LanguageChangeTextsNames0To40AndPutsThemBackOnTheirAnchors)
{
    layOut(*board, 799, 452);
    EXPECT_EQ(board->nameLabel(40).caption(), QStringLiteral("Name 40"));
    EXPECT_TRUE(board->nameLabel(41).caption().isEmpty()); // 41..49 keep their design captions

    // A longer name after a switch grows to the left from its anchor, as it would at a fresh start: run to
    // the right, it would leave the board's card ("CO2-Einsparun").
    LangTextArray longer = numberedTexts();
    // Only text 1 differs, so a change in the label's left edge comes from its longer caption.
    longer[1] = QStringLiteral("A much longer name of the AC voltage");
    const int leftBefore = board->nameLabel(1).x();
    board->InitLanguage(longer);
    EXPECT_EQ(board->nameLabel(1).caption(), longer[1]);
    EXPECT_LT(board->nameLabel(1).x(), leftBefore);
    EXPECT_NEAR(rightEdge(board->nameLabel(1)), 561, 1);
    // So does a new face.
    board->SetFont(japaneseFontName());
    EXPECT_NEAR(rightEdge(board->nameLabel(1)), 561, 1);
}

// Unlike TotalObj with its long plant names, this board does not wrap: the caption stays whole and
// the label only reaches further left.
TEST_F(SingleBoard, LongEnergyNameGrowsLeftFromItsAnchor)
{
    LangTextArray texts = numberedTexts();
    texts[17] = QStringLiteral("Energy produced by this inverter since it was installed");
    board->InitLanguage(texts);
    layOut(*board, 799, 452);
    EXPECT_EQ(board->nameLabel(17).caption(), texts[17]);
    EXPECT_NEAR(rightEdge(board->nameLabel(17)), 777, 1);
}

// Width 0 makes the smaller scale 0 and with it the font size. The error stays inside the resize
// step and comes before any label is moved, so place and font are still those of 799 by 452.
TEST(ChainBoardResize, ANewSingleOfNoSizeEndsItsResizeStepAndKeepsItsLabels)
{
    test::TempProgramFolder folder;
    QWidget host;
    host.resize(1000, 600);
    NewSingle* board = new NewSingle(&host);
    host.show();
    board->resize(799, 452);
    const QRect before = board->valueLabel(0).geometry();
    board->resize(0, 452); // font size 0 fails: the step ends there
    EXPECT_EQ(board->valueLabel(0).geometry(), before);
    EXPECT_DOUBLE_EQ(board->valueLabel(0).font().pointSizeF(), 12.5);
}
