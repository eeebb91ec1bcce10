// Starting, listing and ending programs. Programs always start with an argument list, never through a
// shell, so no argument can change what runs. Window-state hints of the original (minimised, hidden) have
// no meaning here and are not offered.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace lv {

struct ProcessStart {
    QString program;
    QStringList arguments;
    QByteArray standardInput; // written to the program's standard input, then closed
    QString workingDirectory{}; // the program's working folder; empty: this program's
};

class Processes {
public:
    // Starts the program detached; returns its process id, 0 on failure (logged once, here).
    static qint64 start(const ProcessStart& request);
    static qint64 start(const QString& program, const QStringList& arguments = {});

    // Process ids of running programs whose executable name equals `name` (".exe" dropped, case ignored).
    static std::vector<qint64> findByName(const QString& name);
    // Process ids of running programs started from the file `path` (links resolved; compared exactly, so
    // another copy of the program elsewhere, or a name in other letter case, does not count).
    static std::vector<qint64> findByExecutable(const QString& path);
    // Ends a process (SIGTERM); true when the signal was delivered.
    static bool terminate(qint64 pid);

    // The programs of the suite close and start one another (the settings editor closes the main program
    // that started it, the launcher brings it back), so a program often outlives whoever reads the output
    // streams it inherited. Called first in main: a log line written after that reader has gone then fails
    // quietly (EPIPE) instead of ending the program with SIGPIPE.
    static void keepRunningWhenOutputReaderGoes();

    // Tests replace the starter to record starts instead of running programs; nullptr restores the real one.
    using Starter = std::function<qint64(const ProcessStart&)>;
    static void setStarter(Starter starter);
};

} // namespace lv
