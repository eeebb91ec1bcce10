#include "settings/sheet/OptSheetObj.h"
#include "settings/row/SetClass.h"
#include "platform/LvError.h"
#include "platform/Messages.h"
#include "shared/ConfigFile.h"
#include "tests/support/TempProgramFolder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace lv;

namespace {

QString fixture(const char* name)
{
    QFile f(qEnvironmentVariable("LV_TEST_DATA") + QLatin1Char('/') + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString crlf(std::initializer_list<const char*> lines)
{
    QString text;
    for (const char* l : lines)
        text += QString::fromUtf8(l) + QStringLiteral("\r\n");
    return text;
}

class ConfigText : public ::testing::Test {
protected:
    ConfigText()
    {
        Messages::setMode(Messages::Mode::Scripted);
        sheet.SetOEMVersion(QStringLiteral("Quintar"));
    }
    // The Config.qcf the editor writes after loading `text`: poll interval and save period as read, then
    // the rows with the given rates.
    QString roundTrip(const QString& text, double money, double co2)
    {
        sheet.LoadSet(text);
        sheet.MoneyRate = money;
        sheet.Co2Rate = co2;
        const ConfigRead head = readConfigText(text);
        ConfigFile file = sheet.setupFile();
        file.Interval = head.file.Interval;
        file.TimeSpend = head.file.TimeSpend;
        EXPECT_TRUE(SaveConfigFile(file));
        return QString::fromUtf8(folder.read(QStringLiteral("Config.qcf")));
    }

    test::TempProgramFolder folder;
    OptSheetObj sheet;
};

TEST_F(ConfigText, EveryLinkTypeAndModelRoundTripsByteForByte)
{
    const QString file = fixture("config-every-link.qcf");
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(roundTrip(file, 3.36, 0.638).toStdString(), file.toStdString());
    EXPECT_FALSE(sheet.HaveChange);
}

TEST_F(ConfigText, TheDemoPlantRoundTripsExceptTheSerialRateItsModelFixes)
{
    // The demo's plant: the W58A on COM2 is written at 9600 baud, which the editor derives from the model
    // again (19200); everything else, the adapter's TCP port 5020 included, comes back as it was.
    const QString demo = crlf({"500", "10", "3",
                               "00000&1&T&2&2&0,RS232,0,RS232&VR1020&Roof inverter&0.25&0.638&-1",
                               "00001&7&F&1&1&1,RS232&W58A&Garage inverter&0.25&0.638&-1",
                               "00002&4&F&1&1&0,RJ45&Hybrid&Hybrid with battery&0.25&0.638&33",
                               "2", "1&9600,n,8,1", "2&9600,n,8,1", "0", "1", "5020&127.0.0.1"});
    QString expected = demo;
    expected.replace(QStringLiteral("2&9600,n,8,1"), QStringLiteral("2&19200,n,8,1"));
    EXPECT_EQ(roundTrip(demo, 0.25, 0.638).toStdString(), expected.toStdString());
}

TEST_F(ConfigText, TheMainProgramsReaderReadsWhatTheEditorWrote)
{
    const QString written = roundTrip(fixture("config-every-link.qcf"), 3.36, 0.638);
    const ConfigRead read = readConfigText(written);
    ASSERT_FALSE(read.failure.has_value());
    ASSERT_EQ(read.file.Devices.size(), 7u);
    const DeviceLine& hybrid = read.file.Devices[1];
    EXPECT_EQ(hybrid.Number, 2);
    EXPECT_EQ(hybrid.Links, "0,RJ45,1,RS232");
    EXPECT_EQ(hybrid.UPSNum, 33);
    EXPECT_DOUBLE_EQ(hybrid.MoneyRate, 3.36);
    EXPECT_EQ(read.file.TcpLinks[1].Port, 502);
    EXPECT_EQ(read.file.TcpLinks[1].Host, "10.0.0.6");
    EXPECT_EQ(read.file.SerialLinks[3].Settings, "19200,n,8,1");
    EXPECT_EQ(read.file.UsbLinks.size(), 1u);
}

TEST_F(ConfigText, NoDevicesGiveFourZeros)
{
    sheet.LoadSet(crlf({"500", "5", "0", "0", "0", "0"}));
    EXPECT_EQ(sheet.GetSetupString(), crlf({"0", "0", "0", "0"}));
}

TEST_F(ConfigText, RowsRebuildTheListsInOrderOfFirstUse)
{
    // Unused entries disappear, shared ones are written once, two USB devices share "1&0", a device
    // without sensors writes F, 1, 1 and no sensor link, and rates come from the list.
    sheet.LoadSet(crlf({"500", "5", "3",
                        "00000&9&F&4&4&1,RS232,0,RS232&W58A&A&1&1&40",
                        "00001&8&T&2&3&0,USB,1,RS232&VR1020&B&1&1&-1",
                        "00002&7&F&1&1&0,USB&VR1020&C&1&1&-1",
                        "2", "5&9600,n,8,1", "3&9600,n,8,1", "1", "1&0", "1", "1000&1.2.3.4"}));
    sheet.MoneyRate = 0.5;
    sheet.Co2Rate = 0.25;
    EXPECT_EQ(sheet.GetSetupString(), crlf({"3",
                                            "00000&9&F&1&1&0,RS232&W58A&A&0.5&0.25&-1",
                                            "00001&8&T&2&3&0,USB,1,RS232&VR1020&B&0.5&0.25&-1",
                                            "00002&7&F&1&1&0,USB&VR1020&C&0.5&0.25&-1",
                                            "2", "3&19200,n,8,1", "3&9600,n,8,1", "1", "1&0", "0"}));
}

TEST_F(ConfigText, AnUnknownLinkLoadsAsTheFirstSerialPort)
{
    sheet.LoadSet(crlf({"500", "5", "3",
                        "00000&1&F&1&1&4,RS232&VR1020&Past the list&1&1&-1",
                        "00001&2&T&1&1&0,RS232,0,CAN&VR1020&Unknown sensor link&1&1&-1",
                        "00002&3&F&1&1&0,RS485&VR1020&Unknown type&1&1&-1",
                        "1", "2&9600,n,8,1", "0", "0"}));
    const std::vector<SetClass*> rows = sheet.rowsInOrder();
    ASSERT_EQ(rows.size(), 3u);
    for (SetClass* r : rows) {
        EXPECT_EQ(r->getConnectType(), "RS232") << r->getMachineName().toStdString();
        EXPECT_EQ(r->getSensorConnectConfig(), "1&9600,n,8,1");
    }
    EXPECT_EQ(rows[0]->getConnectConfig(), "1&9600,n,8,1");
    EXPECT_EQ(rows[1]->getConnectConfig(), "2&9600,n,8,1");
}

struct BadFile {
    const char* name;
    QString text;
};

class ConfigRefused : public ConfigText, public ::testing::WithParamInterface<BadFile> {};

TEST_P(ConfigRefused, LoadFails)
{
    EXPECT_THROW(sheet.LoadSet(GetParam().text), LvError);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigRefused, ::testing::Values(
    BadFile{"missing_file", QStringLiteral("N")},
    BadFile{"negative_device_count", crlf({"500", "5", "-1", "0", "0", "0"})},
    BadFile{"absurd_device_count", crlf({"500", "5", "30000", "0", "0", "0"})},
    BadFile{"negative_link_count", crlf({"500", "5", "0", "-2", "0", "0"})},
    BadFile{"no_tcp_count", crlf({"500", "5", "0", "0", "0"}).chopped(2)},
    BadFile{"short_device_line", crlf({"500", "5", "1", "00000&1&F&1&1&0,RS232&VR1020", "0", "0", "0"})},
    BadFile{"number_beyond_16_bits", crlf({"500", "5", "1", "00000&70000&F&1&1&0,RS232&VR1020&A&1&1&-1", "1", "1&9600,n,8,1", "0", "0"})},
    BadFile{"thermometer_beyond_list", crlf({"500", "5", "1", "00000&1&T&300&1&0,RS232,0,RS232&VR1020&A&1&1&-1", "1", "1&9600,n,8,1", "0", "0"})}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
