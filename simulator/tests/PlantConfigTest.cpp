/*
 * Checks how a plant description becomes a configuration: PlantConfig::words splits the text into
 * words, and PlantConfig::parse reads them in order into ports, each with its devices and their
 * behaviour. The order matters, since a device belongs to the last port named before it and an
 * option to the last device. On a mistake parse returns false and puts a message into the error
 * string, which quotes the offending word where there is one.
 */
#include "simulator/PlantConfig.h"

#include <gtest/gtest.h>

using namespace lv::sim;

// A comment runs from the # to the end of its line, with or without a space after it. Line breaks
// otherwise only separate words, so the two statements come out as one flat list.
TEST(PlantConfig, WordsFromTextDropComments)
{
    EXPECT_EQ(PlantConfig::words(QStringLiteral("serial 1   # the main line\n  inverter 1 kw=10\n\n#tcp 5020\n")),
              QStringList({QStringLiteral("serial"), QStringLiteral("1"), QStringLiteral("inverter"), QStringLiteral("1"), QStringLiteral("kw=10")}));
}

TEST(PlantConfig, PortsDevicesAndOptions)
{
    PlantConfig config;
    QString error;
    ASSERT_TRUE(PlantConfig::parse(PlantConfig::words(QStringLiteral(
                                       "serial 1 inverter 1 kw=10 energy=500 flags=0,15,33,63 sensor 2 slow=300\n"
                                       "tcp 127.0.0.1:5020 hybrid 4 ups=34 ups-status=5,15 ups-alarm=0 silent\n"
                                       "serial /tmp/line ascii 123 noise garble answer-as=9 model=W58A slow=1500-2700")),
                                   config, error))
        << qPrintable(error);
    // Stops here if the count is wrong, because the references below index into the list.
    ASSERT_EQ(config.ports.size(), 3u);
    const PortSpec& first = config.ports[0];
    EXPECT_EQ(first.kind, PortSpec::Serial);
    EXPECT_EQ(first.where, QStringLiteral("1"));
    ASSERT_EQ(first.devices.size(), 2u);
    EXPECT_EQ(first.devices[0].kind, DeviceKind::Inverter);
    EXPECT_EQ(first.devices[0].ratedKw, 10.0);
    EXPECT_EQ(first.devices[0].energyKwh, 500.0);
    EXPECT_EQ(first.devices[0].behaviour.alarmBits, (1u << 0) | (1u << 15));
    // Error bits are counted from flag 32: 33 becomes bit 1 and 63 becomes bit 31.
    EXPECT_EQ(first.devices[0].behaviour.errorBits, (1u << 1) | (1u << 31));
    EXPECT_EQ(first.devices[1].kind, DeviceKind::Sensor);
    EXPECT_EQ(first.devices[1].behaviour.slowMs, 300);

    const DeviceSpec& hybrid = config.ports[1].devices.at(0);
    EXPECT_EQ(config.ports[1].kind, PortSpec::Tcp);
    EXPECT_EQ(hybrid.upsAddress, 34);
    EXPECT_EQ(hybrid.behaviour.upsStatusBits, (1u << 5) | (1u << 15));
    EXPECT_EQ(hybrid.behaviour.upsAlarmBits, 1u);
    EXPECT_TRUE(hybrid.behaviour.silent);

    const DeviceSpec& ascii = config.ports[2].devices.at(0);
    EXPECT_EQ(ascii.kind, DeviceKind::Ascii);
    EXPECT_EQ(ascii.address, 123);
    EXPECT_TRUE(ascii.behaviour.noise);
    EXPECT_TRUE(ascii.behaviour.garble);
    EXPECT_EQ(ascii.behaviour.answerAs, 9);
    EXPECT_EQ(ascii.model, QStringLiteral("W58A"));
    // A range fills both limits: slow=1500-2700 gives 1500 as the lower and 2700 as the upper
    // delay in milliseconds.
    EXPECT_EQ(ascii.behaviour.slowMs, 1500);
    EXPECT_EQ(ascii.behaviour.slowMaxMs, 2700);
}

// Several cases sit just outside a limit: 0 and 248 around the Modbus device addresses 1 to 247,
// and flag 64 after the last flag, 63. A slow range must not run backwards, and an option with
// nothing after its = is a bad value.
TEST(PlantConfig, MistakesAreNamed)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "no port configured"},
        {"inverter 1", "device \"inverter 1\" comes before any serial or tcp port"},
        {"serial", "\"serial\" needs a place"},
        {"serial 1 inverter", "\"inverter\" needs an address"},
        {"serial 1 inverter 0", "\"inverter\" needs an address"},
        {"serial 1 inverter 248", "\"inverter\" needs an address"},
        {"serial 1 kw=5", "unknown word \"kw=5\""},
        {"serial 1 inverter 1 loud", "unknown word \"loud\""},
        {"serial 1 inverter 1 flags=64", "bad value in \"flags=64\""},
        {"serial 1 inverter 1 slow=-1", "bad value in \"slow=-1\""},
        {"serial 1 inverter 1 slow=2700-1500", "bad value in \"slow=2700-1500\""},
        {"serial 1 inverter 1 ups-alarm=", "bad value in \"ups-alarm=\""},
    };
    for (const Case& c : cases) {
        // Each case gets a new config and error, so nothing from an earlier failure can satisfy
        // it.
        PlantConfig config;
        QString error;
        EXPECT_FALSE(PlantConfig::parse(PlantConfig::words(QString::fromLatin1(c.text)), config, error)) << c.text;
        EXPECT_EQ(error, QString::fromLatin1(c.message)) << c.text;
    }
}
