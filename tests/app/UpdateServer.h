#pragma once
// A small HTTPS server on loopback for update checks: a self-signed certificate made at start
// (trusted by the test process alone), a table of paths to answers, and a record of what was
// asked. Plus an Ed25519 signing key as a feed's publisher would hold it.
#include <QByteArray>
#include <QSslCertificate>
#include <QSslServer>
#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace corvane::testing {

class UpdateServer : public QObject {
    Q_OBJECT

public:
    struct Answer {
        int status = 200;
        QByteArray body{};
        QByteArray location{};  // for a redirect
    };

    UpdateServer();
    // Makes the server's certificate one the process trusts.
    void trustCertificate() const;
    QString url(const QByteArray& path) const;

    std::map<QByteArray, Answer> answers;  // by path; anything else is 404
    std::vector<QByteArray> requested;     // paths, in order

private:
    void serve(QSslSocket* socket);

    QSslServer server_;
    QSslCertificate certificate_;
};

class SigningKey {
public:
    SigningKey();
    ~SigningKey();
    QByteArray publicKeyBase64() const;
    QByteArray signatureBase64(const QByteArray& message) const;

private:
    struct Key;
    std::unique_ptr<Key> key_;
};

}  // namespace corvane::testing
