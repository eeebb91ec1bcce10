// Program-folder lookup and the case-insensitive resolver.
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace lv {

namespace {
QString g_override;
}

// The first source that yields a folder wins: override, environment, application object. Nothing
// is cached, so a later change of any of them shows in the next call.
QString ProgramFolder::path()
{
    if (!g_override.isEmpty())
        return g_override;
    const QString home = qEnvironmentVariable("LUMIVOLTA_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Works before the application object exists: the link is resolved to the executable's real
    // path and the last component, its file name, is cut off.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

void ProgramFolder::setPath(const QString& folder)
{
    g_override = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString toNativeSuffix(const QString& suffix)
{
    QString s = suffix;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // One pass is not enough for longer runs: four slashes become two, then one.
    while (s.contains(QStringLiteral("//")))
        s.replace(QStringLiteral("//"), QStringLiteral("/"));
    return s;
}

QString resolveCaseInsensitive(const QString& path)
{
    if (QFileInfo::exists(path))
        return path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // `current` is the folder to search and needs a real start, "." for a relative path; `result`
    // is what the caller gets and leaves that "." out.
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    QString result = absolute ? QStringLiteral("") : QString();
    // Turns false at the first component without a match; the rest is then appended as written,
    // with no more folder lookups.
    bool matching = true;
    for (int i = 0; i < parts.size(); ++i) {
        QString name = parts[i];
        if (matching && name != QLatin1String(".") && name != QLatin1String("..")) {
            const QDir dir(current);
            // The folder is listed only when the exact name is absent, so with both "Data" and
            // "data" present the spelling asked for wins.
            if (!dir.exists(name)) {
                const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                auto hit = std::find_if(entries.begin(), entries.end(),
                                        [&](const QString& e) { return e.compare(name, Qt::CaseInsensitive) == 0; });
                if (hit != entries.end())
                    name = *hit;
                else
                    matching = false;
            }
        }
        current = current == QLatin1String("/") ? QLatin1Char('/') + name : current + QLatin1Char('/') + name;
        result += (i == 0 && !absolute) ? name : QLatin1Char('/') + name;
    }
    return result.isEmpty() ? path : result;
}

QString ProgramFolder::file(const QString& suffix)
{
    QString rel = toNativeSuffix(suffix);
    // path() has no trailing separator, so "Net/index.htm" needs its slash added here.
    if (!rel.startsWith(QLatin1Char('/')))
        rel.prepend(QLatin1Char('/'));
    return resolveCaseInsensitive(path() + rel);
}

QString ProgramFolder::program(const QString& name)
{
    QString n = name;
    // "Tool.EXE" is looked up as "Tool".
    if (n.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        n.chop(4);
    return file(n);
}

} // namespace lv
