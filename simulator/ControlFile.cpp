// Change detection by modification time and size: cheap enough to run before every request.
#include "simulator/ControlFile.h"

#include <QFile>
#include <QFileInfo>

namespace lv::sim {

bool ControlFile::changed(QString& text)
{
    if (path_.isEmpty())
        return false;
    const QFileInfo info(path_);
    const bool exists = info.exists();
    if (exists == existed_ && (!exists || (info.lastModified() == modified_ && info.size() == size_)))
        return false;
    existed_ = exists;
    modified_ = exists ? info.lastModified() : QDateTime();
    size_ = exists ? info.size() : -1;
    text.clear();
    QFile file(path_);
    if (exists && file.open(QIODevice::ReadOnly))
        text = QString::fromUtf8(file.readAll());
    return true;
}

} // namespace lv::sim
