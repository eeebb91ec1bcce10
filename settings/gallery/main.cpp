// settingsgallery: renders the settings editor to PNG files for a look: a row list of five rows of
// different kinds, and the Setting window over a five-device plant, with the texts of the language table
// in the staged program folder.
//
//   settingsgallery <folder> [language...]     languages: en tw zh ko fr es pt de it nl ja (all when none is given)
#include "platform/ProgramFolder.h"
#include "platform/system/Processes.h"
#include "boards/slidebar/VSlideBar.h"
#include "settings/sheet/MachineTables.h"
#include "settings/sheet/OptSheetObj.h"
#include "settings/window/Form2.h"
#include "shared/Language.h"
#include "shared/Tools.h"
#include "shared/gallery/GalleryRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Five devices, one of each kind: serial without sensors, hybrid on TCP with serial sensors, USB,
// serial with sensors on TCP, a 19200-baud model without sensors.
const char* const kPlant[] = {
    "500", "5", "5",
    "00000&1&F&1&1&0,RS232&VR1020&Roof inverter&0.25&0.638&-1",
    "00001&2&T&3&5&0,RJ45,1,RS232&Hybrid&Hybrid with battery&0.25&0.638&33",
    "00002&3&F&1&1&0,USB&VR1040&Carport&0.25&0.638&-1",
    "00003&4&T&0&7&2,RS232,1,RJ45&VR1030&East field&0.25&0.638&-1",
    "00004&5&F&1&1&3,RS232&W58F&Garage&0.25&0.638&-1",
    "4", "1&9600,n,8,1", "2&9600,n,8,1", "3&9600,n,8,1", "4&19200,n,8,1",
    "1", "1&0", "2", "1000&192.168.1.20", "1000&192.168.1.21"};

QString plantText()
{
    QString text;
    for (const char* line : kPlant)
        text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    lv::gallery::GalleryRun run(argc, argv, "settingsgallery");
    if (!run.ok())
        return run.usage();
    const QString out = run.folder();

    // A program folder of its own: the plant, a Set.qcf, and the staged language table and databases.
    QTemporaryDir folder;
    lv::ProgramFolder::setPath(folder.path());
    QDir().mkpath(folder.path() + QStringLiteral("/database"));
    for (const char* db : {"LangData.mdb", "Data1.mdb"})
        QFile::copy(QStringLiteral(LV_PROGRAM_DIR "/database/") + QString::fromLatin1(db),
                    folder.path() + QStringLiteral("/database/") + QString::fromLatin1(db));
    QStringList set;
    for (int i = 0; i < 18; ++i)
        set << (i == 14 ? QStringLiteral("T") : i == 15 ? QStringLiteral("EUR") : QString());
    lv::WriteTextFile(folder.path() + QStringLiteral("/Set.qcf"), set.join(QStringLiteral("\r\n")));

    // Closing a window starts the launcher: not here.
    lv::Processes::setStarter([](const lv::ProcessStart&) { return qint64(1); });
    for (const lv::gallery::GalleryLanguage& language : run.languages()) {
        const QString code = language.code;
        lv::WriteTextFile(folder.path() + QStringLiteral("/Config.qcf"), plantText());
        lv::MachineTables tables;
        lv::Form2 form(&tables);
        form.setClosingWait(0);
        if (!form.Form_Load(language.column))
            continue;
        form.show();
        run.save(form, out + QStringLiteral("/setting-%1.png").arg(code));

        // The whole row list, tall enough for all five rows.
        lv::OptSheetObj& sheet = form.OptSheetObj1();
        sheet.resize(sheet.width(), 5 * lv::OptSheetObj::kRowHeight);
        sheet.slideBar().MoveToValue(0);
        run.save(sheet, out + QStringLiteral("/sheet-%1.png").arg(code));
    }
    lv::ProgramFolder::setPath({});
    return run.finish();
}
