// The plantsim program from outside: its command line, and its framing checked by libmodbus, a Modbus
// implementation nobody here wrote, over a pseudo-terminal and (through socat) over TCP.
#include "tests/support/TempProgramFolder.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <cerrno>
#include <gtest/gtest.h>
#include <modbus.h>

namespace {

// A running plantsim; stopped with SIGTERM at the end.
class Plantsim {
public:
    // Only launches the program. The ports exist once waitReady() has seen the ready line, so call
    // that before connecting.
    explicit Plantsim(const QStringList& arguments)
    {
        // PLANTSIM_PATH is a string literal set by the build.
        process.setProgram(QStringLiteral(PLANTSIM_PATH));
        process.setArguments(arguments);
        process.start();
    }
    ~Plantsim()
    {
        process.terminate();
        // Waits for the end, so the program is gone before the test's folder, declared earlier, is
        // removed.
        process.waitForFinished(5000);
    }
    // Waits for the "ready" line; the output up to it.
    QString waitReady()
    {
        (void)QTest::qWaitFor([&] {
            // Reading empties the process's buffer and the ready line may arrive in pieces, so the
            // text is collected in `output`.
            output += QString::fromUtf8(process.readAllStandardOutput());
            // A program that ended early also stops the wait. The caller has to look at the
            // returned text to tell the two apart.
            return output.contains(QStringLiteral("plantsim: ready")) || process.state() == QProcess::NotRunning;
        }, 5000);
        return output;
    }
    QProcess process;
    QString output;
};

// Owns the libmodbus context and closes and frees it on every way out, also when an ASSERT leaves
// the function early. A copy would free it a second time. The context is null if libmodbus could
// not create it, hence the test in the destructor.
struct ModbusContext {
    explicit ModbusContext(const QString& device) : ctx(modbus_new_rtu(device.toLocal8Bit().constData(), 9600, 'N', 8, 1)) {}
    ~ModbusContext()
    {
        if (ctx) {
            modbus_close(ctx);
            modbus_free(ctx);
        }
    }
    modbus_t* ctx;
};

// The checks every transport must pass with libmodbus as the client.
void checkPlantWithLibmodbus(const QString& device)
{
    // A failed ASSERT below leaves only this function, not the calling test, which goes on with
    // its own steps.
    ModbusContext m(device);
    ASSERT_NE(m.ctx, nullptr);
    ASSERT_EQ(modbus_connect(m.ctx), 0) << modbus_strerror(errno);
    // One second and no microseconds for each reply.
    modbus_set_response_timeout(m.ctx, 1, 0);
    // 125 registers is the most that one Modbus read may ask for, so each read below fits.
    uint16_t regs[125] = {};

    ASSERT_EQ(modbus_set_slave(m.ctx, 1), 0);
    ASSERT_EQ(modbus_read_registers(m.ctx, 0xC000, 20, regs), 20) << modbus_strerror(errno);
    EXPECT_EQ(regs[0], 0x0008); // flags=3
    ASSERT_EQ(modbus_read_registers(m.ctx, 0xC020, 17, regs), 17) << modbus_strerror(errno);
    EXPECT_GT(regs[0], 100);      // some kW at noon
    // Registers are counted here, not bytes: the frequency at image byte 76 is (76 - 64) / 2 = 6
    // registers after 0xC020.
    EXPECT_EQ(regs[6], 500);      // 50.0 Hz
    ASSERT_EQ(modbus_read_registers(m.ctx, 0xC0B2, 6, regs), 6);
    // Each register holds two characters, the first in the high byte.
    EXPECT_EQ(regs[0], uint16_t('V' << 8 | 'R'));
    EXPECT_EQ(modbus_read_registers(m.ctx, 0xD000, 1, regs), -1);
    // libmodbus turns exception code 2 into this errno, so the refusal must have arrived as a
    // well-formed exception reply and not as a timeout.
    EXPECT_EQ(errno, EMBXILADD);

    // Address 33 is the UPS part of the hybrid at 4, as set by ups=33 in the plant below.
    ASSERT_EQ(modbus_set_slave(m.ctx, 33), 0);
    EXPECT_EQ(modbus_write_register(m.ctx, 0x15B0, 0x0100), 1) << modbus_strerror(errno);
    ASSERT_EQ(modbus_read_registers(m.ctx, 0x1060, 0x30, regs), 0x30) << modbus_strerror(errno);
    // UPS output frequency times 10: register 0x13 = 19 is byte 38 of the block, 1254 - 1216.
    EXPECT_EQ(regs[0x13], 500);

    ASSERT_EQ(modbus_set_slave(m.ctx, 2), 0);
    ASSERT_EQ(modbus_read_registers(m.ctx, 0x0026, 2, regs), 2) << modbus_strerror(errno);
    // The low word of a 32-bit value whose high word comes first. Noon irradiance fits in it.
    EXPECT_GT(regs[1], 200); // W/m2 at noon
}

// Devices only. Each test puts its own port words in front, since a device must follow a port.
const QStringList plant = {QStringLiteral("inverter"), QStringLiteral("1"), QStringLiteral("flags=3"),
                           QStringLiteral("hybrid"),   QStringLiteral("4"), QStringLiteral("ups=33"),
                           QStringLiteral("sensor"),   QStringLiteral("2")};

} // namespace

