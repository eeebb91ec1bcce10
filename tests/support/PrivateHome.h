// A home of a test's own for a program: HOME, and the XDG folders for configuration, cache, data and state.
// Whatever a program keeps in "the user's home" (a browser's crash reports, a window manager's log, the
// settings cache of desktop services) then stays in the test's folder, never in the home of whoever runs
// the tests.
#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace lv::test {

// The variables that put a program's home in `folder`. Its configuration goes to the folder itself, where
// the tests look for what the programs store there; cache, data and state go below it.
inline QProcessEnvironment privateHome(const QString& folder)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), folder);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), folder + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), folder + QStringLiteral("/.local/state"));
    return env;
}

} // namespace lv::test
