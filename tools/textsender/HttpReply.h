// Reads the reply of a socket gateway as it arrives, until it is complete: the body's Content-Length
// reached, the last chunk of a chunked body, or, for a body with neither, the peer's close. A reply is
// never taken from its first piece alone, and only a complete HTTP reply with a 2xx status is read at all.
#pragma once

#include <QByteArray>
#include <QString>

namespace lv {

class HttpReply {
public:
    static constexpr qsizetype MaxBytes = 1 << 20; // a gateway's answer is a few lines

    void append(const QByteArray& bytes);
    // The peer closed the connection: nothing more will come.
    void close() { closed_ = true; }
    // Whether the whole reply is there.
    bool complete() const;
    // Why the reply cannot be read as a gateway's answer (no reply, not HTTP, incomplete, too large, a
    // status other than 2xx); empty when it can.
    QString fault() const;
    // True after more than MaxBytes arrived; the rest is dropped.
    bool tooLarge() const { return tooLarge_; }

    // The status code of the status line; 0 when the reply does not begin with "HTTP/".
    int status() const;
    // The body after the header (chunks joined).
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
    bool closed_ = false;
};

} // namespace lv
