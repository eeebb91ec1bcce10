// The trend viewer's private X display: an Xvfb server on a display number nobody else uses,
// stopped at the end of the test, with screenshots of the whole screen (ImageMagick's import) and the
// pointer driven by xdotool, as a user would.
#pragma once

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

namespace lv::test {

class TrendDisplay {
public:
    // Starts Xvfb with a screen of width x height; `ok()` tells whether it runs.
    TrendDisplay(int width = 1280, int height = 800)
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return;
        for (int attempt = 0; attempt < 20 && name_.isEmpty(); ++attempt) {
            const int number = QRandomGenerator::global()->bounded(200, 2000);
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            server_.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
                                                     QStringLiteral("%1x%2x24").arg(width).arg(height), QStringLiteral("-nolisten"),
                                                     QStringLiteral("tcp")});
            if (!server_.waitForStarted(5000))
                continue;
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            for (int wait = 0; wait < 100 && server_.state() == QProcess::Running && !QFile::exists(socket); ++wait)
                QThread::msleep(50);
            if (server_.state() == QProcess::Running && QFile::exists(socket))
                name_ = QStringLiteral(":%1").arg(number);
            else
                server_.waitForFinished(2000); // the number was taken after all
        }
    }
    ~TrendDisplay()
    {
        server_.terminate();
        server_.waitForFinished(5000);
    }
    TrendDisplay(const TrendDisplay&) = delete;
    TrendDisplay& operator=(const TrendDisplay&) = delete;

    bool ok() const { return !name_.isEmpty(); }
    QString name() const { return name_; }

    // Runs a tool on this display and returns its standard output; empty on a failure.
    QString run(const QString& program, const QStringList& arguments, int timeoutMs = 15000) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name_);
        p.setProcessEnvironment(env);
        p.start(program, arguments);
        if (!p.waitForFinished(timeoutMs) || p.exitCode() != 0)
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QString xdotool(const QStringList& arguments) const { return run(QStringLiteral("xdotool"), arguments); }

    // The whole screen as an image (written to `path` as PNG too).
    QImage screenshot(const QString& path) const
    {
        run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
        return QImage(path);
    }

private:
    QProcess server_;
    QString name_;
};

} // namespace lv::test
