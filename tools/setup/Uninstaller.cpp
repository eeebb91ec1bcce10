// The uninstaller.
#include "tools/setup/Uninstaller.h"

#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "platform/system/AutostartEntry.h"
#include "platform/system/Processes.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace lv {

namespace {

// The fixed names removed, whatever the edition.
const QString kValueName = QStringLiteral("Lumivolta");
const QString kServiceKey = QStringLiteral("LumivoltaService");
const QString kUnitName = QStringLiteral("lumivolta.service");
const QString kRunKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString kRunServicesKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\RunServices");
// DelKey tries the service key under each of these. On Windows CurrentControlSet is a link to one
// of the numbered sets, so a key removed through one path may already be gone under another.
const QStringList kServicesKeys = {QStringLiteral("SYSTEM\\ControlSet001\\Services"), QStringLiteral("SYSTEM\\ControlSet003\\Services"),
                                   QStringLiteral("SYSTEM\\CurrentControlSet\\Services")};

// Runs systemctl on the main program's unit and waits for it; failures are logged and passed over.
void systemctl(const UninstallOptions& options, const QString& verb)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // The "--" ends systemctl's options, so the unit name can only be read as a name.
    process.start(options.systemctl, {verb, QStringLiteral("--"), kUnitName});
    // A failed start skips the second wait, so the two limits, 5 and 30 seconds, add up only for a
    // process that did start.
    if (!process.waitForStarted(5000) || !process.waitForFinished(30000)) {
        qWarning("Uninstall: %s %s: %s", qPrintable(options.systemctl), qPrintable(verb), qPrintable(process.errorString()));
        process.kill();
        process.waitForFinished(1000);
    } else if (process.exitCode() != 0) {
        qWarning("Uninstall: %s %s %s ended with %d", qPrintable(options.systemctl), qPrintable(verb), qPrintable(kUnitName), process.exitCode());
    }
}

// `ms` must not be negative: the cast to ulong would turn a value such as -5 into a huge sleep.
void pause(int ms)
{
    // More than `ms` milliseconds, without handling any event.
    QThread::msleep(ulong(ms) + 1);
}

} // namespace

// The comparison is exact, letter case included, and both outputs stay untouched when no row
// matches. File and shown name can differ: "Pelda" runs Lumivolta.exe but is called MIRAVO in
// messages.
bool Uninstaller::editionProgram(const QString& edition, QString* programFile, QString* programName)
{
    const struct {
        const char* edition;
        const char* file;
        const char* name;
    } table[] = {
        {"Quintar", "Lumivolta.exe", "Lumivolta"},
        {"KX-Basic", "QLN.exe", "QLN"},
        {"KX-Advance", "QLN.exe", "QLN"},
        {"Pelda", "Lumivolta.exe", "MIRAVO"},
    };
    for (const auto& row : table) {
        if (edition == QLatin1String(row.edition)) {
            *programFile = QString::fromLatin1(row.file);
            *programName = QString::fromLatin1(row.name);
            return true;
        }
    }
    return false;
}

QString Uninstaller::stillRunningMessage(const QString& programName)
{
    return QStringLiteral("Please close the ") + programName + QStringLiteral("\r\napplication(Task bar) before Uninstall.");
}

void Uninstaller::CloseAndWait(const QString& program, const QString& switchText, int waitMs)
{
    // One deadline covers both the start and the run: with 5000 ms and a start that took 1200,
    // 3800 remain for the end.
    const QDeadlineTimer deadline(waitMs);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, {switchText});
    // The floor of 0 matters because QProcess takes -1 as a wait without limit.
    if (!process.waitForStarted(int(qMax<qint64>(deadline.remainingTime(), 0)))) {
        // The program may already be gone; the run goes on to the process check.
        qWarning("Uninstall: %s %s could not be started: %s", qPrintable(program), qPrintable(switchText), qPrintable(process.errorString()));
        return;
    }
    if (!process.waitForFinished(int(qMax<qint64>(deadline.remainingTime(), 0)))) {
        qWarning("Uninstall: %s %s did not end within %d ms; it is ended", qPrintable(program), qPrintable(switchText), waitMs);
        // This ends only the process started here, not a copy that was already running; IsEXEing
        // finds that one later. The short wait lets the killed process go, so that it is not
        // itself counted as a running copy.
        process.kill();
        process.waitForFinished(2000);
    }
}

