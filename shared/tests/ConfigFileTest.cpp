// Config.qcf through its one description: what reading reports and keeps of a bad file, writing back what
// it read, and the scripts' build tool.
#include "shared/ConfigFile.h"
#include "tests/support/TempProgramFolder.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

using lv::ConfigRead;

QString text(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"); }

const QStringList example = {
    "500", "5", "2",
    "00000&1&F&1&1&0,RS232&VR1020&Machine&3.36&0.638&-1",
    "00001&2&T&3&5&0,RJ45,1,RS232&Hybrid&Roof&3,36&0,638&33",
    "2", "1&9600,n,8,1", "2&9600,n,8,1", "1", "1155&22352", "1", "1000&127.0.0.1"};

TEST(ConfigFile, ReadsEveryFieldAndWritesTheSameFileBack)
{
    const ConfigRead read = lv::readConfigText(text(example));
    ASSERT_FALSE(read.failure) << read.failure->what();
    const lv::ConfigFile& f = read.file;
    EXPECT_EQ(f.Interval, 500);
    EXPECT_EQ(f.TimeSpend, 5);
    ASSERT_EQ(f.Devices.size(), 2u);
    const lv::DeviceLine& d = f.Devices[1];
    EXPECT_EQ(d.TableName, "00001");
    EXPECT_EQ(d.Number, 2);
    EXPECT_EQ(d.HaveSensor, "T");
    EXPECT_EQ(d.TemperatureNum, 3);
    EXPECT_EQ(d.IlluminationNum, 5);
    EXPECT_EQ(d.Links, "0,RJ45,1,RS232");
    EXPECT_EQ(d.Model, "Hybrid");
    EXPECT_EQ(d.HumanName, "Roof");
    EXPECT_DOUBLE_EQ(d.MoneyRate, 3.36); // decimal comma
    EXPECT_DOUBLE_EQ(d.CO2Rate, 0.638);
    EXPECT_EQ(d.UPSNum, 33);
    ASSERT_EQ(f.SerialLinks.size(), 2u);
    EXPECT_EQ(f.SerialLinks[1].Port, 2);
    EXPECT_EQ(f.SerialLinks[1].Settings, "9600,n,8,1");
    ASSERT_EQ(f.UsbLinks.size(), 1u);
    EXPECT_EQ(f.UsbLinks[0].VendorId, 1155);
    EXPECT_EQ(f.UsbLinks[0].ProductId, 22352);
    ASSERT_EQ(f.TcpLinks.size(), 1u);
    EXPECT_EQ(f.TcpLinks[0].Host, "127.0.0.1");

    // Written with the point, and with the empty line that ends a file the settings editor writes.
    QStringList written = example;
    written[4].replace(QStringLiteral("3,36&0,638"), QStringLiteral("3.36&0.638"));
    written << QString();
    EXPECT_EQ(lv::configText(f), text(written));
    // The lines as read, and the text after the last one, give the text back.
    EXPECT_EQ(lv::configText(read.lines), text(example));
    // Saved by a Linux editor with LF line ends: read the same, and given back with CR LF.
    const ConfigRead lf = lv::readConfigText(example.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    EXPECT_TRUE(lf.problems.empty());
    EXPECT_EQ(lv::configText(lf.lines), text(example));

    lv::test::TempProgramFolder folder;
    ASSERT_TRUE(lv::SaveConfigFile(f));
    EXPECT_EQ(QString::fromUtf8(folder.read(QStringLiteral("Config.qcf"))), text(written));
    EXPECT_EQ(lv::configText(lv::ReadConfigFileText().file), text(written));
}

// The example with one line replaced.
QString exampleWith(int line, const QString& replacement)
{
    QStringList lines = example;
    lines[line] = replacement;
    return text(lines);
}

// Every line that cannot be read is reported with its field; reading goes on where the lines behind it can
// still be placed, and stops at a count that cannot be read or that the file cannot hold.
TEST(ConfigFile, ReportsEveryLineItCannotReadAndGoesOnWhereItCan)
{
    struct Case {
        const char* name;
        QString text;
        QStringList problems; // "line:field", lines from 0
        bool stopped;
        size_t devicesRead;   // devices read whole
        size_t tcpRead;
    };
    QStringList twoBad = example;
    twoBad[3] = "00000&1&F";
    twoBad[11] = "99999&127.0.0.1";
    const Case cases[] = {
        {"empty file", "", {"0:interval", "1:save period", "2:device count"}, true, 0, 0},
        {"missing file", "N", {"0:interval", "1:save period", "2:device count"}, true, 0, 0},
        {"one line", "500\r\n", {"1:save period", "2:device count"}, true, 0, 0},
        {"binary junk", QString::fromLatin1("\x01\xff\xfe\x00junk\r\n\x7f\r\n\x02", 14), {"0:interval", "1:save period", "2:device count"}, true, 0, 0},
        {"interval 1e20", exampleWith(0, "1e20"), {"0:interval"}, false, 2, 1},
        {"save period beyond 16 bits", exampleWith(1, "99999"), {"1:save period"}, false, 2, 1},
        {"a device count the file cannot hold", "500\r\n5\r\n32767\r\n", {"2:device count"}, true, 0, 0},
        {"a negative device count", exampleWith(2, "-1"), {"2:device count"}, true, 0, 0},
        {"device line with ten fields", exampleWith(4, "00001&2&T&3&5&0,RJ45,1,RS232&Hybrid&Roof&3.36&0.638"), {"4:"}, false, 1, 1},
        {"device number beyond 16 bits", exampleWith(3, "00000&70000&F&1&1&0,RS232&VR1020&Machine&3.36&0.638&-1"), {"3:number"}, false, 1, 1},
        {"UPS address beyond 16 bits", exampleWith(4, "00001&2&T&3&5&0,RJ45&Hybrid&Roof&3.36&0.638&40000"), {"4:ups"}, false, 1, 1},
        {"USB line without its product", exampleWith(9, "1155"), {"9:"}, false, 2, 1},
        {"TCP port 70000", exampleWith(11, "70000&127.0.0.1"), {"11:TCP port"}, false, 2, 0},
        {"TCP port 0", exampleWith(11, "0&127.0.0.1"), {"11:TCP port"}, false, 2, 0},
        {"serial count that is no number", exampleWith(5, "two"), {"5:serial link count"}, true, 2, 0},
        {"two bad lines", text(twoBad), {"3:", "11:TCP port"}, false, 1, 0},
    };
    for (const Case& c : cases) {
        const ConfigRead read = lv::readConfigText(c.text);
        QStringList problems;
        for (const lv::ConfigProblem& p : read.problems) {
            problems << QStringLiteral("%1:%2").arg(p.line).arg(p.field);
            EXPECT_FALSE(p.reason.isEmpty()) << c.name;
        }
        EXPECT_EQ(problems, c.problems) << c.name;
        EXPECT_EQ(read.stopped, c.stopped) << c.name;
        EXPECT_EQ(read.file.Devices.size() - read.unreadDevices.size(), c.devicesRead) << c.name;
        EXPECT_EQ(read.file.TcpLinks.size() - read.unreadTcp.size(), c.tcpRead) << c.name;
        ASSERT_TRUE(read.failure) << c.name;
        EXPECT_EQ(read.failedLine, read.problems.front().line) << c.name;
        EXPECT_EQ(read.failedField, read.problems.front().field) << c.name;
    }

    // An unread entry keeps its place, so the devices behind it still point at their links.
    const ConfigRead shortLine = lv::readConfigText(exampleWith(3, "00000&1&F"));
    ASSERT_EQ(shortLine.file.Devices.size(), 2u);
    EXPECT_EQ(shortLine.unreadDevices, std::set<int>{0});
    EXPECT_EQ(shortLine.file.Devices[1].HumanName, "Roof");
    EXPECT_EQ(shortLine.file.SerialLinks.size(), 2u);
    // Ports above 16 bits are ports too.
    const ConfigRead highPort = lv::readConfigText(exampleWith(11, "40000&127.0.0.1"));
    EXPECT_TRUE(highPort.problems.empty());
    EXPECT_EQ(highPort.file.TcpLinks[0].Port, 40000);
}

TEST(ConfigFile, TheBuildToolWritesWhatTheReaderReads)
{
    lv::test::TempProgramFolder folder;
    QProcess tool;
    tool.start(QStringLiteral(LV_CONFIG_TOOL),
               {folder.file(QStringLiteral("Config.qcf")), "interval=500", "period=10",
                "device", "table=00000", "number=1", "sensor=T", "temperature=2", "illumination=2", "links=0,RS232,0,RS232",
                "model=VR1020", "name=Roof inverter", "money=0.25", "co2=0.638", "ups=-1",
                "device", "table=00001", "number=7", "links=1,RS232", "model=W58A",
                "serial", "port=1", "serial", "port=2", "settings=19200,n,8,1", "tcp", "port=5020", "host=127.0.0.1"});
    ASSERT_TRUE(tool.waitForFinished(10000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
    const QStringList expected = {
        "500", "10", "2",
        "00000&1&T&2&2&0,RS232,0,RS232&VR1020&Roof inverter&0.25&0.638&-1",
        "00001&7&F&1&1&1,RS232&W58A&Machine&0.1&0.1&33",
        "2", "1&9600,n,8,1", "2&19200,n,8,1", "0", "1", "5020&127.0.0.1", ""};
    EXPECT_EQ(QString::fromUtf8(folder.read(QStringLiteral("Config.qcf"))), text(expected));

    // An unknown field or a value that would split the line is refused with a word why.
    for (const QStringList& bad : {QStringList{"device", "colour=red"}, QStringList{"device", "name=A&B"},
                                   QStringList{"device", "number=70000"}}) {
        tool.start(QStringLiteral(LV_CONFIG_TOOL), QStringList{folder.file(QStringLiteral("Bad.qcf"))} + bad);
        ASSERT_TRUE(tool.waitForFinished(10000));
        EXPECT_EQ(tool.exitCode(), 2) << qPrintable(bad.join(' '));
        EXPECT_FALSE(tool.readAllStandardError().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("Bad.qcf"))));
}

} // namespace
