// Request paths to files of the web root, confined to it.
#include "web/WebPaths.h"

#include "platform/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace lv {

namespace {

bool hasHiddenComponent(const QString& relative)
{
    // Empty parts are skipped, so a leading or doubled "/" does not matter; "/a/.b/c" is hidden
    // because of its middle part.
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::any_of(parts.begin(), parts.end(), [](const QString& p) { return p.startsWith(QLatin1Char('.')); });
}

} // namespace

QString MapRequestPath(const QString& path, const QString& defaultPage)
{
    const QString source = path.isEmpty() || path == QLatin1String("/") ? defaultPage : path.mid(1);
    QString copy;
    const qsizetype length = source.size();
    // For "x/../y" the dots at index 2 move i to 4 and the loop's own step to 5, the "y", giving
    // "x/y". A dot is kept only when no dot follows it, so the result never contains "..".
    for (qsizetype i = 0; i < length; ++i) {
        if (source[i] == QLatin1Char('/'))
            copy += QLatin1Char('/');
        else if (QStringView(source).mid(i, 2) == QLatin1String(".."))
            i += 2; // the two dots and the character behind them
        else
            copy += source[i];
    }
    return webRootName() + QLatin1Char('/') + copy;
}

QString LocateWebFile(const QString& mappedPath)
{
    const QString root = QFileInfo(ProgramFolder::file(QLatin1Char('/') + webRootName())).canonicalFilePath();
    if (root.isEmpty())
        return {};
    return LocateWebFile(mappedPath, root);
}

QString LocateWebFile(const QString& mappedPath, const QString& root)
{
    // The file system would take the name only up to a NUL byte.
    if (mappedPath.contains(QChar(0)))
        return {};
    // Tests the names as requested, which catches a hidden link even when its target has a visible
    // name.
    if (hasHiddenComponent(mappedPath.mid(webRootName().size())))
        return {};
    const QString canonical = QFileInfo(ProgramFolder::file(QLatin1Char('/') + mappedPath)).canonicalFilePath();
    // The added "/" keeps a sibling such as "Net2" from matching the root "Net", and rules out the
    // root itself.
    if (canonical.isEmpty() || !canonical.startsWith(root + QLatin1Char('/')))
        return {};
    // Tests again after links are resolved: a visible link may lead to a hidden file or folder.
    if (hasHiddenComponent(canonical.mid(root.size())))
        return {};
    std::error_code error;
    // With the error_code overload a failing query, such as for a file just removed, gives false
    // instead of throwing.
    if (!std::filesystem::is_regular_file(std::filesystem::path(QFile::encodeName(canonical).toStdString()), error))
        return {};
    return canonical;
}

} // namespace lv
