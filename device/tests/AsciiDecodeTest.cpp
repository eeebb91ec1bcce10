// ASCII replies: the check byte, the header forms, the fields and their scaling, the noise reply, the
// status byte and the replies whose fields run short.
#include "tests/support/DeviceTestSupport.h"

#include "device/AsciiDecoding.h"

using namespace lv;
using namespace lv::test;

namespace {

// Feeds ASCII replies, from fixtures or built in place, to a Machine's PotocalToData and checks
// the values, flags and events that come out. The tests pin an order of work: check byte and
// length first, then the fields, then the connect step, then the status byte and last the alarm
// comparison that raises events. A failure at one step leaves the results of the earlier steps
// standing, and several tests rely on that. EventLog gathers the events in order, and its take()
// hands them over and empties the log, so each check sees what came since the last one.
TEST(AsciiDecode, FieldsScaled)
{
    // One model of type 1 without a battery and one of type 2 with it: both must decode the
    // battery fields alike, since the decoder does not ask whether the model has a battery.
    for (const char* model : {"W58A", "W69H215G"}) {
        Machine m;
        initAscii(m, model);
        EventLog log(m);
        m.PotocalToData(fixture("ascii-31-fields.txt"), 0, 0, -1);
        // Flag 16 is up from Init and falls when the last unconnected link answers; with a single
        // link that is the first good reply.
        EXPECT_EQ(log.take(), (QStringList{QStringLiteral("connect 0"), QStringLiteral("alarm 16 off")})) << model;
        EXPECT_FLOAT_EQ(m.GetDC1_input_voltage(), 360.5f);
        EXPECT_FLOAT_EQ(m.GetDC1_input_current(), 12.5f);
        EXPECT_FLOAT_EQ(m.GetInput_power1(), 4.5f);
        EXPECT_FLOAT_EQ(m.GetAC_voltage_phase_R(), 230.1f);
        EXPECT_FLOAT_EQ(m.GetAC_output_current_L1(), 19.6f);
        EXPECT_FLOAT_EQ(m.GetOutput_power(), 2.5f);
        EXPECT_EQ(m.GetTotal_power(), 98765.0);
        EXPECT_EQ(m.GetBattery_charge_TotalPower(), 4321.0);
        EXPECT_FLOAT_EQ(m.GetBattery_Voltage(), 240.5f);
        EXPECT_FLOAT_EQ(m.GetBattery_charge_current(), 1.5f);
        EXPECT_FLOAT_EQ(m.GetBattery_discharge_current(), 0.75f);
        EXPECT_FLOAT_EQ(m.GetBattery_charge_Power(), 360.75f);
        // Illuminances in thousands, halves to even: 2500 -> 2, 3500 -> 4, 800 -> 1.
        EXPECT_EQ(m.GetIllumination(0), 2.0f);
        EXPECT_EQ(m.GetIllumination(1), 4.0f);
        EXPECT_EQ(m.GetIllumination(2), 1.0f);
        // The second temperature is in tenths, the others in thousandths.
        EXPECT_FLOAT_EQ(m.GetTemperature(0), 31.5f);
        EXPECT_FLOAT_EQ(m.GetTemperature(1), 25.5f);
        EXPECT_FLOAT_EQ(m.GetTemperature(2), 28.0f);
        // ASCII replies bring nothing for these getters, so they must keep the 0 they had after
        // Init.
        for (float none : {m.GetAC_voltage_phase_S(), m.GetAC_frequency(), m.GetDC2_input_voltage(), m.GetInput_power2(),
                           m.GetUPS_OutVol()})
            EXPECT_EQ(none, 0.0f);
    }
}

struct CheckCase {
    const char* name;
    int byteFromEnd; // byte changed, counted from the end (1 = check byte); 0 changes the start byte
    bool good;
};

class AsciiCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(AsciiCheck, CoversBytesOneToTheEndByte)
{
    QByteArray reply = fixture("ascii-31-fields.txt");
    // Counting from the end, 2 is the end byte and 1 the check byte. 0 would point one past the
    // last byte, so it is free to stand for the start byte at index 0.
    const int index = GetParam().byteFromEnd == 0 ? 0 : int(reply.size()) - GetParam().byteFromEnd;
    // Flipping one bit of a covered byte changes the XOR of the range, so the check must fail;
    // flipping it in the check byte itself breaks the match just as surely.
    reply[index] = char(reply[index] ^ 0x40);
    Machine m;
    initAscii(m);
    m.PotocalToData(reply, 0, 0, -1);
    // One good reply is enough to connect the link and a bad one never does, so the link state
    // tells whether the check passed.
    EXPECT_EQ(m.GetIsConnect(0), GetParam().good);
}

INSTANTIATE_TEST_SUITE_P(Bytes, AsciiCheck,
    ::testing::Values(CheckCase{"start_byte_not_covered", 0, true}, CheckCase{"end_byte_covered", 2, false},
                      CheckCase{"check_byte", 1, false}, CheckCase{"field_text", 10, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The header must be exactly six bytes long, because the fields follow it directly in the reply
// built below.
struct HeaderCase {
    const char* name;
    QByteArray header; // bytes 1..6
};

class AsciiHeader : public ::testing::TestWithParam<HeaderCase> {};

// Bytes 3..6 of the header carry nothing the decoder reads: devices put their number there, or "31Ra"
// after a number in bytes 1..2 as the request has it, or anything else. Each reply decodes with its status.
TEST_P(AsciiHeader, BytesThreeToSixAreNotRead)
{
    QByteArray reply = bytes({0x02}) + GetParam().header
                       + asciiFields(QStringLiteral("04"), {{14, QStringLiteral("728")}}).join(QLatin1Char(',')).toLatin1()
                       + bytes({0x03});
    // Computed after the end byte 0x03 is appended, so that byte is covered while the start byte
    // at index 0 stays out.
    reply.append(char(XorRange(reply, 1, int(reply.size()) - 1)));
    Machine m;
    initAscii(m);
    m.PotocalToData(reply, 0, 0, -1);
    EXPECT_TRUE(m.GetIsConnect(0));
    // Field 14 is in hundredths: 728 gives 7.28. Status 04 has bit 2 set, which is flag 33; it is
    // applied because none of the headers begins with 3.
    EXPECT_FLOAT_EQ(m.GetOutput_power(), 7.28f);
    EXPECT_TRUE(alarmFlags(m)[33]);
    EXPECT_FALSE(m.ValuesKnownWrong());
}

// The last header holds a zero byte, so its length 6 is given explicitly; without it the array
// would end after three bytes.
INSTANTIATE_TEST_SUITE_P(Forms, AsciiHeader,
    ::testing::Values(HeaderCase{"code_then_own_number", "0001Ra"}, HeaderCase{"number_then_request_code", "0131Ra"},
                      HeaderCase{"another_number", "0099Ra"}, HeaderCase{"any_bytes", QByteArray("00\xff\x00?!", 6)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AsciiDecode, EndByteChangedIsABadReply)
{
    Machine m;
    initAscii(m);
    EventLog log(m);
    // Noise is raised by the sixth bad reply in a row, so six replies give exactly one event and
    // no connect.
    for (int i = 0; i < 6; ++i)
        m.PotocalToData(fixture("ascii-end-byte-changed.txt"), 0, 0, -1);
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("noise 0")});
    EXPECT_EQ(m.GetOutput_power(), 0.0f);
}

TEST(AsciiDecode, RepliesTooShortForTheHeaderAreBad)
{
    Machine m;
    initAscii(m);
    EventLog log(m);
    // Each would pass a bare check-byte test (bytes 1..n-1 XOR to the last byte), but none has room for
    // the two header characters and a check byte.
    for (const QByteArray& reply : {QByteArray(), bytes({0}), bytes({7, 0}), bytes({0x02, '3', '3'})})
        EXPECT_EQ(errorOf([&] { m.PotocalToData(reply, 0, 0, -1); }), 0);
    EXPECT_FALSE(m.GetIsConnect(0));
    EXPECT_TRUE(log.events.isEmpty());
    // The four short replies above already count as bad, so these two bring the run to six and
    // raise noise. This shows that short replies are counted and not silently dropped.
    m.PotocalToData(QByteArray(), 0, 0, -1);
    m.PotocalToData(QByteArray(), 0, 0, -1);
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("noise 0")});
}

TEST(AsciiDecode, NoiseReplyIsGoodAndReportedEveryTime)
{
    Machine m;
    initAscii(m);
    EventLog log(m);
    // Gives the Machine a power of 1.00 and flag 33, so that the checks below can tell a noise
    // reply that changes nothing from one that resets values or status.
    m.PotocalToData(asciiReply(asciiFields(QStringLiteral("04"), {{14, QStringLiteral("100")}})), 0, 0, -1);
    log.take();
    const QByteArray noise = fixture("ascii-noise-31.txt");
    m.PotocalToData(noise, 0, 0, -1);
    m.PotocalToData(noise, 0, 0, -1);
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("noise 0"), QStringLiteral("noise 0")}));
    EXPECT_FLOAT_EQ(m.GetOutput_power(), 1.0f) << "a noise reply carries no values";
    EXPECT_TRUE(alarmFlags(m)[33]) << "nor a status";

    // On a lost link it is still a good reply: it connects and lets flag 16 fall.
    m.DisConnect(0);
    // Drops the events of the disconnect itself, so the next check sees only what the noise reply
    // causes.
    log.take();
    m.PotocalToData(noise, 0, 0, -1);
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("noise 0"), QStringLiteral("connect 0"), QStringLiteral("alarm 16 off")}));
}

