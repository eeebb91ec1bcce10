// Helpers of the end-to-end tests: the real programs run as child processes on a temporary program folder.
#pragma once

#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

namespace lv::test {

// A running program, ended with SIGTERM at the end of the test. `extra` adds to its environment.
class Program {
public:
    Program(const QString& path, const QStringList& arguments, const QString& home,
            const QProcessEnvironment& extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& name : extra.keys())
            env.insert(name, extra.value(name));
        env.insert(QStringLiteral("LUMIVOLTA_HOME"), home);
        // Its own runtime folder: a copy running elsewhere for this user would otherwise take the start.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // No screen unless the test gives the program its own display.
        if (!extra.contains(QStringLiteral("DISPLAY")))
            env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process.setProcessEnvironment(env);
        process.start(path, arguments);
    }
    ~Program()
    {
        process.terminate();
        process.waitForFinished(5000);
    }
    QString readAll()
    {
        output += QString::fromUtf8(process.readAllStandardOutput());
        output += QString::fromUtf8(process.readAllStandardError());
        return output;
    }
    QTemporaryDir runtime;
    QProcess process;
    QString output;
};

// A free TCP port below 32768: the TCP link takes 16-bit signed port numbers.
inline quint16 freeLowPort()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        const auto port = quint16(QRandomGenerator::global()->bounded(20000, 32000));
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost, port))
            return port;
    }
    return 0;
}

} // namespace lv::test
