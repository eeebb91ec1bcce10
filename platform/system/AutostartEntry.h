// The XDG autostart entry that mirrors a value of the current user's Run key, so that the desktop session
// starts the program at log-on as the Run value did: $XDG_CONFIG_HOME/autostart/<value name>.desktop (else
// ~/.config/autostart). The entry carries a marker line naming its value; entries without that marker
// belong to someone else and are never overwritten or removed.
#pragma once

#include <QString>
#include <QStringList>

namespace lv {

class AutostartEntry {
public:
    static QString folder();
    static QString path(const QString& valueName);

    // Writes the entry that starts `commandLine`, the Run value's text: the program (in double quotes when
    // it holds blanks) and its arguments separated by blanks. The program's path is taken the way the suite
    // joins Windows-style paths: "\" becomes "/" and a final ".exe" is dropped. An empty command line
    // removes the entry instead.
    static bool write(const QString& valueName, const QString& commandLine);
    // Removes the entry of `valueName` when it is ours; true when none is left.
    static bool remove(const QString& valueName);

    // Splits a Run value the way the classic shell did: blanks separate, double quotes group, backslashes
    // are plain characters (so "\M" stays "\M").
    static QStringList splitCommandLine(const QString& commandLine);
    // The Exec line of a desktop entry for a program and its arguments, quoted and escaped as freedesktop.org
    // desktop entries require.
    static QString execLine(const QStringList& programAndArguments);
};

} // namespace lv
