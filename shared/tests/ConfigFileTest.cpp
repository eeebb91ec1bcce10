// Config.qcf through its one description: reading where it stops and what it keeps, writing back what it
// read, and the scripts' build tool.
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

    QStringList written = example;
    written[4].replace(QStringLiteral("3,36&0,638"), QStringLiteral("3.36&0.638")); // written with the point
    EXPECT_EQ(lv::configText(f), text(written));

    lv::test::TempProgramFolder folder;
    ASSERT_TRUE(lv::SaveConfigFile(f));
    EXPECT_EQ(QString::fromUtf8(folder.read(QStringLiteral("Config.qcf"))), text(written));
    EXPECT_EQ(lv::configText(lv::ReadConfigFileText().file), text(written));
}

// Reading stops at the first line or field it cannot read and keeps what it read before.
TEST(ConfigFile, StopsAtTheFirstBadLineAndKeepsWhatCameBefore)
{
    struct Case {
        int line;
        QString replacement;
        int errorNumber;
        int failedLine;
        QString failedField;
        size_t devices;
    };
    const Case cases[] = {
        {4, "00001&2&T&3&5&0,RJ45,1,RS232&Hybrid&Roof&3.36&0.638", 9, 4, "", 1}, // ten fields
        {3, "00000&70000&F&1&1&0,RS232&VR1020&Machine&3.36&0.638&-1", 6, 3, "number", 0},
        {4, "00001&2&T&3&5&0,RJ45&Hybrid&Roof&3.36&0.638&40000", 6, 4, "ups", 1},
        {1, "99999", 6, 1, "save period", 0},
        {9, "1155", 9, 9, "", 2}, // a USB line without its product id
    };
    for (const Case& c : cases) {
        QStringList lines = example;
        lines[c.line] = c.replacement;
        const ConfigRead read = lv::readConfigText(text(lines));
        ASSERT_TRUE(read.failure) << qPrintable(c.replacement);
        EXPECT_EQ(read.failure->number(), c.errorNumber) << qPrintable(c.replacement);
        EXPECT_EQ(read.failedLine, c.failedLine) << qPrintable(c.replacement);
        EXPECT_EQ(read.failedField, c.failedField) << qPrintable(c.replacement);
        EXPECT_EQ(read.file.Devices.size(), c.devices) << qPrintable(c.replacement);
        EXPECT_EQ(read.linesRead, c.failedLine);
    }
    // A file that ends early: the counts read say how long the lists were meant to be.
    const ConfigRead cut = lv::readConfigText(text(example.mid(0, 7)));
    EXPECT_EQ(cut.MachineMax, 2);
    EXPECT_EQ(cut.SerialCount, 2);
    EXPECT_EQ(cut.file.SerialLinks.size(), 1u);
    EXPECT_FALSE(cut.UsbCount);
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
        "2", "1&9600,n,8,1", "2&19200,n,8,1", "0", "1", "5020&127.0.0.1"};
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
