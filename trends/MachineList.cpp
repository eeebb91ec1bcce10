// The machines of Config.qcf for the trend viewer; see MachineList.h.
#include "trends/MachineList.h"

#include "platform/LvError.h"
#include "platform/ProgramFolder.h"
#include "shared/Tools.h"

namespace lv::trend {

// The result starts as Unreadable and changes status at just two places, so each early return
// reports a failure with its problem text. Machines read before a bad line stay in the list, so
// callers have to test status first.
MachineListResult readMachineList()
{
    MachineListResult result;
    const QString text = ReadTextFile(ProgramFolder::file(QStringLiteral("\\Config.qcf")));
    // The reader signals failure by the text "N", so a file holding exactly that letter is treated
    // as unreadable as well.
    if (text == QLatin1String("N")) {
        result.problem = QStringLiteral("Cannot read Config.qcf.");
        return result;
    }
    const QStringList lines = withCrLfLineEnds(text).split(QStringLiteral("\r\n"));
    Integer count = 0;
    // The size test has to come first, because lines[2] is evaluated only when it has passed.
    if (lines.size() < 3 || !passOver([&] { count = readInteger(lines[2]); }) || count < 0) {
        result.problem = QStringLiteral("Config.qcf has no device count.");
        return result;
    }
    if (count == 0) {
        result.status = MachineListResult::NoMachines;
        return result;
    }
    for (int i = 0; i < count; ++i) {
        // Machine i is on line index 3 + i. With a count of 5 and six lines in all, the loop stops
        // at i = 3 and reports lines for 3.
        if (3 + i >= lines.size()) {
            result.problem = QStringLiteral("Config.qcf lists %1 devices but has lines for %2.").arg(count).arg(i);
            return result;
        }
        const QStringList f = lines[3 + i].split(QLatin1Char('&'));
        // Field 7 is the highest one used below, hence eight fields.
        if (f.size() < 8) {
            result.problem = QStringLiteral("Config.qcf: the line of device %1 has %2 fields.").arg(i + 1).arg(f.size());
            return result;
        }
        result.machines.push_back({f[0], f[6], f[7]});
    }
    result.status = MachineListResult::Read;
    return result;
}

bool isKnownModel(const QString& model)
{
    static const QStringList known = {
        QStringLiteral("VR1020"),       QStringLiteral("VR1030"),       QStringLiteral("VR1040"),
        QStringLiteral("VR1050"),       QStringLiteral("GMRT21LA"),     QStringLiteral("GMRT31LA"),
        QStringLiteral("GMRT41LA"),     QStringLiteral("GMRT51LA"),     QStringLiteral("GMRT51LB"),
        QStringLiteral("Miravo 2 TL"),  QStringLiteral("Miravo 3 TL"),  QStringLiteral("Miravo 3.6 TL"),
        QStringLiteral("Miravo 4 TL"),  QStringLiteral("Miravo 5 TL"),  QStringLiteral("W58A"),
        QStringLiteral("W58F"),         QStringLiteral("W69H215M"),     QStringLiteral("W69H215N"),
        QStringLiteral("W69H215G"),     QStringLiteral("Hybrid")};
    return known.contains(model);
}

} // namespace lv::trend