bool Uninstaller::IsEXEing(const QString& program)
{
    return !Processes::findByExecutable(program).empty();
}

// Tries the plain delete first and takes the tree apart only when that is refused, as Windows does
// for a key that still has subkeys.
bool Uninstaller::DeleteSubKeyTree(RegistryRoot root, const QString& key, const QString& SubKey)
{
    const QString path = key + QLatin1Char('\\') + SubKey;
    if (!Registry::keyExists(root, path))
        return false;
    if (Registry::deleteKey(root, path))
        return true;
    // The subkeys are listed afresh each round and the first is removed with all below it, so two
    // subkeys take two rounds and a third finds none. A subkey that cannot be removed ends the
    // loop, which would otherwise meet the same one forever.
    for (;;) {
        const QStringList below = Registry::subKeys(root, path);
        if (below.isEmpty() || !DeleteSubKeyTree(root, path, below.front()))
            break;
    }
    return Registry::deleteKey(root, path);
}

// Missing keys are skipped and results are not checked, so one entry that cannot be removed does
// not keep the others from being tried.
void Uninstaller::DelKey()
{
    for (const QString& key : {kRunKey, kRunServicesKey}) {
        // The machine's values, and the current user's, which the main program writes.
        for (const RegistryRoot root : {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser})
            if (Registry::keyExists(root, key))
                Registry::deleteValue(root, key, kValueName);
    }
    AutostartEntry::remove(kValueName);
    for (const QString& key : kServicesKeys)
        if (Registry::keyExists(RegistryRoot::LocalMachine, key))
            DeleteSubKeyTree(RegistryRoot::LocalMachine, key, kServiceKey);
}

// The order matters: stop the unit, ask the program to close, check that no copy runs, and only
// then remove entries and start the toolkit's uninstaller. An unknown edition ends the run before
// anything is touched, since there is no program file to close.
int Uninstaller::run(const QStringList& arguments, const UninstallOptions& options)
{
    QString programFile;
    QString programName;
    if (!editionProgram(options.edition, &programFile, &programName)) {
        Messages::show(QStringLiteral("Not find Setting.OEMVersion in Uninstall"));
        return 1;
    }
    const QString folder = options.programFolder;
    // The program file exactly as the table names it (".exe" dropped): a file whose name differs in letter
    // case is another program.
    const QString program = folder + QLatin1Char('/') + QFileInfo(programFile).completeBaseName();
    // Looked up once, so that the stop here and the disable further down go by the same answer.
    const bool service = QFileInfo::exists(options.unitFile);
    if (service)
        systemctl(options, QStringLiteral("stop"));

    CloseAndWait(program, QStringLiteral("\\close"), options.closeWaitMs);
    // The run with the switch can end before the copy it addresses has gone; the pause gives that
    // copy time before the next step.
    pause(options.pauseMs);
    CloseAndWait(program, QStringLiteral("\\uninstall"), options.closeWaitMs);
    pause(options.pauseMs);

    // Must come before DelKey: a return here leaves the autostart values and service keys in
    // place, and a copy still running could write the current user's value again after its
    // removal.
    if (IsEXEing(program)) {
        Messages::show(stillRunningMessage(programName));
        return 1;
    }
    DelKey();
    if (service)
        systemctl(options, QStringLiteral("disable"));

    const QString windowsFolder = options.windowsFolder.isEmpty() ? folder : options.windowsFolder;
    // Given arguments are passed on unchanged. Only a start without any, not through the uninstall
    // entry, gets "-n" and the log file in the program folder.
    const QStringList handedOver = arguments.isEmpty()
        ? QStringList{QStringLiteral("-n"), resolveCaseInsensitive(folder + QStringLiteral("/ST6UNST.LOG"))}
        : arguments;
    Processes::start(ProcessStart{resolveCaseInsensitive(windowsFolder + QStringLiteral("/st6unst")), handedOver, {}, windowsFolder});
    return 0;
}

} // namespace lv
