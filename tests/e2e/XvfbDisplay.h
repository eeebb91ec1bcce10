// A private X display for one test: Xvfb on a display number nobody uses, ended with the test. Windows of
// the programs under test go there, and xdotool clicks and types on it as a user would.
#pragma once

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

namespace lv::test {

class XvfbDisplay {
public:
    XvfbDisplay()
    {
        for (int attempt = 0; attempt < 20 && name_.isEmpty(); ++attempt) {
            const int number = QRandomGenerator::global()->bounded(200, 30000);
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            process_.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
                                                    QStringLiteral("1600x1200x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            if (QTest::qWaitFor([&] { return QFile::exists(socket) || process_.state() == QProcess::NotRunning; }, 5000)
                && process_.state() == QProcess::Running)
                name_ = QStringLiteral(":%1").arg(number);
            else
                process_.kill(), process_.waitForFinished(2000);
        }
    }
    ~XvfbDisplay()
    {
        process_.terminate();
        process_.waitForFinished(5000);
    }
    // ":n", empty when no display could be started.
    QString name() const { return name_; }

    // Runs xdotool on this display; true when it succeeded.
    bool xdotool(const QStringList& arguments) const
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name_);
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral("xdotool"), arguments);
        return tool.waitForFinished(5000) && tool.exitCode() == 0;
    }
    bool click(int x, int y) const
    {
        return xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    }

private:
    QProcess process_;
    QString name_;
};

} // namespace lv::test