TEST(AsciiDecode, FirstHeaderCharacter3SkipsTheStatus)
{
    Machine m;
    initAscii(m);
    // Status 14 would set both flags 15 and 33 under another header. With 3 as the first header
    // character the fields are still decoded, 3605 tenths giving 360.5, but the status is passed
    // over.
    m.PotocalToData(asciiReply(asciiFields(QStringLiteral("14"), {{9, QStringLiteral("3605")}}), "30"), 0, 0, -1);
    EXPECT_FLOAT_EQ(m.GetDC1_input_voltage(), 360.5f);
    const AlarmFlags flags = alarmFlags(m);
    EXPECT_FALSE(flags[15]);
    EXPECT_FALSE(flags[33]);
}

// Fields are stored one by one as they are read and nothing is rolled back, so a reply that runs
// short leaves its early values in place. The error comes before the connect step, so the link
// stays down and no event is raised.
TEST(AsciiDecode, TwentyFieldsSetFieldsUpTo17ThenFail)
{
    Machine m;
    initAscii(m);
    EventLog log(m);
    EXPECT_EQ(errorOf([&] { m.PotocalToData(fixture("ascii-20-fields.txt"), 0, 0, -1); }), SubscriptOutOfRange);
    EXPECT_FLOAT_EQ(m.GetDC1_input_voltage(), 360.5f);
    EXPECT_FLOAT_EQ(m.GetOutput_power(), 2.5f);
    EXPECT_EQ(m.GetBattery_charge_TotalPower(), 4321.0);
    EXPECT_EQ(m.GetBattery_Voltage(), 0.0f) << "field 22 is missing";
    EXPECT_EQ(m.GetTemperature(0), 0.0f);
    EXPECT_FALSE(m.GetIsConnect(0)) << "no connect step for that reply";
    EXPECT_TRUE(log.events.isEmpty());
}

