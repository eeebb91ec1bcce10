// Where a request's file lies: the request path mapped below the web root "Net" of the program folder, and
// the lookup that finds the file without regard to letter case and refuses everything that is not a plain,
// visible file inside the web root once links are resolved.
#pragma once

#include <QString>

namespace lv {

// The folder of the program folder that holds the pages and pictures.
inline QString webRootName() { return QStringLiteral("Net"); }

// Maps a request path below the web root: "" and "/" become `defaultPage`, otherwise the leading character
// (the "/") is dropped; then, walking the rest once from its first character, every ".." is skipped
// together with the character behind it and every other character is kept. The result starts with the web
// root's name and uses "/" as separator: "/x/../y" gives "Net/x/y", "/../Set.qcf" gives "Net/Set.qcf",
// "/a..b" gives "Net/a". Percent escapes are not decoded.
QString MapRequestPath(const QString& path, const QString& defaultPage);

// The full path of the file that a mapped path names, found component by component without regard to
// letter case; empty when the path holds a NUL byte, when that is no plain file (a folder, a device, a
// pipe), when it or a folder on its way below the web root is hidden (its name starts with "."), when it
// does not exist, or when it lies outside the web root after every link on the way is resolved.
QString LocateWebFile(const QString& mappedPath);
// The same against the web root `root` as resolved before (links resolved), without looking it up again.
QString LocateWebFile(const QString& mappedPath, const QString& root);

} // namespace lv
