// The kept connection to Data1.mdb.
#include "web/Data1Link.h"

#include "shared/Data1Tables.h"

#include <QFile>
#include <sys/stat.h>

namespace lv {

Database& Data1Link::database()
{
    const QString path = Data1::path();
    struct stat info {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &info) == 0;
    // Device and inode numbers tell a replaced file from the one still open, even when the path is
    // unchanged.
    const bool same = exists && db_.isOpen() && path == path_ && info.st_dev == device_ && info.st_ino == inode_;
    if (!same) {
        close();
        db_ = Database::OpenDatabase(path); // a missing file fails here
        // Path and file identity are recorded only after the open succeeded; after a failure db_
        // stays closed and the next call tries again.
        path_ = path;
        device_ = info.st_dev;
        inode_ = info.st_ino;
    }
    return db_;
}

void Data1Link::close()
{
    db_.Close();
    db_ = Database();
    path_.clear();
}

} // namespace lv