TEST(AsciiDecode, IlluminationBeyond16BitsFails)
{
    Machine m;
    initAscii(m);
    // 40000000 in thousands is 40000, above the 32767 that a 16-bit Integer holds, so the
    // conversion raises Overflow. Field decoding comes before the connect step, hence the link
    // stays unconnected.
    EXPECT_EQ(errorOf([&] { m.PotocalToData(asciiReply(asciiFields(QStringLiteral("00"), {{25, QStringLiteral("40000000")}})), 0, 0, -1); }),
              Overflow);
    EXPECT_FALSE(m.GetIsConnect(0));
}

TEST(AsciiDecode, StatusOutsideAByteFailsAfterTheConnectStep)
{
    Machine m;
    initAscii(m);
    EventLog log(m);
    // 1FF is 511 and does not fit a byte. The error comes after the link has connected and flag 16
    // has fallen, but before the comparison that would report that fall.
    EXPECT_EQ(errorOf([&] { m.PotocalToData(asciiReply(asciiFields(QStringLiteral("1FF"))), 0, 0, -1); }), Overflow);
    EXPECT_TRUE(m.GetIsConnect(0));
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("connect 0")}) << "no alarm comparison for that reply";
    EXPECT_EQ(m.GetHealth(), 0) << "flag 16 already fell";
    m.PotocalToData(asciiReply(asciiFields(QStringLiteral("00"))), 0, 0, -1);
    // The fall of flag 16 was left unreported by the failed reply, so the next comparison reports
    // it. No second connect comes, as the link was already up.
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("alarm 16 off")});
}

