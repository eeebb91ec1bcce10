// Fuzz target of the request side of the web server: the bytes of one connection, split into reads as the
// input says, gathered by HttpRequestReader under small caps; a whole request then goes through the request
// line reader, the path mapping and the reading of the posted date, as the server takes them.
// The documented failures (LvError) are expected; a mapped path that could leave the web root, or anything
// else going wrong, is a finding.
//
// Input: byte 0 the size of each read (1..256, 0 meaning all at once), then the connection's bytes.
#include "web/HttpRequestReader.h"
#include "platform/LvError.h"
#include "web/WebPaths.h"
#include "web/WebRequest.h"
#include "web/WebState.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void handle(QByteArrayView request)
{
    const QString text = QString::fromUtf8(request);
    lv::WebRequest line;
    try {
        line = lv::WebRequest::read(request);
    } catch (const lv::LvError& e) {
        check(e.number() == lv::InvalidCall);
        return;
    }
    const QString mapped = lv::MapRequestPath(QString::fromUtf8(line.path), QStringLiteral("index.htm"));
    check(mapped.startsWith(QStringLiteral("Net/")));
    check(!mapped.contains(QStringLiteral("..")));

    lv::WebState state;
    state.WebArg = text.mid(text.indexOf(QStringLiteral("MachineIndexArgu=")) + 17);
    try {
        state.MachineIndex();
        state.ParseDateArg(state.WebArg);
        state.ParseMonthArg(state.WebArg);
    } catch (const lv::LvError& e) {
        check(e.number() == lv::Overflow || e.number() == lv::SubscriptOutOfRange);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t step = data[0] == 0 ? size : data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    lv::HttpRequestReader reader(lv::HttpRequestReader::Limits{512, 256});
    for (qsizetype at = 0; at < bytes.size() && reader.status() == lv::HttpRequestReader::Status::Incomplete;
         at += qsizetype(step))
        reader.add(bytes.mid(at, qsizetype(step)));
    const QByteArrayView request = reader.request();
    check((reader.status() == lv::HttpRequestReader::Status::Complete) == !request.isEmpty());
    check(request.size() <= 512 + 256);
    if (reader.status() == lv::HttpRequestReader::Status::Complete)
        handle(request);
    return 0;
}
