// A throw-away program folder for one test: created empty, installed as the program folder, removed after.
#pragma once

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace lv::test {

class TempProgramFolder {
public:
    TempProgramFolder() { ProgramFolder::setPath(dir_.path()); }
    ~TempProgramFolder() { ProgramFolder::setPath({}); }
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    QString path() const { return dir_.path(); }
    QString file(const QString& relative) const { return dir_.path() + QLatin1Char('/') + relative; }

    // Writes raw bytes to a file below the folder, creating folders on the way.
    void write(const QString& relative, const QByteArray& bytes) const
    {
        const QString full = file(relative);
        QDir().mkpath(full.section(QLatin1Char('/'), 0, -2));
        QFile f(full);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    // Copies the files of subfolder `sub` of the program folder `from` (the built one: "database",
    // "Image") into the same subfolder here.
    void copyFiles(const QDir& from, const QString& sub) const
    {
        QDir().mkpath(file(sub));
        for (const QString& name : QDir(from.filePath(sub)).entryList(QDir::Files))
            QFile::copy(from.filePath(sub + QLatin1Char('/') + name), file(sub + QLatin1Char('/') + name));
    }
    QByteArray read(const QString& relative) const
    {
        QFile f(file(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
};

} // namespace lv::test
