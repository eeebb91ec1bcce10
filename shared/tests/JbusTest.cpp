#include "shared/Jbus.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace lv;

static QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray a;
    for (int v : values)
        a.append(char(v));
    return a;
}

TEST(Jbus, KnownCrcValues)
{
    EXPECT_EQ(JbusCrc16(QByteArray("123456789")), 0x4B37);
    struct { QByteArray frame; QByteArray crc; } cases[] = {
        {bytes({0x00, 0x06, 0x17, 0x00, 0x00, 0x03}), bytes({0xCD, 0xAE})},
        {bytes({0x00, 0x06, 0x19, 0x64, 0x00, 0x03}), bytes({0x8E, 0x99})},
        {bytes({0x01, 0x03, 0xC0, 0x00, 0x00, 0x14}), bytes({0x79, 0xC5})},
    };
    for (auto& c : cases) {
        QByteArray frame = c.frame;
        JbusAppendCrc(frame);
        EXPECT_EQ(frame.right(2).toHex(), c.crc.toHex()) << c.frame.toHex().constData();
    }
}

TEST(Jbus, CheckCrc)
{
    EXPECT_TRUE(JbusCheckCrc(bytes({0x00, 0x06, 0x17, 0x00, 0x00, 0x03, 0xCD, 0xAE})));
    EXPECT_FALSE(JbusCheckCrc(bytes({0x00, 0x06, 0x17, 0x00, 0x00, 0x03, 0xAE, 0xCD})));
    EXPECT_FALSE(JbusCheckCrc(bytes({0xFF, 0xFF})));
    EXPECT_FALSE(JbusCheckCrc(QByteArray()));
    QByteArray one = bytes({0x42});
    JbusAppendCrc(one);
    EXPECT_TRUE(JbusCheckCrc(one)); // three bytes: the CRC of the first byte alone
}

TEST(Jbus, TableAgreesWithBitwiseDefinition)
{
    QByteArray data(300, 0);
    for (auto& b : data)
        b = char(QRandomGenerator::global()->bounded(256));
    for (int len : {0, 1, 7, 255, 300}) {
        const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
        EXPECT_EQ(JbusCrc16(p, size_t(len)), JbusCrc16Bitwise(p, size_t(len))) << len;
    }
}
