// A program folder whose main program runs its web server, for the end-to-end tests that talk to it: one
// inverter on a serial line that is not there (the pages show it all the same), the web server on in
// Set.qcf, and the environment that gives the program its own port and home.
#pragma once

#include "tests/support/TempProgramFolder.h"

#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

namespace lv::test {

inline void writeWebServerSettings(TempProgramFolder& home)
{
    home.write(QStringLiteral("Config.qcf"), "500\r\n10\r\n1\r\n00000&1&F&1&1&0,RS232&VR1020&Roof inverter&0.25&0.638&-1\r\n"
                                             "1\r\n1&9600,n,8,1\r\n0\r\n0\r\n");
    const QStringList settings = {"", "", "", "", "", "", QString(64, QLatin1Char('F')), "0", "", "",
                                  "", "", QString(64, QLatin1Char('F')), "0", "T", "EUR", "F", "F"};
    home.write(QStringLiteral("Set.qcf"), (settings.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

// The main program's environment: its web server on `webPort`, its home and settings in `userHome`.
inline QProcessEnvironment webServerEnvironment(quint16 webPort, const QTemporaryDir& userHome)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("LUMIVOLTA_WEB_PORT"), QString::number(webPort));
    env.insert(QStringLiteral("HOME"), userHome.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), userHome.filePath(QStringLiteral(".config")));
    return env;
}

} // namespace lv::test
