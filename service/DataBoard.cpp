// AUTOLED.txt: building and writing the data board.
#include "service/DataBoard.h"

#include "platform/Clock.h"
#include "platform/FailureLog.h"
#include "platform/LvError.h"
#include "device/Machine.h"
#include "device/PlantSums.h"
#include "service/NumberText.h"
#include "platform/ProgramFolder.h"
#include "shared/Tools.h"
#include "platform/Values.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace lv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The value of a getter, 0 when it fails (a value out of range, a device never set up).
double read(const std::function<double()>& getter)
{
    double value = 0;
    passOver([&] { value = getter(); });
    return value;
}

QString single(const std::function<double()>& getter)
{
    return generalNumberText(read(getter), 7);
}

// A board that cannot be put in place is said once, not at every tick, until one is written again.
FailureLog& boardFailures()
{
    static FailureLog log;
    return log;
}

} // namespace

QString dataBoardText(const std::vector<Machine*>& machines, const DateTime& at)
{
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    const QString date = QStringLiteral("%1/%2/%3").arg(at.year(), 4, 10, QLatin1Char('0')).arg(two(at.month()), two(at.day()));
    const QString time = QStringLiteral("%1:%2:%3").arg(two(at.hour()), two(at.minute()), two(at.second()));

    QString text;
    for (Machine* m : machines) {
        const QStringList fields{
            QStringLiteral("Inverter"),
            single([m] { return m->GetMachineMun(); }),
            date,
            time,
            single([m] { return m->GetDC1_input_voltage(); }),
            single([m] { return m->GetDC1_input_current(); }),
            single([m] { return m->GetInput_power1(); }),
            single([m] { return m->GetDC2_input_voltage(); }),
            single([m] { return m->GetDC2_input_current(); }),
            single([m] { return m->GetInput_power2(); }),
            single([m] { return m->GetAC_voltage_phase_R(); }),
            single([m] { return m->GetAC_output_current_L1(); }),
            single([m] { return m->GetOutput_power(); }),
            single([m] { return m->GetEffect(); }),
            generalNumberText(read([m] { return m->GetTotal_power(); }), 15),
        };
        text += fields.join(QLatin1Char(',')) + kCrLf;
    }

    // Sensor 0 of device 0 stands for the plant; a value whose getter fails counts as 0.
    const PlantSums sums = sumPlant(machines, PlantSensorRule::FirstDevice, FailedReading::CountsZero);
    const QStringList total{
        QStringLiteral("Total"),
        date,
        time,
        formatNumber(sums.outputPower.value(), QStringLiteral("0.00")),
        formatNumber(sums.totalPower.value(), QStringLiteral("0")),
        formatNumber(sums.saveMoney.value(), QStringLiteral("0.0")),
        formatNumber(sums.saveCO2.value(), QStringLiteral("0.0")),
        formatNumber(sums.illumination.value_or(0), QStringLiteral("0.0")),
        formatNumber(sums.temperature.value_or(0), QStringLiteral("0.0")),
    };
    text += total.join(QLatin1Char(',')) + kCrLf;

    for (Machine* m : machines) {
        AlarmFlags flags{};
        passOver([&] { m->GetAlarmAndError(flags); });
        QString letters;
        for (bool set : flags)
            letters += set ? QLatin1Char('T') : QLatin1Char('F');
        const QStringList fields{QStringLiteral("Event"), single([m] { return m->GetMachineMun(); }), date, time, letters};
        text += fields.join(QLatin1Char(',')) + kCrLf;
    }
    return text;
}

bool dataBoardPresent()
{
    const QStringList names = QDir(ProgramFolder::path()).entryList(QDir::Files);
    for (const QString& name : names)
        if (name.startsWith(QLatin1String("AUTOLED"), Qt::CaseSensitive))
            return true;
    return false;
}

bool WriteDataBoard(const std::vector<Machine*>& machines)
{
    // Exactly this name: the case-insensitive lookup would find and rewrite a stray "autoled.txt". The
    // write is atomic through a hidden temporary file, so a write that dies half way leaves no file whose
    // name begins with "AUTOLED" to stop the next boards.
    const QString target = ProgramFolder::path() + QStringLiteral("/AUTOLED.txt");
    if (QFileInfo(target).isDir()) {
        boardFailures().report(QStringLiteral("AUTOLED.txt: %1 is a folder; no data board is written until it is removed").arg(target));
        return false;
    }
    if (!WriteTextFile(target, dataBoardText(machines, now())))
        return false;
    boardFailures().clear();
    return true;
}

} // namespace lv
