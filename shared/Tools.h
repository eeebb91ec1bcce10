// Whole-file text reads and writes and the byte-array helpers of the request frames. Text settings files
// are always read whole into one text and written whole from one text with one CR LF after it.
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <cstdint>

namespace lv {

// The whole file as text, line ends untouched; "N" when the file is missing, empty or unreadable. A missing
// file is left missing: reading never creates files. The file is UTF-8; one that is not (a settings file
// of an old installation) is read in the Windows code page of the language `languageIndex` (by default
// the current one), so nothing is lost and the next save writes it as UTF-8.
QString ReadTextFile(const QString& path);
QString ReadTextFile(const QString& path, int languageIndex);

// The bytes of a whole file, or what keeps them from being read.
struct FileBytes {
    QByteArray bytes;
    // Empty when the file was read; else what is wrong with it: "does not exist", "is a folder", "is empty"
    // or "cannot be read (the system's reason)".
    QString problem;
    bool missing = false; // the problem is that the file does not exist
};
FileBytes readFileBytes(const QString& path);

// The text of a file's bytes as ReadTextFile reads them: UTF-8, or else the Windows code page of the
// language `languageIndex`; bytes that are text in neither read as U+FFFD, and `lossy` (when given) tells
// whether any did. `path` names the file in the log.
QString textOfFileBytes(const QByteArray& bytes, int languageIndex, const QString& path, bool* lossy = nullptr);

// The text with every line end that is a lone LF made CR LF: a settings file saved with Linux line ends
// reads as one saved with the suite's own. A CR LF stays as it is.
QString withCrLfLineEnds(const QString& text);

// The Windows code page of a language column: 950 Chinese (Taiwan), 936 Chinese (China), 949 Korean,
// 932 Japanese, 1252 for the Western languages and any unknown column.
const char* codePageOfLanguage(int languageIndex);

// Replaces the file with the text followed by CR LF. The text goes to a temporary file in the same folder
// that is renamed over the old one, so a failed write leaves the old file intact. False on any failure.
bool WriteTextFile(const QString& path, const QString& text);
// The same with the permissions the file gets, whatever the old file had (Set.qcf: the owner's only). The
// temporary file has them before the text goes in.
bool WriteTextFile(const QString& path, const QString& text, QFileDevice::Permissions permissions);
// Replaces the file, as WriteTextFile does, with exactly the text: nothing is added (a file written back
// keeps its own ending).
bool WriteTextFileAsIs(const QString& path, const QString& text);
// WriteTextFile for a text already in UTF-8: a large text (the CSV export) is spared a second copy.
bool WriteTextFileUtf8(const QString& path, QByteArray text);

// Removes the CR and LF characters at the end of the text, in place, and returns the result. A text made
// only of line ends is left as it was.
QString TrimLineEnds(QString& text);

// Appends the one-byte code of each character; fails with error 5 on a character above 255, keeping the
// bytes appended before it.
void AppendTextBytes(const QString& text, QByteArray& array);
void AppendByte(uint8_t value, QByteArray& array);

// Exclusive-or of the bytes from first to last, both included; 0 when first > last. Fails with error 9
// when an index lies outside the array.
uint8_t XorRange(const QByteArray& array, int first, int last);

} // namespace lv
