// The control file lets a running simulator change its devices' misbehaviours and flags: each line is a
// device address (ASCII: device number) followed by option words, as in the configuration ("1 silent",
// "4 flags=3,33 slow=800"). Whenever the file changes, every device goes back to its configured behaviour
// and then the lines apply; so removing a line undoes it. The file is looked at before every request.
#pragma once

#include <QDateTime>
#include <QString>

namespace lv::sim {

class ControlFile {
public:
    explicit ControlFile(const QString& path = {}) : path_(path) {}
    QString path() const { return path_; }
    // True (once) when the file was created, changed or removed since the last call; `text` then holds
    // its content (empty when it is gone).
    bool changed(QString& text);

private:
    QString path_;
    bool existed_ = false;
    QDateTime modified_;
    qint64 size_ = -1;
};

} // namespace lv::sim
