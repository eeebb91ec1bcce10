// Uninstall: run when the suite is removed through the list of installed programs (the uninstall entry
// that RegSetup rewrote starts it with the setup toolkit's arguments). It closes the running main program,
// refuses to go on while a copy still runs, removes the autostart values and service entries, and hands
// over to the setup toolkit's uninstaller "st6unst" with the same arguments.
//
// On Linux the machine's registry keys are the registry stand-in's file; the autostart values of the
// current user (which the main program writes) and their XDG autostart entry go too, and an installed
// systemd unit of the main program is stopped before the close and disabled with the other entries.
// The setup toolkit's uninstaller lives in the program folder (there is no Windows folder).
#pragma once

#include "platform/system/Registry.h"

#include <QString>
#include <QStringList>

namespace lv {

struct UninstallOptions {
    QString programFolder;  // the suite's folder: the main program, ST6UNST.LOG
    QString windowsFolder;  // where "st6unst" lies and runs; the program folder when empty
    QString edition;        // the edition word compiled in
    QString unitFile = QStringLiteral("/etc/systemd/system/lumivolta.service");
    QString systemctl = QStringLiteral("systemctl");
    int closeWaitMs = 5000; // the wait for each close run
    int pauseMs = 1000;     // the pause after each close run
};

class Uninstaller {
public:
    // The program file (".exe" kept, as the edition table writes it) and program name of an edition;
    // false for an edition the table does not know.
    static bool editionProgram(const QString& edition, QString* programFile, QString* programName);

    // Runs `program` with the one argument `switchText` and waits up to `waitMs` for it to end; a run
    // that has not ended by then is killed. A program that cannot be started is logged and passed over.
    static void CloseAndWait(const QString& program, const QString& switchText, int waitMs);
    // True when a process runs from the file `program`.
    static bool IsEXEing(const QString& program);
    // Removes the autostart values and the service keys (see the file comment).
    static void DelKey();
    // Removes `SubKey` below `key` with everything below it; true when it was removed.
    static bool DeleteSubKeyTree(RegistryRoot root, const QString& key, const QString& SubKey);

    // The whole run with the program's arguments. Returns the exit status: 0 when the setup toolkit's
    // uninstaller was started, 1 when the suite stays (a copy still runs, or the edition is unknown).
    static int run(const QStringList& arguments, const UninstallOptions& options);

    // The message shown when a copy of the main program still runs.
    static QString stillRunningMessage(const QString& programName);
};

} // namespace lv
