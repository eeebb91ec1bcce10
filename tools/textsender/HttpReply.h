// Reads the reply of a socket gateway as it arrives, until it is complete: the body's Content-Length
// reached, the last chunk of a chunked body, or the peer's close. A reply is never taken from its first
// piece alone.
#pragma once

#include <QByteArray>
#include <QString>

namespace lv {

class HttpReply {
public:
    static constexpr qsizetype MaxBytes = 1 << 20; // a gateway's answer is a few lines

    void append(const QByteArray& bytes);
    // Whether the reply is complete without waiting for the peer's close.
    bool complete() const;
    // True after more than MaxBytes arrived; the rest is dropped.
    bool tooLarge() const { return tooLarge_; }

    // The status code of the status line; 0 when the reply does not begin with "HTTP/".
    int status() const;
    // The body: after the header when there is one (chunks joined), else the whole reply.
    QByteArray body() const;
    bool empty() const { return data_.isEmpty(); }

private:
    qsizetype headerEnd() const; // index after the empty line, -1 while not all there
    QByteArray header() const;
    bool chunked() const;
    qsizetype contentLength() const; // -1 when none
    // The joined chunks, and whether the last chunk arrived.
    QByteArray dechunk(bool* finished) const;

    QByteArray data_;
    bool tooLarge_ = false;
};

} // namespace lv
