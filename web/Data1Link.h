// One read connection to Data1.mdb for the graph and event pages. Opening the file costs more than the
// queries of a page (the schema of every device's tables is read again), so the connection stays open
// between requests. It is opened again when the file at its path is another file (replaced, or another
// program folder) and closed when the file is gone.
#pragma once

#include "platform/dao/Database.h"

#include <QString>
#include <sys/types.h>

namespace lv {

class Data1Link {
public:
    // The open connection to the program folder's Data1.mdb; fails as Database::OpenDatabase does.
    Database& database();
    void close();

private:
    Database db_;
    QString path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

} // namespace lv
