/*
 * Loads Config.qcf texts into an OptSheetObj and compares what its rows write back with the text
 * expected. A test calls LoadSet, may then edit through a row's controls, AddPanel, removeRow or
 * the two rates, and reads the result from setupLines or GetSetupString. The fixture gives each
 * test its own sheet, and message boxes are answered from a script. The last group of tests feeds
 * in texts that LoadSet must refuse.
 */
#include "settings/sheet/OptSheetObj.h"
#include "settings/row/SetClass.h"
#include "platform/LvError.h"
#include "platform/Messages.h"
#include "shared/ConfigFile.h"
#include "tests/support/TempProgramFolder.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>

using namespace lv;

namespace {

// A file that can't be opened gives an empty string, so callers must check for that before they
// compare.
QString fixture(const char* name)
{
    QFile f(qEnvironmentVariable("LV_TEST_DATA") + QLatin1Char('/') + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The last line gets its CR LF too; a final "" therefore adds an empty line at the end.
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
        // Must come before any row is made, since the word goes only to rows added later.
        sheet.SetOEMVersion(QStringLiteral("Quintar"));
    }
    // The whole Config.qcf the rows write.
    QString written() const { return configText(sheet.setupLines()); }

    // Declared before the sheet, so it is made first and outlives it.
    test::TempProgramFolder folder;
    OptSheetObj sheet;
};

TEST_F(ConfigText, EveryLinkTypeAndModelRoundTripsByteForByte)
{
    const QString file = fixture("config-every-link.qcf");
    ASSERT_FALSE(file.isEmpty());
    // The rates are set before LoadSet because the list compares them later with those it loaded
    // with. Set afterwards, they would count as a change and be written into every line.
    sheet.MoneyRate = 3.36;
    sheet.Co2Rate = 0.638;
    sheet.LoadSet(file);
    EXPECT_EQ(written().toStdString(), file.toStdString());
    EXPECT_FALSE(sheet.HaveChange);
}

// An edit changes what it touches and nothing else: the other lines, the fields the edit leaves, the list
// entries still named and their order stay as read.
TEST_F(ConfigText, EditsChangeOnlyWhatTheyTouch)
{
    // A W58A at 9600 baud (its model's rate is 19200), a TCP port above 32767, rates per device with a
    // decimal comma, and a serial entry that no device names.
    const QStringList file{"500", "10", "3",
                           "00000&1&F&1&1&0,RS232&VR1020&Roof&0,25&0.638&-1",
                           "00001&7&F&1&1&1,RS232&W58A&Garage&0.30&0.5&-1",
                           "00002&4&T&2&3&0,RJ45,3,RS232&Hybrid&Hybrid&0.25&0.638&33",
                           "4", "1&9600,n,8,1", "2&9600,n,8,1", "9&9600,n,8,1", "5&9600,n,8,1",
                           "0", "1", "40000&10.0.0.5", ""};
    struct Edit {
        const char* name;
        std::function<void(OptSheetObj&)> edit;
        // Line numbers count from 0 in `file`: 3 to 5 are the devices, 6 the serial count, 7 to 10
        // the serial entries and 13 the TCP entry. They must be listed in rising order.
        std::vector<std::pair<int, const char*>> lines; // line number and its new text; nullptr: removed
    };
    auto rowAt = [](OptSheetObj& s, int i) { return s.rowsInOrder()[size_t(i)]; };
    const Edit edits[] = {
        {"rename", [&](OptSheetObj& s) { rowAt(s, 1)->Text1().setText(QStringLiteral("Shed")); },
         {{4, "00001&7&F&1&1&1,RS232&W58A&Shed&0.30&0.5&-1"}}},
        // Its old entry goes, the new one (at the model's rate) comes last, and the hybrid's sensor
        // entry moves up one place.
        {"other_port", [&](OptSheetObj& s) { rowAt(s, 1)->Combo3().setCurrentIndex(2); },
         {{4, "00001&7&F&1&1&3,RS232&W58A&Garage&0.30&0.5&-1"},
          {5, "00002&4&T&2&3&0,RJ45,2,RS232&Hybrid&Hybrid&0.25&0.638&33"},
          {8, "9&9600,n,8,1"}, {9, "5&9600,n,8,1"}, {10, "3&19200,n,8,1"}}},
        {"money_rate", [](OptSheetObj& s) { s.MoneyRate = 0.3; },
         {{3, "00000&1&F&1&1&0,RS232&VR1020&Roof&0.3&0.638&-1"},
          {4, "00001&7&F&1&1&1,RS232&W58A&Garage&0.3&0.5&-1"},
          {5, "00002&4&T&2&3&0,RJ45,3,RS232&Hybrid&Hybrid&0.3&0.638&33"}}},
        // The high port stays with the new address.
        {"address", [&](OptSheetObj& s) { rowAt(s, 2)->Text2(0).setText(QStringLiteral("11")); },
         {{13, "40000&11.0.0.5"}}},
        {"remove", [&](OptSheetObj& s) {
             // The answer must be waiting before removeRow asks its question.
             Messages::scriptAnswers({MessageAnswer::Ok});
             s.removeRow(rowAt(s, 1)->FatherMun);
         },
         {{2, "2"}, {4, nullptr}, {5, "00002&4&T&2&3&0,RJ45,2,RS232&Hybrid&Hybrid&0.25&0.638&33"},
          {6, "3"}, {8, nullptr}}},
    };
    for (const Edit& e : edits) {
        // Each edit starts from a newly loaded sheet, so no case sees the changes of another.
        OptSheetObj fresh;
        fresh.SetOEMVersion(QStringLiteral("Quintar"));
        fresh.MoneyRate = 0.25;
        fresh.Co2Rate = 0.638;
        fresh.LoadSet(file.join(QStringLiteral("\r\n")));
        e.edit(fresh);
        QStringList expected = file;
        for (auto it = e.lines.rbegin(); it != e.lines.rend(); ++it) {
            if (it->second)
                expected[it->first] = QString::fromUtf8(it->second);
            else
                expected.removeAt(it->first);
        }
        EXPECT_EQ(configText(fresh.setupLines()).toStdString(), expected.join(QStringLiteral("\r\n")).toStdString()) << e.name;
    }
}

// A device whose link names no list entry still names none once an added row's link makes the list longer.
TEST_F(ConfigText, ALinkThatNamesNoEntryNamesNoneAfterAnAdd)
{
    // The first device refers to serial entry 1, but the list holds only entry 0.
    sheet.LoadSet(crlf({"500", "10", "2", "00000&1&F&1&1&1,RS232&VR1020&Missing&0.25&0.638&-1",
                        "00001&2&F&1&1&0,RS232&VR1020&Present&0.25&0.638&-1", "1", "1&9600,n,8,1", "0", "0"}));
    sheet.AddPanel(3, "00002", "New", "VR1020", "RS232", "2&9600,n,8,1", "F", 1, 1, "RS232", "COM1", 33);
    // The new link becomes entry 1, which the first device would now name by accident. Its
    // reference therefore moves to 2, the first number past the longer list. The new row writes 0
    // for both rates because the sheet's were never set.
    EXPECT_EQ(sheet.GetSetupString(), crlf({"3", "00000&1&F&1&1&2,RS232&VR1020&Missing&0.25&0.638&-1",
                                            "00001&2&F&1&1&0,RS232&VR1020&Present&0.25&0.638&-1",
                                            "00002&3&F&1&1&1,RS232&VR1020&New&0&0&-1", "2", "1&9600,n,8,1",
                                            "2&9600,n,8,1", "0", "0"}));
}

TEST_F(ConfigText, NoDevicesGiveFourZeros)
{
    sheet.LoadSet(crlf({"500", "5", "0", "0", "0", "0"}));
    EXPECT_EQ(sheet.GetSetupString(), crlf({"0", "0", "0", "0"}));
}

TEST_F(ConfigText, NewRowsBuildTheListsInOrderOfFirstUse)
{
    // Shared links are written once, two USB devices share "1&0", a device without sensors writes F, 1, 1
    // and no sensor link, a model other than "Hybrid" writes UPS -1, and rates come from the list.
    sheet.LoadSet(crlf({"500", "5", "0", "0", "0", "0"}));
    // The W58A is given 9600 baud but writes its model's 19200. Its entry thus differs from B's
    // sensor link on the same port, and the serial list gets two entries for port 3.
    sheet.AddPanel(9, "00000", "A", "W58A", "RS232", "3&9600,n,8,1", "F", 4, 4, "RS232", "COM1", 40);
    sheet.AddPanel(8, "00001", "B", "VR1020", "USB", "1&0", "T", 2, 3, "RS232", "3&9600,n,8,1", 33);
    sheet.AddPanel(7, "00002", "C", "VR1020", "USB", "1&0", "F", 1, 1, "RS232", "COM1", 33);
    // Set after the rows were added, yet they appear in all three lines: added rows take their
    // rates when the text is written.
    sheet.MoneyRate = 0.5;
    sheet.Co2Rate = 0.25;
    EXPECT_EQ(sheet.GetSetupString(), crlf({"3",
                                            "00000&9&F&1&1&0,RS232&W58A&A&0.5&0.25&-1",
                                            "00001&8&T&2&3&0,USB,1,RS232&VR1020&B&0.5&0.25&-1",
                                            "00002&7&F&1&1&0,USB&VR1020&C&0.5&0.25&-1",
                                            "2", "3&19200,n,8,1", "3&9600,n,8,1", "1", "1&0", "0"}));
    EXPECT_FALSE(readConfigText(written()).failure.has_value());
}

TEST_F(ConfigText, AnUnknownLinkLoadsAsTheFirstSerialPort)
{
    // One bad link in each device: a reference of 4 into a list of one entry, a sensor type CAN,
    // and a device type RS485.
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
    // Only this device's sensor link is unknown; its own link names entry 0 and keeps port 2.
    EXPECT_EQ(rows[1]->getConnectConfig(), "2&9600,n,8,1");
}

struct BadFile {
    // Becomes part of the test's name, so only letters, digits and underscores will do.
    const char* name;
    QString text;
};

class ConfigRefused : public ConfigText, public ::testing::WithParamInterface<BadFile> {};

TEST_P(ConfigRefused, LoadFails)
{
    EXPECT_THROW(sheet.LoadSet(GetParam().text), LvError);
}

// Each text breaks one rule of the reader. The short device line has 7 of its 11 fields, and 70000
// is above the 16-bit limit of 32767. In "no_tcp_count" the last CR LF is cut off as well, so that
// no empty line stands where the count is missing.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigRefused, ::testing::Values(
    BadFile{"missing_file", QStringLiteral("N")},
    BadFile{"negative_device_count", crlf({"500", "5", "-1", "0", "0", "0"})},
    BadFile{"absurd_device_count", crlf({"500", "5", "30000", "0", "0", "0"})},
    BadFile{"negative_link_count", crlf({"500", "5", "0", "-2", "0", "0"})},
    BadFile{"no_tcp_count", crlf({"500", "5", "0", "0", "0"}).chopped(2)},
    BadFile{"short_device_line", crlf({"500", "5", "1", "00000&1&F&1&1&0,RS232&VR1020", "0", "0", "0"})},
    BadFile{"number_beyond_16_bits", crlf({"500", "5", "1", "00000&70000&F&1&1&0,RS232&VR1020&A&1&1&-1", "1", "1&9600,n,8,1", "0", "0"})}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
