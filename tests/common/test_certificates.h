#pragma once

// Certificates for HTTPS tests: makeTestCertificates() runs the openssl command to create, in a
// folder the test owns, a test CA, a server certificate it signed for 127.0.0.1 and localhost,
// and a self-signed one.

#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

namespace pizarra::test {

// PEM files made by the openssl command for one test run.
struct TestCertificates {
    QString caCert;     // the test CA
    QString serverCert; // signed by the test CA, for 127.0.0.1 and localhost
    QString serverKey;
    QString selfSignedCert; // for 127.0.0.1, signed by nobody the client trusts
    QString selfSignedKey;
    QString error; // set when making them failed

    QList<QSslCertificate> caCertificates() const {
        return QSslCertificate::fromPath(caCert, QSsl::Pem);
    }
};

// Creates a CA (name tells them apart when a test needs two) and the two server certificates in
// dir. Needs the openssl command.
inline TestCertificates makeTestCertificates(const QString& dir,
                                             const QString& name = QStringLiteral("ca")) {
    TestCertificates out;
    const auto path = [&](const QString& file) { return QDir(dir).filePath(name + "-" + file); };
    const auto run = [&](const QStringList& args) {
        if (!out.error.isEmpty())
            return;
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("openssl"), args);
        if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            out.error = QStringLiteral("openssl %1: %2")
                            .arg(args.join(' '), QString::fromLocal8Bit(process.readAll()));
    };
    const QStringList ecKey = {
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    const QString san = QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost");

    out.caCert = path("ca.crt");
    const QString caKey = path("ca.key");
    run(QStringList{"req", "-x509"} + ecKey +
        QStringList{"-keyout", caKey, "-out", out.caCert, "-days", "2", "-subj",
                    "/CN=Pizarra test CA " + name, "-addext", "basicConstraints=critical,CA:TRUE",
                    "-addext", "keyUsage=critical,keyCertSign,cRLSign"});

    out.serverKey = path("server.key");
    out.serverCert = path("server.crt");
    const QString csr = path("server.csr");
    run(QStringList{"req", "-new"} + ecKey +
        QStringList{"-keyout", out.serverKey, "-out", csr, "-subj", "/CN=127.0.0.1"});
    const QString extFile = path("server.ext");
    {
        QFile ext(extFile);
        if (ext.open(QIODevice::WriteOnly)) {
            ext.write((san + "\nbasicConstraints=CA:FALSE\n"
                             "keyUsage=critical,digitalSignature,keyEncipherment\n"
                             "extendedKeyUsage=serverAuth\n")
                          .toUtf8());
        } else if (out.error.isEmpty()) {
            out.error = QStringLiteral("cannot write %1").arg(extFile);
        }
    }
    run({"x509", "-req", "-in", csr, "-CA", out.caCert, "-CAkey", caKey, "-CAcreateserial", "-out",
         out.serverCert, "-days", "2", "-extfile", extFile});

    out.selfSignedKey = path("self.key");
    out.selfSignedCert = path("self.crt");
    run(QStringList{"req", "-x509"} + ecKey +
        QStringList{"-keyout", out.selfSignedKey, "-out", out.selfSignedCert, "-days", "2", "-subj",
                    "/CN=127.0.0.1", "-addext", san});
    return out;
}

} // namespace pizarra::test