// Looks for each option and word in the help text, so an option added to the program should be
// added to this list as well.
TEST(Plantsim, HelpDocumentsEveryOption)
{
    QProcess help;
    help.start(QStringLiteral(PLANTSIM_PATH), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(5000));
    const QString text = QString::fromUtf8(help.readAllStandardOutput());
    for (const char* word : {"--config", "--control", "--folder", "--start", "--speed", "--log", "serial", "tcp",
                             "inverter", "hybrid", "ascii", "ascii-battery", "sensor", "kw=", "energy=", "model=", "header=",
                             "slow=", "silent", "lose=", "garble", "answer-as=", "noise", "flags=", "ups-status=", "ups-alarm="})
        EXPECT_TRUE(text.contains(QLatin1String(word))) << word;
}

TEST(Plantsim, MistakesEndItWithAMessage)
{
    QProcess bad;
    bad.start(QStringLiteral(PLANTSIM_PATH), {QStringLiteral("serial"), QStringLiteral("1"), QStringLiteral("inverter"), QStringLiteral("1"), QStringLiteral("loud")});
    ASSERT_TRUE(bad.waitForFinished(5000));
    // A mistake on the command line ends the program with code 2 and the parser's own message on
    // standard error, after the program's name.
    EXPECT_EQ(bad.exitCode(), 2);
    EXPECT_EQ(QString::fromUtf8(bad.readAllStandardError()).trimmed(), QStringLiteral("plantsim: unknown word \"loud\""));
}

TEST(Plantsim, LibmodbusOverPseudoTerminal)
{
    // Declared before the simulator, so the folder outlives the process that keeps its COM link
    // there.
    lv::test::TempProgramFolder home;
    Plantsim sim(QStringList {QStringLiteral("--folder"), home.path(), QStringLiteral("--start"), QStringLiteral("2024-06-21 12:00"),
                              QStringLiteral("--speed"), QStringLiteral("0"), QStringLiteral("--log"), QStringLiteral("serial"), QStringLiteral("1")}
                 + plant);
    // The start time given above matters: the shared checks expect noon power and irradiance.
    ASSERT_TRUE(sim.waitReady().contains(QStringLiteral("serial COM1 at ") + home.file(QStringLiteral("dev/COM1"))))
        << qPrintable(sim.output);
    checkPlantWithLibmodbus(home.file(QStringLiteral("dev/COM1")));

    // Asked to log, it shows what it received.
    QTest::qWait(50);
    // waitReady() has already taken the first part of the output, so the log is that part plus
    // whatever came since.
    const QString log = sim.output + QString::fromUtf8(sim.process.readAllStandardOutput());
    // This is the first read of the shared checks, 20 registers from 0xC000 at address 1, as it
    // looks on the wire.
    EXPECT_TRUE(log.contains(QStringLiteral("COM1 <- 01 03 C0 00 00 14 79 C5"))) << qPrintable(log);

    // Stopped, it takes its COM link away.
    sim.process.terminate();
    // The link is looked for only after the process has ended, as it may still be there while the
    // program shuts down.
    ASSERT_TRUE(sim.process.waitForFinished(5000));
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("dev/COM1"))));
}

TEST(Plantsim, LibmodbusOverTcpThroughSocat)
{
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    // The TCP test needs this external tool and is skipped, not failed, where it is missing.
    if (socat.isEmpty())
        GTEST_SKIP() << "socat is not installed";
    lv::test::TempProgramFolder home;
    Plantsim sim(QStringList {QStringLiteral("--start"), QStringLiteral("2024-06-21 12:00"), QStringLiteral("--speed"), QStringLiteral("0"),
                              QStringLiteral("tcp"), QStringLiteral("0")}
                 + plant);
    const QString ready = sim.waitReady();
    // The program was given port 0, so the real number is known only from its ready output; the
    // group captures it for socat.
    const QRegularExpression listening(QStringLiteral("tcp 127\\.0\\.0\\.1:(\\d+)"));
    const auto match = listening.match(ready);
    ASSERT_TRUE(match.hasMatch()) << qPrintable(ready);

    // socat turns the TCP port back into a serial line, so libmodbus's RTU client reaches the plant's TCP
    // framing unchanged.
    const QString line = home.file(QStringLiteral("ttyV0"));
    QProcess bridge;
    bridge.start(socat, {QStringLiteral("PTY,link=%1,raw,echo=0").arg(line), QStringLiteral("TCP:127.0.0.1:%1").arg(match.captured(1))});
    // socat creates the link some time after it starts, and connecting earlier would fail.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(line); }, 5000));
    checkPlantWithLibmodbus(line);
    // The bridge is stopped first, while the plant at its other end is still running.
    bridge.terminate();
    bridge.waitForFinished(5000);
}
