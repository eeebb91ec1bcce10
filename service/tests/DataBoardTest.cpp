// The data board AUTOLED.txt: the lines of a small plant, the forms that ignore the locale, values that
// cannot be read, which files stop the board, what the write leaves behind, and a folder in its place.
#include "service/DataBoard.h"

#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "tests/support/DeviceTestSupport.h"
#include "device/Machine.h"
#include "tests/support/TempProgramFolder.h"
#include "tests/support/WarningCatcher.h"

#include <QDir>
#include <QLocale>
#include <gtest/gtest.h>
#include <memory>

using namespace lv;
using namespace lv::test;

namespace {

// Month, day, minute and second have one digit, so the expected texts also show the zero padding.
const DateTime kAt(2024, 5, 6, 13, 5, 9);

// An ASCII inverter (W58A) on link 0 with an unconnected sensor link 1, so that alarm flag 16 stays set.
std::unique_ptr<Machine> inverter(int number, double rates = 0.1)
{
    auto m = std::make_unique<Machine>();
    // The last two arguments are the rates. In the first test the counters sum to 12345 + 7 =
    // 12352, which at 0.1 gives the 1235.2 of the Total line.
    m->Init(QStringLiteral("0000%1").arg(number), Integer(number), QStringLiteral("T"), 2, 3, QStringLiteral("0,RS232,1,RS232"),
            QStringLiteral("W58A"), QStringLiteral("Inverter %1").arg(number), rates, rates);
    return m;
}

// One reply on link 0 with DC input 1, AC side and the energy counter, in the device's units.
void feed(Machine& m, double dcVolts, double dcAmps, double dcWatts, double acVolts, double acAmps, double acWatts, long total)
{
    // Gives whole numbers without an exponent, so anything finer than the field's unit is rounded:
    // 2.5 A goes out as 250 and 230 V as 2300.
    auto text = [](double v) { return QString::number(v, 'f', 0); };
    m.PotocalToData(asciiReply(asciiFields(QStringLiteral("00"), {{9, text(dcVolts * 10)},
                                                                  {10, text(dcAmps * 100)},
                                                                  {11, text(dcWatts * 100)},
                                                                  {12, text(acVolts * 10)},
                                                                  {13, text(acAmps * 100)},
                                                                  {14, text(acWatts * 100)},
                                                                  {16, text(double(total))}}),
                                "00", int(m.GetMachineMun())),
                    0, 0, -1);
}

QString events(int setFlag)
{
    // Positions count from 0: events(16) is 16 letters F, one T and 47 more F.
    QString letters(64, QLatin1Char('F'));
    letters[setFlag] = QLatin1Char('T');
    return letters;
}

class DataBoardTest : public ::testing::Test {
protected:
    // The clock member is already built when this body installs it, and the destructor's body
    // takes it out before the member goes.
    DataBoardTest() { Clock::setInstance(&clock); }
    ~DataBoardTest() override
    {
        Clock::setInstance(nullptr);
        // The default locale is process-wide; without this the German one would reach the tests
        // that follow.
        QLocale::setDefault(QLocale::c());
    }

    QByteArray board() const { return folder.read(QStringLiteral("AUTOLED.txt")); }

    TempProgramFolder folder;
    ManualClock clock{kAt};
};

} // namespace

TEST_F(DataBoardTest, LinesOfASmallPlantInEveryLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // "," decimals, "." dates
    auto one = inverter(1);
    feed(*one, 300, 2.5, 750, 230, 3.2, 720, 12345);
    auto two = inverter(12);
    feed(*two, 0, 0, 0, 0, 0, 1.5, 7);
    ASSERT_TRUE(WriteDataBoard({one.get(), two.get()}));
    // The AC power adds up as 720 + 1.5 = 721.50, and the first efficiency is 720 / 750 = 96
    // percent. The second inverter has no DC power to divide by and shows 99. The three zeros
    // after 750 are values that feed does not send.
    EXPECT_EQ(board(),
              "Inverter,1,2024/05/06,13:05:09,300,2.5,750,0,0,0,230,3.2,720,96,12345\r\n"
              "Inverter,12,2024/05/06,13:05:09,0,0,0,0,0,0,0,0,1.5,99,7\r\n"
              "Total,2024/05/06,13:05:09,721.50,12352,1235.2,1235.2,0.0,0.0\r\n"
              "Event,1,2024/05/06,13:05:09," + events(16).toLatin1() + "\r\n"
              "Event,12,2024/05/06,13:05:09," + events(16).toLatin1() + "\r\n"
              "\r\n");
}

