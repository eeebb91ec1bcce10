// Code-page conversion through iconv.
#include "platform/LegacyText.h"

#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>
#include <vector>

namespace lv {

bool isValidUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works only when its result is turned into a QString, so this must come before
    // hasError().
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

std::optional<QString> decodeCodePage(const QByteArray& bytes, const char* codePage)
{
    const iconv_t cd = iconv_open("UTF-8", codePage);
    if (cd == iconv_t(-1))
        return std::nullopt;
    // Four bytes per input byte leave room for the longest UTF-8 character; the 16 keep the buffer
    // non-empty for empty input.
    std::vector<char> out(size_t(bytes.size()) * 4 + 16);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == size_t(-1) || inLeft != 0)
        return std::nullopt;
    return QString::fromUtf8(out.data(), qsizetype(out.size() - outLeft));
}

} // namespace lv
