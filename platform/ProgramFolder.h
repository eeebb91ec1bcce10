// Where the suite finds its files. The program folder is $LUMIVOLTA_HOME when set, else the folder of the
// running executable. Windows-style suffixes ("\database\Data1.mdb") are joined with "/", and existing
// files are found without regard to letter case in each path component, as the original file system did.
#pragma once

#include <QString>

namespace lv {

class ProgramFolder {
public:
    // The program folder, without a trailing separator.
    static QString path();
    // Overrides the folder for this process (tests); an empty text returns to the default rule.
    static void setPath(const QString& folder);

    // The program folder joined with a suffix such as "\database\Data1.mdb" or "/Net/index.htm", resolved
    // against existing files without regard to case. A path that does not exist yet keeps the components
    // it could not match as written, so new files are created with the name as given.
    static QString file(const QString& suffix);

    // The path of a helper program: ".exe" dropped, looked up like `file`.
    static QString program(const QString& name);
};

// Resolves `path` component by component: each component that exists with other letter case is replaced by
// the existing name (an exact match wins). Components after the first that does not exist stay as written.
QString resolveCaseInsensitive(const QString& path);

// Turns "\a\b" into "/a/b" (backslashes become "/", doubled separators collapse).
QString toNativeSuffix(const QString& suffix);

} // namespace lv
