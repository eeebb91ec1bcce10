// Gathers one HTTP request from the bytes of one connection, however the network splits them: the header
// up to its empty line, then exactly as many body bytes as Content-Length names. A request that breaks the
// size caps or names an unreadable body length is refused, so a client can never make the server hold an
// unbounded buffer; so is a header line that HTTP/1.1 refuses (folded, or a blank before the colon). Bytes after the request belong to the next request of a kept connection (next()). The
// buffer keeps its room from one request to the next, so a reader that lives with its connection slot
// gathers requests without allocating.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace lv {

class HttpRequestReader {
public:
    enum class Status { Incomplete, Complete, Refused };

    struct Limits {
        int headerBytes = 8 * 1024; // request line and header fields, with the empty line
        int bodyBytes = 64 * 1024;  // the posted arguments of the pages are a few dozen bytes
    };

    HttpRequestReader() = default;
    explicit HttpRequestReader(Limits limits) : limits_(limits) {}

    // Takes the next bytes that arrived; once the status is Complete or Refused further bytes change nothing.
    Status add(QByteArrayView bytes);
    Status status() const { return status_; }
    // Whether nothing of a request has arrived.
    bool isEmpty() const { return buffer_.isEmpty(); }

    // The most bytes a request can have; a connection need not buffer more.
    int largestRequest() const { return limits_.headerBytes + 4 + limits_.bodyBytes; }

    // The whole request, header and body, once Complete; valid until the next call that changes the reader.
    QByteArrayView request() const
    {
        return status_ == Status::Complete ? QByteArrayView(buffer_).first(headerLength_ + bodyLength_) : QByteArrayView();
    }

    // Takes bytes that arrived behind the Complete request in hand: the start of the next request (or more).
    void addBehind(QByteArrayView bytes);
    // Whether the bytes behind the Complete request already hold the next request whole: what the client
    // has sent and the server has read, beyond the request in hand.
    bool nextIsWhole() const;

    // Starts on the next request of a kept connection: the bytes that arrived behind a Complete request
    // are its start (and may already make it whole); after a refusal, or with nothing Complete, it starts
    // empty.
    Status next();
    // Drops everything gathered, whole requests included, keeping the buffer's room: the slot's next
    // connection starts on nothing of this one's.
    void clear();

private:
    static constexpr qsizetype kKeptRoom = 16 * 1024;

    // Starts on the bytes left in the buffer.
    Status restart();

    // Looks for the empty line that ends the header; CR LF lines and bare LF lines are both taken.
    bool findHeaderEnd();
    // Reads Content-Length from the header; false when it is malformed, repeated with other values, or
    // when the request announces a chunked body, whose length cannot be known in advance, and when a field
    // line is folded onto the next or has a blank before its colon.
    bool readHeaderFields();

    Limits limits_;
    Status status_ = Status::Incomplete;
    QByteArray buffer_;
    int headerLength_ = -1; // bytes up to and with the empty line, -1 until it has arrived
    int searched_ = 0;      // bytes already searched for the empty line
    int bodyLength_ = 0;
};

} // namespace lv
