// A certificate authority and a server certificate for 127.0.0.1 and localhost, made with openssl when a
// test runs (nothing secret is kept in the tree). The authority's certificate file is what a client
// under test is told to trust.
#pragma once

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>

namespace lv::test {

class TestCertificates {
public:
    TestCertificates()
    {
        const QString days = QStringLiteral("2");
        ok_ = openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", file("ca.key"), "-out", file("ca.pem"),
                       "-days", days, "-subj", "/CN=Lumivolta test authority"})
              && openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", file("server.key"), "-out", file("server.csr"),
                          "-subj", "/CN=localhost"});
        if (ok_) {
            QFile extensions(file("server.ext"));
            ok_ = extensions.open(QIODevice::WriteOnly)
                  && extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n") > 0;
            extensions.close();
        }
        ok_ = ok_ && openssl({"x509", "-req", "-in", file("server.csr"), "-CA", file("ca.pem"), "-CAkey", file("ca.key"),
                              "-CAcreateserial", "-out", file("server.pem"), "-days", days, "-extfile", file("server.ext")});
    }

    bool ok() const { return ok_; }
    QString authorityFile() const { return file("ca.pem"); }
    QSslCertificate serverCertificate() const { return QSslCertificate::fromPath(file("server.pem")).value(0); }
    QSslKey serverKey() const
    {
        QFile key(file("server.key"));
        return key.open(QIODevice::ReadOnly) ? QSslKey(&key, QSsl::Rsa) : QSslKey();
    }

private:
    QString file(const char* name) const { return dir_.filePath(QLatin1String(name)); }
    static bool openssl(const QStringList& arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("openssl"), arguments);
        return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QTemporaryDir dir_;
    bool ok_ = false;
};

} // namespace lv::test
