// Files that must never be seen half written or by others: the atomic replacement of a text file (a
// temporary file in the same folder, flushed to the disk and renamed over the old one) and the per-user
// key file (exactly one key, owner-only, in an owner-only folder). The only place that knows the system
// calls behind them.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFileDevice>
#include <QString>
#include <cstddef>

namespace lv::files {

// Replaces the file with the bytes: written to a temporary file with `permissions`, synced, and renamed
// over the old one, so a failure leaves the old file as it was. False (and a log line) on any failure.
// The temporary file is hidden beside the target, ".<name>.XXXXXX.tmp", so nothing that looks for the
// target's name (the data board's reader) takes it for the file.
bool replaceAtomically(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions);

// Removes from `folder` the temporary files of replaceAtomically that a write stopped between its write
// and its rename left behind (a kill, a power cut): regular files named as above, last modified before
// `modifiedBefore`, so a write still under way keeps its file. Each removal is logged; returns how many.
int removeLeftTemporaries(const QString& folder, const QDateTime& modifiedBefore);

enum class PrivateRead { Read, Missing, Failed };
// Reads exactly `size` bytes from a file that holds that many; a file that others could read is made
// owner-only (with a log line), and so is its folder when this user owns it.
PrivateRead readPrivateFile(const QString& path, unsigned char* data, size_t size);

enum class PrivateCreate { Created, AlreadyThere, Failed };
// Makes the file with the bytes, owner-only, only when it does not exist yet (AlreadyThere when another
// process made it first). Its folder is made owner-only, also when it was there before (made by another
// program with other modes) and this user owns it. A file that could not be written whole
// is removed again.
PrivateCreate createPrivateFile(const QString& path, const unsigned char* data, size_t size);

} // namespace lv::files
