// st6unst: the least stand-in of the setup toolkit's uninstaller that Uninstall hands over to. It records
// its arguments, one line per run, in "st6unst-runs.txt" of its working folder, and removes the files its
// log lists:
//
//   st6unst -n <log file> [other arguments...]
//
// The log is a text file; each line "File: <path>" names one file to remove (a relative path is taken
// from the log's folder). Only plain files inside the log's folder are removed; every other line is left
// alone. Exit status: 0 done, 1 the log cannot be read, 2 no "-n <log file>".
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

void recordArguments(const QStringList& arguments)
{
    QFile record(QDir::current().filePath(QStringLiteral("st6unst-runs.txt")));
    if (!record.open(QIODevice::WriteOnly | QIODevice::Append)) {
        std::fprintf(stderr, "st6unst: cannot record the run: %s\n", qPrintable(record.errorString()));
        return;
    }
    QStringList quoted;
    for (const QString& argument : arguments)
        quoted << QLatin1Char('"') + argument + QLatin1Char('"');
    record.write(quoted.join(QLatin1Char(' ')).toUtf8() + '\n');
}

// True when `path` lies inside `folder` (both resolved, links included).
bool inside(const QString& path, const QString& folder)
{
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !file.isEmpty() && !root.isEmpty() && file.startsWith(root + QLatin1Char('/'));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    recordArguments(arguments);
    const qsizetype at = arguments.indexOf(QStringLiteral("-n"));
    if (at < 0 || at + 1 >= arguments.size()) {
        std::fprintf(stderr, "usage: st6unst -n <log file>\n");
        return 2;
    }
    QFile log(arguments[at + 1]);
    if (!log.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "st6unst: %s: %s\n", qPrintable(log.fileName()), qPrintable(log.errorString()));
        return 1;
    }
    const QDir folder = QFileInfo(log.fileName()).absoluteDir();
    static const QString tag = QStringLiteral("File:");
    for (const QByteArray& raw : log.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.startsWith(tag))
            continue;
        const QString path = folder.absoluteFilePath(line.mid(tag.size()).trimmed());
        const QFileInfo file(path);
        if (!file.isFile() || file.isSymLink() || !inside(path, folder.path())) {
            std::fprintf(stderr, "st6unst: %s is not a file of %s; left alone\n", qPrintable(path), qPrintable(folder.path()));
            continue;
        }
        if (!QFile::remove(path))
            std::fprintf(stderr, "st6unst: %s could not be removed\n", qPrintable(path));
    }
    return 0;
}
