// Texts from an old installation: settings files that were written in a Windows code page rather than
// UTF-8. The conversion goes through iconv.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace lv {

// True when the bytes are valid UTF-8 (an empty array is).
bool isValidUtf8(const QByteArray& bytes);
// The bytes read in the code page named as iconv knows it ("CP1252", "CP932", ...); nothing when the
// code page is unknown or the bytes are not text in it.
std::optional<QString> decodeCodePage(const QByteArray& bytes, const char* codePage);

} // namespace lv