// Expected result of one status text: bit 2 is the one behind flag 33 and bit 4 the one behind
// flag 15. A non-zero error means the call must raise it, and the two bits are then not looked at.
struct StatusCase {
    const char* name;
    const char* text;
    bool bit2;
    bool bit4;
    int error;
};

class StatusByte : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusByte, HexToBits)
{
    const StatusCase& c = GetParam();
    if (c.error) {
        EXPECT_EQ(errorOf([&] { HexToBits(QString::fromLatin1(c.text)); }), c.error);
        return;
    }
    const auto bits = HexToBits(QString::fromLatin1(c.text));
    EXPECT_EQ(bits[0], c.bit2);
    EXPECT_EQ(bits[1], c.bit4);
}

// The value decides, not the number of digits: 0014 is 20 and passes, 1FF is 511 and overflows.
// Reading stops at the first character that is not hex, so 4x counts as 4, and a text with no hex
// digit at its start counts as 0.
INSTANTIATE_TEST_SUITE_P(Texts, StatusByte,
    ::testing::Values(StatusCase{"both_14", "14", true, true, 0}, StatusCase{"bit2_04", "04", true, false, 0},
                      StatusCase{"bit4_10", "10", false, true, 0}, StatusCase{"empty", "", false, false, 0},
                      StatusCase{"lower_case_ff", "ff", true, true, 0}, StatusCase{"leading_zeros_0014", "0014", true, true, 0},
                      StatusCase{"stops_at_non_hex_4x", "4x", true, false, 0}, StatusCase{"not_hex", "zz", false, false, 0},
                      StatusCase{"three_digits_1FF", "1FF", false, false, Overflow},
                      StatusCase{"four_digits_FFFF", "FFFF", false, false, Overflow}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AsciiDecode, StatusFlagsRaiseTheirEvents)
{
    Machine m;
    initAscii(m);
    EventLog log(m);
    m.PotocalToData(asciiReply(asciiFields(QStringLiteral("04"))), 0, 0, -1);
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("connect 0"), QStringLiteral("alarm 16 off"), QStringLiteral("alarm 33 on")}));
    // Each status replaces the one before: 10 has bit 4 but not bit 2, so flag 15 rises and flag
    // 33 falls. Events come in rising flag order, whichever way the flags move.
    m.PotocalToData(asciiReply(asciiFields(QStringLiteral("10"))), 0, 0, -1);
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("alarm 15 on"), QStringLiteral("alarm 33 off")}));
    EXPECT_EQ(m.GetHealth(), 1);
}

} // namespace
