// The program as the README tells a user to run it on port 81 without root: a copy of the staged program
// folder, the capability CAP_NET_BIND_SERVICE set on Lumivolta, started by an unprivileged user. The loader
// ignores build search paths for a file with capabilities, so this only works while the program needs no
// library of its own at run time.
#include "shared/ConfigFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// Standard output and standard error come back as one text, so a caller can put it in a failure
// message or, as with chown below, take an empty result as success. A crash is reported as exit
// code -1.
QString run(const QString& program, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    p.waitForFinished(20000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAll());
}

// A port below 1024 that nothing holds (root may bind it to find out).
quint16 freePrivilegedPort()
{
    // Each probe releases its port when it goes out of scope, also on return, so the program can
    // bind the port afterwards. Ports 900 to 999 are tried in order; 0 means that all were
    // refused, and the caller asserts against it.
    for (quint16 port = 900; port < 1000; ++port) {
        QTcpServer probe;
        if (probe.listen(QHostAddress::Any, port))
            return port;
    }
    return 0;
}

// Recurses into subfolders. QFile::copy does not overwrite, so the target is expected to be fresh.
void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir())
            copyFolder(entry.filePath(), target);
        else
            QFile::copy(entry.filePath(), target);
    }
}

// Reads the dynamic section with readelf and compares each needed library's name with the shared
// library files found in the build tree.
TEST(Capability, TheProgramNeedsNoLibraryOfTheProject)
{
    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    if (readelf.isEmpty())
        GTEST_SKIP() << "readelf (binutils) is not installed";
    int exitCode = -1;
    const QString dynamic = run(readelf, {QStringLiteral("-d"), QStringLiteral(LUMIVOLTA_PATH)}, &exitCode);
    ASSERT_EQ(exitCode, 0) << qPrintable(dynamic);
    EXPECT_FALSE(dynamic.contains(QStringLiteral("$ORIGIN"))) << qPrintable(dynamic);
    // Both words are looked for because "RUNPATH" does not contain "RPATH".
    EXPECT_FALSE(dynamic.contains(QStringLiteral("RPATH")) || dynamic.contains(QStringLiteral("RUNPATH"))) << qPrintable(dynamic);
    // Every needed library is one of the system's: none of them was built here.
    const QStringList builtLibraries =
        run(QStringLiteral("find"), {QStringLiteral(LV_BINARY_DIR), QStringLiteral("-name"), QStringLiteral("*.so*"), QStringLiteral("-printf"),
                                     QStringLiteral("%f\n")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Counted so that the test cannot pass just because no line matched the text searched for
    // below.
    int needed = 0;
    for (const QString& line : dynamic.split(QLatin1Char('\n'))) {
        const qsizetype open = line.indexOf(QStringLiteral("Shared library: ["));
        if (open < 0)
            continue;
        ++needed;
        // The searched text is 17 characters long, so "Shared library: [libc.so.6]" yields
        // "libc.so.6".
        const QString name = line.mid(open + 17).section(QLatin1Char(']'), 0, 0);
        EXPECT_FALSE(builtLibraries.contains(name)) << qPrintable(name) << " is a library of the project";
    }
    EXPECT_GT(needed, 0) << qPrintable(dynamic);
}

TEST(Capability, AnOrdinaryUserRunsTheProgramOnALowPortWithTheBindCapability)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "setting a file capability and starting a program as another user take root";
    const QString setcap = QStandardPaths::findExecutable(QStringLiteral("setcap"));
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setcap.isEmpty() || setpriv.isEmpty())
        GTEST_SKIP() << "setcap (libcap2-bin) or setpriv (util-linux) is not installed";
    // The entry lies in static storage that a later getpw call may overwrite, and it is read until
    // the end of the test.
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "there is no user nobody";

    // The copy lives where nobody may enter: a fresh folder with the program, its databases and web root.
    QTemporaryDir base(QDir::tempPath() + QStringLiteral("/lv-capability-XXXXXX"));
    ASSERT_TRUE(base.isValid());
    const QString home = base.path() + QStringLiteral("/program");
    const QString staged = QFileInfo(QStringLiteral(LUMIVOLTA_PATH)).path();
    QDir().mkpath(home);
    ASSERT_TRUE(QFile::copy(QStringLiteral(LUMIVOLTA_PATH), home + QStringLiteral("/Lumivolta")));
    for (const char* folder : {"database", "Net", "Image"})
        copyFolder(staged + QLatin1Char('/') + QLatin1String(folder), home + QLatin1Char('/') + QLatin1String(folder));
    lv::ConfigFile config;
    config.Interval = 500;
    config.TimeSpend = 5;
    QFile configFile(home + QStringLiteral("/Config.qcf"));
    ASSERT_TRUE(configFile.open(QIODevice::WriteOnly));
    configFile.write(lv::configText(config).toUtf8());
    // Closing flushes the text to disk before the program is started.
    configFile.close();
    // Set.qcf with the web server switched on (line 14).
    const QString noFlags(64, QLatin1Char('F'));
    QFile setFile(home + QStringLiteral("/Set.qcf"));
    ASSERT_TRUE(setFile.open(QIODevice::WriteOnly));
    // Counted from zero, noFlags stands at 6 and 12 and the "T" at 14. Adding or removing an entry
    // shifts every later setting.
    setFile.write(QStringList{"", "", "", "", "", "", noFlags, "0", "", "", "", "", noFlags, "0", "T", "EUR", "F", "F", ""}
                      .join(QStringLiteral("\r\n"))
                      .toUtf8());
    setFile.close();
    const QString user = base.path() + QStringLiteral("/user");
    QDir().mkpath(user + QStringLiteral("/runtime"));
    const QString owner = QStringLiteral("%1:%2").arg(nobody->pw_uid).arg(nobody->pw_gid);
    // chown prints nothing when it succeeds, hence the comparison with an empty string. It has to
    // run before setcap, because changing a file's owner drops its capabilities.
    ASSERT_EQ(run(QStringLiteral("chown"), {QStringLiteral("-R"), owner, home, user}), QString());
    // QTemporaryDir creates the folder for its owner alone, here root. Without the rights for
    // others, nobody could not reach the program inside.
    QFile::setPermissions(base.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(user + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    int exitCode = -1;
    // "ep" puts the capability in the permitted and effective sets, so the program holds it from
    // its start without asking for it.
    const QString setcapOutput = run(setcap, {QStringLiteral("cap_net_bind_service=+ep"), home + QStringLiteral("/Lumivolta")}, &exitCode);
    if (exitCode != 0)
        GTEST_SKIP() << "this file system takes no file capabilities: " << qPrintable(setcapOutput);

    const quint16 port = freePrivilegedPort();
    ASSERT_NE(port, 0);
    // Starts empty, so nothing of root's own environment reaches the program except what is
    // inserted here.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), user);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), user + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("LUMIVOLTA_HOME"), home);
    env.insert(QStringLiteral("LUMIVOLTA_WEB_PORT"), QString::number(port));
    // Sanitizer settings are passed on by hand, since the environment is otherwise bare.
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(name))
            env.insert(QLatin1String(name), qEnvironmentVariable(name));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    // setpriv replaces itself with the program, so the process id stays the same and the state,
    // /proc and terminate checks below concern Lumivolta itself. Clearing the groups drops root's
    // supplementary ones.
    program.start(setpriv, {QStringLiteral("--reuid=%1").arg(nobody->pw_uid), QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                            QStringLiteral("--clear-groups"), QStringLiteral("--"), home + QStringLiteral("/Lumivolta")});
    ASSERT_TRUE(program.waitForStarted(5000));

    QByteArray page;
    // Also ends the wait when the program has exited, rather than using up the 30 seconds. A true
    // result alone therefore does not mean that a page came; the state is checked again below.
    const bool served = QTest::qWaitFor([&] {
        if (program.state() != QProcess::Running)
            return true;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        // A refused connection is normal while the program is still starting, so it leads to
        // another try with a new socket.
        if (!socket.waitForConnected(500))
            return false;
        socket.write("GET /index.htm HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n");
        // Reads until the server closes the connection, as the request asks, or sends nothing for
        // two seconds.
        while (socket.waitForReadyRead(2000))
            page += socket.readAll();
        return !page.isEmpty();
    }, 30000);
    const QString output = QString::fromLocal8Bit(program.readAll());
    EXPECT_TRUE(served && program.state() == QProcess::Running) << qPrintable(output);
    // Only the protocol at the start is checked, so a reply such as "HTTP/1.1 404" passes too.
    EXPECT_TRUE(page.startsWith("HTTP/1.")) << page.left(200).constData() << qPrintable(output);
    // It runs as nobody, not as root.
    QFile status(QStringLiteral("/proc/%1/status").arg(program.processId()));
    // The /proc entry exists only while the process does; if it has ended, the expectation on its
    // state has already failed.
    if (program.state() == QProcess::Running && status.open(QIODevice::ReadOnly)) {
        // The first number after "Uid:" is the real user id. The tab behind it keeps 65534 from
        // matching 655340, and the newline ties the match to the start of a line.
        EXPECT_TRUE(status.readAll().contains(QStringLiteral("\nUid:\t%1\t").arg(nobody->pw_uid).toUtf8()));
    }
    program.terminate();
    // The program must end within ten seconds of the terminate request.
    EXPECT_TRUE(program.waitForFinished(10000));
}

} // namespace