TEST_F(DataBoardTest, TotalsSumEveryDeviceConnectedOrNot)
{
    auto a = inverter(1);
    feed(*a, 0, 0, 0, 0, 0, 1.5, 0);
    auto b = inverter(2);
    feed(*b, 0, 0, 0, 0, 0, 2.25, 0);
    b->DisConnect(0); // its values go, it stays on the board
    const QStringList lines = dataBoardText({a.get(), b.get()}, kAt).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Inverter,2,"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Total,2024/05/06,13:05:09,1.50,"))) << lines[2].toStdString();

    // A new reply brings the values back without another Init, so the total becomes 1.5 + 2.25 =
    // 3.75.
    feed(*b, 0, 0, 0, 0, 0, 2.25, 0);
    EXPECT_TRUE(dataBoardText({a.get(), b.get()}, kAt).contains(QStringLiteral("\r\nTotal,2024/05/06,13:05:09,3.75,")));
}

TEST_F(DataBoardTest, AValueThatCannotBeReadIsWrittenAsZero)
{
    Machine neverSetUp; // element 0 of a plant without devices
    auto huge = inverter(2);
    feed(*huge, 0, 0, 0, 0, 0, 3e38, 0); // its efficiency overflows
    const QStringList lines = dataBoardText({&neverSetUp, huge.get()}, kAt).split(QStringLiteral("\r\n"));
    // Each of the five lines ends in CR LF, so the split gives a sixth, empty piece. The further
    // blank line at the end of the file is added by WriteDataBoard.
    ASSERT_EQ(lines.size(), 6) << "two inverter lines, the total, two event lines and the end";
    EXPECT_EQ(lines[0], QStringLiteral("Inverter,0,2024/05/06,13:05:09,0,0,0,0,0,0,0,0,0,0,0"));
    // Counted from 0, sections 12 and 13 are the AC power and the efficiency: the power is still
    // written, and only the efficiency falls back to zero.
    EXPECT_EQ(lines[1].section(QLatin1Char(','), 12, 13), QStringLiteral("3E+38,0"));
    EXPECT_EQ(lines[3], QStringLiteral("Event,0,2024/05/06,13:05:09,") + QString(64, QLatin1Char('F')));
}

TEST_F(DataBoardTest, OnlyFilesBeginningWithUpperCaseAutoledStopTheBoard)
{
    EXPECT_FALSE(dataBoardPresent());
    folder.write(QStringLiteral(".AUTOLED.txt.new"), "left by a write that died"); // hidden
    QDir(folder.path()).mkdir(QStringLiteral("AUTOLED")); // a folder
    folder.write(QStringLiteral("autoled.txt"), "old");
    EXPECT_FALSE(dataBoardPresent());
    folder.write(QStringLiteral("AUTOLED.old"), "kept by the reader");
    EXPECT_TRUE(dataBoardPresent());
}

TEST_F(DataBoardTest, TheBoardIsExactlyAutoledTxtBesideALowerCaseFileAndNoTemporaryFileStays)
{
    // Needs a file system that tells upper from lower case, since both names must exist side by
    // side.
    folder.write(QStringLiteral("autoled.txt"), "old");
    auto one = inverter(1);
    ASSERT_TRUE(WriteDataBoard({one.get()}));
    EXPECT_TRUE(folder.read(QStringLiteral("AUTOLED.txt")).startsWith("Inverter,1,"));
    EXPECT_EQ(folder.read(QStringLiteral("autoled.txt")), "old");
    // Hidden files are listed too, so a leftover such as .AUTOLED.txt.new would make the
    // comparison fail.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("AUTOLED.txt"), QStringLiteral("autoled.txt")}));
}

TEST_F(DataBoardTest, AFolderNamedAutoledTxtIsSaidOnceUntilABoardIsWrittenAgain)
{
    auto one = inverter(1);
    QDir program(folder.path());
    ASSERT_TRUE(program.mkdir(QStringLiteral("AUTOLED.txt")));
    WarningCatcher log;
    // Three failed writes must leave a single line in the log, not one for each tick.
    for (int tick = 0; tick < 3; ++tick)
        EXPECT_FALSE(WriteDataBoard({one.get()}));
    ASSERT_EQ(log.lines().size(), 1) << qPrintable(log.lines().join('\n'));
    EXPECT_TRUE(log.lines()[0].contains(QStringLiteral("is a folder"))) << qPrintable(log.lines()[0]);

    ASSERT_TRUE(program.rmdir(QStringLiteral("AUTOLED.txt")));
    // This success is what lets the warning be given again; the catcher keeps the first line, so
    // the next failure brings the count to 2.
    ASSERT_TRUE(WriteDataBoard({one.get()}));
    ASSERT_TRUE(program.remove(QStringLiteral("AUTOLED.txt")) && program.mkdir(QStringLiteral("AUTOLED.txt")));
    EXPECT_FALSE(WriteDataBoard({one.get()}));
    EXPECT_EQ(log.lines().size(), 2) << "said again after a board was written";
}
