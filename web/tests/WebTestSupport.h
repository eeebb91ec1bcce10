// A fake plant and a program folder for the web server's tests: ASCII inverters fed with reply frames, the
// staged web root, a Data1.mdb built from the shipped one through the database layer, and the texts of the
// current language.
#pragma once

#include "platform/Clock.h"
#include "tests/support/ManualClock.h"
#include "tests/support/DaoFixture.h"
#include "tests/support/DeviceTestSupport.h"
#include "shared/Language.h"
#include "device/Machine.h"
#include "shared/SettingsGlobals.h"
#include "web/WebHost.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <functional>
#include <memory>

namespace lv::test {

class FakePlant : public WebHost {
public:
    std::vector<Machine*> Machines() const override
    {
        std::vector<Machine*> all;
        for (const auto& m : machines_)
            all.push_back(m.get());
        return all;
    }
    Integer TimeSpend() const override { return timeSpend; }
    int LinkCount() const override { return links; }
    bool ExitLumivolta() const override { return exiting; }

    // An ASCII inverter (model W58A) on link 0, with its sensors in its own reply when `sensor`.
    Machine& addDevice(const QString& table, const QString& name, bool sensor = false, double moneyRate = 0.5,
                       double co2Rate = 0.25)
    {
        machines_.push_back(std::make_unique<Machine>());
        Machine& m = *machines_.back();
        m.Init(table, Integer(machines_.size()), sensor ? QStringLiteral("T") : QStringLiteral("F"), 2, 3,
               QStringLiteral("0,RS232"), QStringLiteral("W58A"), name, moneyRate, co2Rate);
        return m;
    }

    // One reply carrying output power (kW), the energy counter (kWh), temperature (°C) and illuminance.
    static void feed(Machine& m, double power, long total, double temperature = 0, double illumination = 0)
    {
        auto text = [](double v) { return QString::number(qRound64(v)); };
        m.PotocalToData(asciiReply(asciiFields(QStringLiteral("00"), {{14, text(power * 100)},
                                                                      {16, text(double(total))},
                                                                      {25, text(illumination * 1000)},
                                                                      {26, text(temperature * 1000)}}),
                                   "00", int(m.GetMachineMun())),
                        0, 0, -1);
    }

    Integer timeSpend = 60;
    int links = 1;
    bool exiting = false;

private:
    std::vector<std::unique_ptr<Machine>> machines_;
};

// Every text of the current language reads "text <number>"; the currency unit is "EUR".
inline void setNumberedTexts()
{
    for (int n = 0; n < kTextCount; ++n)
        language().LangText[size_t(n)] = QStringLiteral("text %1").arg(n);
    settings().MoneyUnit = QStringLiteral("EUR");
}

// Lets the event loop run (the server answers in it) until `done` or the time is up; whether it got done.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs an outside client (curl, chromium) in `env` to its end while the server keeps answering; its standard
// output.
inline QByteArray runClient(const QString& program, const QStringList& arguments, int timeoutMs = 60000,
                            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish";
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// The raw, 5-minute and hourly tables of a device, unless the device made them itself.
inline void ensureDeviceTables(Database& db, const QString& table)
{
    if (!db.HasTable(table))
        createDeviceTables(db, table);
}

// A test with its own program folder holding the staged web root and a fresh copy of the shipped Data1.mdb.
class WebTest : public DaoTest {
protected:
    WebTest()
    {
        setNumberedTexts();
        QDirIterator files(QStringLiteral(LV_PROGRAM_DIR "/Net"), QDir::Files);
        while (files.hasNext()) {
            files.next();
            QFile source(files.filePath());
            EXPECT_TRUE(source.open(QIODevice::ReadOnly));
            folder.write(QStringLiteral("Net/") + files.fileName(), source.readAll());
        }
        ship(QStringLiteral("Data1.mdb"));
    }

    Database data1() { return Database::OpenDatabase(folder.file(QStringLiteral("database/Data1.mdb"))); }

    FakePlant plant;
};

} // namespace lv::test
