// What one request asks for: its method and the path of its request line, read the way the pages' links
// and forms send them. Methods compare exactly ("get" is no GET); HEAD asks for what GET would get without
// its body; any other method asks for nothing and gets the default page. The request is read as bytes: every text it is compared with is ASCII.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace lv {

struct WebRequest {
    enum class Method { Get, Head, Post, Other };
    Method method = Method::Other;
    // The path as sent, up to the blank before the protocol ("/GraphicShow.htm"); empty for Other.
    QByteArray path;
    // Whether the client keeps the connection for further requests: HTTP/1.1 unless its Connection field
    // names "close", HTTP/1.0 only when it names "keep-alive".
    bool keepAlive = false;

    // Reads the request line and header of `request` (the whole request). A GET, HEAD or POST whose request
    // line has no blank after the path, or whose path holds a NUL byte, fails with error 5.
    static WebRequest read(QByteArrayView request);
};

} // namespace lv
