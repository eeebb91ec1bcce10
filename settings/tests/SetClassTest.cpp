#include "settings/row/Editions.h"
#include "settings/row/RowInput.h"
#include "settings/row/SetClass.h"
#include "platform/LvError.h"
#include "platform/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace lv;

namespace {

struct RowValues {
    Integer number = 5;
    QString table = QStringLiteral("00000");
    QString name = QStringLiteral("Machine");
    QString model = QStringLiteral("VR1020");
    QString link = QStringLiteral("RS232");
    QString linkConfig = QStringLiteral("COM1");
    QString sensor = QStringLiteral("F");
    Integer temperature = 0;
    Integer illumination = 1;
    QString sensorLink = QStringLiteral("RS232");
    QString sensorConfig = QStringLiteral("COM1");
    Integer ups = 33;
};

void init(SetClass& row, const RowValues& v, const QString& edition = QStringLiteral("Quintar"))
{
    row.SetOEMVersion(edition);
    row.InitObj(v.number, v.table, v.name, v.model, v.link, v.linkConfig, v.sensor, v.temperature, v.illumination,
                v.sensorLink, v.sensorConfig, v.ups);
}

// The user picks an entry of a list, as a click on it would.
void choose(QComboBox& box, const QString& text)
{
    const int index = box.findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box.setCurrentIndex(index);
    emit box.activated(index);
}

class RowTest : public ::testing::Test {
protected:
    RowTest() { Messages::setMode(Messages::Mode::Scripted); Messages::clearShown(); }
    ~RowTest() override { Messages::clearShown(); }
    SetClass row;
};

TEST_F(RowTest, NewDeviceRowReadsBackItsValues)
{
    init(row, RowValues{});
    EXPECT_EQ(row.getConnectConfig(), "1&9600,n,8,1");
    EXPECT_EQ(row.getSensorConnectConfig(), "1&9600,n,8,1");
    EXPECT_EQ(row.getMachineNum(), 5);
    EXPECT_FALSE(row.getHaveSensor());
    EXPECT_EQ(row.GetUpsNum(), 33);
    EXPECT_EQ(row.getTableName(), "00000");
    EXPECT_EQ(row.getMachineName(), "Machine");
    EXPECT_EQ(row.getMachineType(), "VR1020");
    EXPECT_EQ(row.getTempatureNum(), 0);
    EXPECT_EQ(row.getIlluminationNum(), 1);
}

struct SelectCase {
    const char* name;
    const char* edition;
    Integer number;
    const char* model;
    Integer ups;
    Integer numberAfter;
    const char* modelAfter;
    Integer upsAfter;
};

class RowSelection : public RowTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(RowSelection, PicksTheEntryTheEditionOffers)
{
    const SelectCase& c = GetParam();
    RowValues v;
    v.number = c.number;
    v.model = QString::fromLatin1(c.model);
    v.ups = c.ups;
    init(row, v, QString::fromLatin1(c.edition));
    EXPECT_EQ(row.getMachineNum(), c.numberAfter);
    EXPECT_EQ(row.getMachineType(), c.modelAfter);
    EXPECT_EQ(row.GetUpsNum(), c.upsAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, RowSelection, ::testing::Values(
    SelectCase{"number_above_quintar_top", "Quintar", 250, "VR1020", 33, 1, "VR1020", 33},
    SelectCase{"number_above_pelda_top", "Pelda", 33, "Miravo 3 TL", 33, 1, "Miravo 3 TL", 33},
    SelectCase{"number_zero_selects_none", "Quintar", 0, "VR1020", 33, 0, "VR1020", 33},
    SelectCase{"top_number_kept", "Quintar", 200, "Hybrid", 64, 200, "Hybrid", 64},
    SelectCase{"ups_minus_one", "Quintar", 3, "Hybrid", -1, 3, "Hybrid", 33},
    SelectCase{"ups_zero", "Quintar", 3, "Hybrid", 0, 3, "Hybrid", 33},
    SelectCase{"hybrid_not_in_brightgard", "Brightgard", 3, "Hybrid", 40, 3, "VR1020", 40},
    SelectCase{"kx_model", "KX-Advance", 32, "GMRT41L7A", 33, 32, "GMRT41L7A", 33}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailCase {
    const char* name;
    const char* edition;
    Integer number;
    Integer ups;
    Integer temperature;
    const char* link;
    const char* linkConfig;
    const char* nameAfter; // the name box after the failure: step 10 done or not
};

class RowRefuses : public RowTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(RowRefuses, InvalidValueStopsAtItsStep)
{
    const FailCase& c = GetParam();
    RowValues v;
    v.name = QStringLiteral("Roof");
    v.number = c.number;
    v.ups = c.ups;
    v.temperature = c.temperature;
    v.link = QString::fromLatin1(c.link);
    v.linkConfig = QString::fromLatin1(c.linkConfig);
    try {
        init(row, v, QString::fromLatin1(c.edition));
        FAIL() << "InitObj accepted the values";
    } catch (const LvError& e) {
        EXPECT_EQ(e.number(), InvalidCall);
    }
    EXPECT_EQ(row.getMachineName(), c.nameAfter);
    EXPECT_EQ(row.getTableName(), "00000");
}

INSTANTIATE_TEST_SUITE_P(Cases, RowRefuses, ::testing::Values(
    FailCase{"negative_number", "Quintar", -1, 33, 0, "RS232", "COM1", ""},
    FailCase{"ups_above_64", "Quintar", 1, 65, 0, "RS232", "COM1", ""},
    FailCase{"thermometer_256", "Quintar", 1, 33, 256, "RS232", "COM1", ""},
    FailCase{"rj45_without_ampersand", "Quintar", 1, 33, 0, "RJ45", "10.0.0.1", "Roof"},
    FailCase{"rj45_three_octets", "Quintar", 1, 33, 0, "RJ45", "1000&10.0.1", "Roof"},
    FailCase{"unknown_edition", "Solaris", 1, 33, 0, "RS232", "COM1", "Roof"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RowTest, UnknownEditionShowsItsMessageWithEmptyLists)
{
    EXPECT_THROW(init(row, RowValues{}, QStringLiteral("Solaris")), LvError);
    ASSERT_EQ(Messages::shown().size(), 1u);
    EXPECT_EQ(Messages::shown()[0].text, "Not find Setting.OEMVersion in Setting Obj");
    EXPECT_EQ(row.Combo1().count(), 0);
    EXPECT_EQ(row.getMachineNum(), 0);
}

struct LinkCase {
    const char* name;
    const char* model;
    const char* link;
    const char* linkConfig;
    const char* sensorLink;
    const char* sensorConfig;
    const char* config;
    const char* sensorConfigAfter;
};

class RowLinks : public RowTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(RowLinks, BuildLinkStrings)
{
    const LinkCase& c = GetParam();
    RowValues v;
    v.model = QString::fromLatin1(c.model);
    v.link = QString::fromLatin1(c.link);
    v.linkConfig = QString::fromLatin1(c.linkConfig);
    v.sensor = QStringLiteral("T");
    v.sensorLink = QString::fromLatin1(c.sensorLink);
    v.sensorConfig = QString::fromLatin1(c.sensorConfig);
    init(row, v, v.model.contains(QLatin1String("JD")) ? QStringLiteral("Tovany") : QStringLiteral("Quintar"));
    EXPECT_EQ(row.getConnectConfig(), c.config);
    EXPECT_EQ(row.getSensorConnectConfig(), c.sensorConfigAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, RowLinks, ::testing::Values(
    LinkCase{"com3_vr1030", "VR1030", "RS232", "3&9600,n,8,1", "RS232", "2&9600,n,8,1", "3&9600,n,8,1", "2&9600,n,8,1"},
    LinkCase{"com1_w58f_19200", "W58F", "RS232", "1&9600,n,8,1", "RS232", "1&9600,n,8,1", "1&19200,n,8,1", "1&9600,n,8,1"},
    LinkCase{"sensor_stays_9600", "W58A", "RS232", "16&19200,n,8,1", "RS232", "4&19200,n,8,1", "16&19200,n,8,1", "4&9600,n,8,1"},
    LinkCase{"port_17_keeps_com1", "VR1020", "RS232", "17&9600,n,8,1", "RS232", "1&9600,n,8,1", "1&9600,n,8,1", "1&9600,n,8,1"},
    LinkCase{"octets_leading_zeros", "Hybrid", "RJ45", "1000&7.0.001.12", "RJ45", "1000& 8.09.x.", "1000&7.0.1.12", "1000&8.9.0.0"},
    LinkCase{"octets_extra_part_ignored", "VR1020", "RJ45", "1000&10.0.0.9.77", "RS232", "COM1", "1000&10.0.0.9", "1&9600,n,8,1"},
    LinkCase{"tcp_port_kept", "VR1020", "RJ45", "502&10.0.0.9", "RJ45", "5020&10.0.0.8", "502&10.0.0.9", "5020&10.0.0.8"},
    LinkCase{"no_tcp_port_gives_1000", "VR1020", "RJ45", "&10.0.0.9", "RS232", "COM1", "1000&10.0.0.9", "1&9600,n,8,1"},
    LinkCase{"usb", "VR1040", "USB", "1&0", "RS232", "COM1", "1&0", "1&9600,n,8,1"},
    LinkCase{"usb_sensor_not_offered", "VR1040", "USB", "", "USB", "1&0", "1&0", "1&9600,n,8,1"},
    LinkCase{"tovany_serial_9600", "3KW JD 3000", "RS232", "2&", "RS232", "1&", "2&9600,n,8,1", "1&9600,n,8,1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RowTest, EmptyOctetBoxesGiveZeros)
{
    RowValues v;
    v.link = QStringLiteral("RJ45");
    v.linkConfig = QStringLiteral("1000&...");
    init(row, v);
    EXPECT_EQ(row.getConnectConfig(), "1000&0.0.0.0");
}

TEST_F(RowTest, SensorsOfAModelWithoutThemAreCleared)
{
    RowValues v;
    v.model = QStringLiteral("W69H215N");
    v.sensor = QStringLiteral("T");
    init(row, v);
    EXPECT_FALSE(row.getHaveSensor());
}

// The names of the shown controls among those whose visibility the reactions decide.
QStringList shown(SetClass& row)
{
    QStringList names;
    QList<QWidget*> controls{&row.Label1(5), &row.Combo3(),    &row.Label1(6), &row.Label1(7),  &row.Label1(8),
                             &row.Label1(10), &row.Label1(11), &row.Combo4(0), &row.Combo4(1), &row.Combo5(),
                             &row.Combo6(),  &row.Combo8(),    &row.Check1()};
    for (int i = 0; i < 8; ++i)
        controls << &row.Text2(i);
    for (QWidget* w : controls)
        if (!w->isHidden())
            names << w->objectName();
    names.sort();
    return names;
}

QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* n : list)
        out << QString::fromLatin1(n);
    out.sort();
    return out;
}

// Steps: "link:X", "sensorlink:X", "model:X", "tick", "untick".
struct VisibilityCase {
    const char* name;
    const char* sensor; // HaveSensor of InitObj
    std::vector<const char*> steps;
    QStringList expected;
};

class RowVisibility : public RowTest, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(RowVisibility, ShowsWhatTheChoicesAllow)
{
    const VisibilityCase& c = GetParam();
    RowValues v;
    v.sensor = QString::fromLatin1(c.sensor);
    init(row, v);
    for (const char* step : c.steps) {
        const QString s = QString::fromLatin1(step);
        const QString arg = s.section(QLatin1Char(':'), 1);
        if (s.startsWith(QLatin1String("link:")))
            choose(row.Combo2(), arg);
        else if (s.startsWith(QLatin1String("sensorlink:")))
            choose(row.Combo5(), arg);
        else if (s.startsWith(QLatin1String("model:")))
            choose(row.Combo1(), arg);
        else
            row.Check1().click();
    }
    EXPECT_EQ(shown(row), c.expected);
}

const QStringList kSensorsClear = names({"Label1(5)", "Combo3", "Check1(0)", "Label1(6)", "Label1(11)"});

INSTANTIATE_TEST_SUITE_P(Cases, RowVisibility, ::testing::Values(
    VisibilityCase{"new_row", "F", {}, kSensorsClear},
    VisibilityCase{"usb_hides_port_and_caption", "F", {"link:USB"}, names({"Check1(0)", "Label1(6)", "Label1(11)"})},
    VisibilityCase{"usb_then_rs232", "F", {"link:USB", "link:RS232"}, kSensorsClear},
    VisibilityCase{"rj45_shows_octets", "F", {"link:RJ45"},
                   names({"Label1(5)", "Text2(0)", "Text2(1)", "Text2(2)", "Text2(3)", "Check1(0)", "Label1(6)", "Label1(11)"})},
    VisibilityCase{"tick_with_serial_sensor", "F", {"tick"},
                   names({"Label1(5)", "Combo3", "Check1(0)", "Label1(6)", "Label1(11)", "Combo4(0)", "Combo4(1)",
                          "Label1(7)", "Combo5", "Label1(8)", "Combo6"})},
    VisibilityCase{"tick_with_rj45_sensor", "T", {"sensorlink:RJ45"},
                   names({"Label1(5)", "Combo3", "Check1(0)", "Label1(6)", "Label1(11)", "Combo4(0)", "Combo4(1)",
                          "Label1(7)", "Combo5", "Label1(8)", "Text2(4)", "Text2(5)", "Text2(6)", "Text2(7)"})},
    VisibilityCase{"untick_keeps_box_and_captions", "T", {"sensorlink:RJ45", "untick"}, kSensorsClear},
    VisibilityCase{"model_without_sensors", "T", {"model:W58A"}, names({"Label1(5)", "Combo3"})},
    VisibilityCase{"back_to_model_with_sensors", "T", {"model:W58A", "model:VR1020"}, kSensorsClear},
    VisibilityCase{"hybrid_shows_ups", "F", {"model:Hybrid"},
                   names({"Label1(5)", "Combo3", "Check1(0)", "Label1(6)", "Label1(11)", "Combo8", "Label1(10)"})},
    VisibilityCase{"hybrid_then_pv_hides_ups", "F", {"model:Hybrid", "model:VR1050"}, kSensorsClear}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RowTest, HybridShowsTheUpsNumberInitObjSelected)
{
    RowValues v;
    v.ups = 41;
    init(row, v);
    EXPECT_TRUE(row.Combo8().isHidden());
    choose(row.Combo1(), QStringLiteral("Hybrid"));
    EXPECT_FALSE(row.Combo8().isHidden());
    EXPECT_EQ(row.Combo8().currentText(), "41");
}

TEST_F(RowTest, ChangeNameOnAnotherNumberOrAnEdit)
{
    init(row, RowValues{});
    QSignalSpy spy(&row, &SetClass::ChangeName);
    choose(row.Combo7(), QStringLiteral("7"));
    EXPECT_EQ(spy.count(), 1);
    choose(row.Combo7(), QStringLiteral("5"));
    EXPECT_EQ(spy.count(), 1);
    row.Text1().setText(QStringLiteral("Roof"));
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(RowTest, InitObjRaisesChangeNameForANewNumberAndName)
{
    QSignalSpy spy(&row, &SetClass::ChangeName);
    init(row, RowValues{});
    EXPECT_EQ(spy.count(), 2); // number 5 against 0, and the name
    init(row, RowValues{});
    EXPECT_EQ(spy.count(), 2); // the same number and name again
}

TEST_F(RowTest, MousePressesOnLabelsAndBackgroundReachTheHostInRowPixels)
{
    init(row, RowValues{});
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    QSignalSpy down(&row, &SetClass::MouseDown);
    QLabel& label = row.Label1(9);
    const QPoint onLabel = label.pos() + QPoint(3, 2);
    QTest::mousePress(row.windowHandle(), Qt::LeftButton, {}, onLabel);
    QTest::mouseRelease(row.windowHandle(), Qt::LeftButton, {}, onLabel);
    QTest::mousePress(row.windowHandle(), Qt::RightButton, Qt::ShiftModifier, QPoint(540, 130));
    QTest::mouseRelease(row.windowHandle(), Qt::RightButton, Qt::ShiftModifier, QPoint(540, 130));
    const QPoint onBox = row.Combo7().geometry().center();
    QTest::mousePress(row.windowHandle(), Qt::LeftButton, {}, onBox);
    QTest::mouseRelease(row.windowHandle(), Qt::LeftButton, {}, onBox);
    ASSERT_EQ(down.count(), 2);
    EXPECT_EQ(down[0][0].value<Integer>(), 1);
    EXPECT_EQ(down[0][2].value<Single>(), label.x() + 3);
    EXPECT_EQ(down[0][3].value<Single>(), label.y() + 2);
    EXPECT_EQ(down[1][0].value<Integer>(), 2);
    EXPECT_EQ(down[1][1].value<Integer>(), 1);
}

TEST_F(RowTest, DeletePictureSitsTopRightShowsPressedAndAsksToBeRemoved)
{
    init(row, RowValues{});
    row.show();
    for (int width : {553, 400, 800}) {
        row.resize(width, 138);
        EXPECT_EQ(row.KillPic().geometry(), QRect(width - 15 - 8, 4, 15, 15)) << width;
    }
    QSignalSpy kill(&row, &SetClass::KillMe);
    QSignalSpy down(&row, &SetClass::MouseDown);
    const QColor normal = row.KillPic().pixel(7, 7);
    QTest::mousePress(&row.KillPic(), Qt::LeftButton, {}, QPoint(7, 7));
    EXPECT_NE(row.KillPic().pixel(7, 7), normal);
    QTest::mouseRelease(&row.KillPic(), Qt::LeftButton, {}, QPoint(7, 7));
    EXPECT_EQ(row.KillPic().pixel(7, 7), normal);
    EXPECT_EQ(kill.count(), 1);
    EXPECT_EQ(down.count(), 0);
}

TEST_F(RowTest, FrameCornersTakeTheBackgroundShade)
{
    row.resize(553, 138);
    row.show();
    // Outer top-left corner: the strip's colour, not the frame's.
    EXPECT_NE(row.pixel(1, 0), QColor(176, 175, 199));
    EXPECT_EQ(row.pixel(2, 1), QColor(196, 195, 199));
    EXPECT_EQ(row.pixel(100, 0), QColor(176, 175, 199));
    EXPECT_EQ(row.pixel(2, 60), QColor(245, 245, 255));
}

TEST(RowInput, DeviceNamesRefuseTheFileSeparators)
{
    for (const char* ok : {"Roof", "", "Süd-Dach 2", "屋顶"})
        EXPECT_TRUE(isAllowedDeviceName(QString::fromUtf8(ok))) << ok;
    for (const char* bad : {"A&B", "A,B", "A\rB", "A\nB", "&"})
        EXPECT_FALSE(isAllowedDeviceName(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(allowedDeviceName(QStringLiteral("a&b,c\r\nd")), "a b c  d");

    SetClass row;
    row.SetOEMVersion(QStringLiteral("Quintar"));
    row.InitObj(1, "00000", "East,West", "VR1020", "RS232", "1&9600,n,8,1", "F", 1, 1, "RS232", "1&9600,n,8,1", 33);
    EXPECT_EQ(row.getMachineName(), "East West");
    row.Text1().setFocus();
    row.Text1().end(false);
    QTest::keyClicks(&row.Text1(), "&x,");
    EXPECT_EQ(row.getMachineName(), "East Westx");
}

TEST(RowInput, OctetsAreNumbersUpTo255)
{
    for (const char* ok : {"", "0", "7", "001", "255"})
        EXPECT_TRUE(isAllowedOctet(QString::fromLatin1(ok))) << ok;
    for (const char* bad : {"256", "1000", "-1", "1.5", " 1", "a"})
        EXPECT_FALSE(isAllowedOctet(QString::fromLatin1(bad))) << bad;
}

// The row's model classes come from the device model table: a model an edition offers that the table
// does not know would get no serial settings on its link.
TEST(ModelClasses, EveryModelAnEditionOffersHasAClassAndSerialSettings)
{
    for (const char* edition : {"Tovany", "Quintar", "Brightgard", "KX-Basic", "KX-Advance", "Pelda"}) {
        const auto table = editionTable(QString::fromLatin1(edition));
        ASSERT_TRUE(table) << edition;
        for (const QString& model : table->models) {
            EXPECT_NE(modelClass(model), ModelClass::Unknown) << qPrintable(model);
            EXPECT_FALSE(serialSettings(model).isEmpty()) << qPrintable(model);
        }
    }
    EXPECT_EQ(modelClass(QStringLiteral("hybrid")), ModelClass::Unknown) << "names match exactly";
}

} // namespace
