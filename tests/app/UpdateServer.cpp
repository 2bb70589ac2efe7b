#include "UpdateServer.h"

#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <random>
#include <stdexcept>
#include <string>

namespace corvane::testing {

namespace {

// A unique_ptr whose deleter calls the given OpenSSL free function; the lambda inside decltype
// makes the deleter an empty, stateless type.
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, decltype([](T* p) { Free(p); })>;

// Runs a PEM writer into a memory BIO and copies out the bytes it wrote; any result other than 1
// throws.
QByteArray pem(const std::function<int(BIO*)>& write) {
    Owned<BIO, BIO_free_all> bio(BIO_new(BIO_s_mem()));
    if (write(bio.get()) != 1) throw std::runtime_error("could not write PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, size);
}

// A P-256 key and a certificate for 127.0.0.1 signed by that key.
std::pair<QSslCertificate, QSslKey> selfSignedLoopbackIdentity() {
    Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    Owned<X509, X509_free> certificate(X509_new());
    if (!key || !certificate) throw std::runtime_error("could not make a key");
    // The version field counts from zero, so 2 selects X.509 v3, which the extensions added below
    // require.
    X509_set_version(certificate.get(), 2);
    // Each server's own name: the trust store finds an issuer by name, and earlier servers' are there too.
    const long serial = long(std::random_device{}() & 0x7fffffff);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
    // Valid from one hour before now until one day after.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 86400);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* name = X509_get_subject_name(certificate.get());
    const std::string commonName = "Velmora update test " + std::to_string(serial);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    // The issuer name is the subject name, which together with signing by the same key makes the
    // certificate self-signed.
    X509_set_issuer_name(certificate.get(), name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate.get(), certificate.get(), nullptr, nullptr, 0);
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        Owned<X509_EXTENSION, X509_EXTENSION_free> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
        X509_add_ext(certificate.get(), extension.get(), -1);
    }
    if (X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0) throw std::runtime_error("could not sign");
    const auto certificatePem = pem([&](BIO* bio) { return PEM_write_bio_X509(bio, certificate.get()); });
    const auto keyPem = pem([&](BIO* bio) {
        return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return {QSslCertificate(certificatePem, QSsl::Pem), QSslKey(keyPem, QSsl::Ec, QSsl::Pem)};
}

// Reason phrases for the status line; any other status, such as 500, is sent as "Error".
QByteArray reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    default: return "Error";
    }
}

}  // namespace

UpdateServer::UpdateServer() {
    auto [certificate, key] = selfSignedLoopbackIdentity();
    certificate_ = certificate;
    auto configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    server_.setSslConfiguration(configuration);
    // Drains every pending connection each time the signal fires and hands it to serve.
    connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (auto* socket = qobject_cast<QSslSocket*>(server_.nextPendingConnection())) serve(socket);
    });
    if (!server_.listen(QHostAddress::LocalHost)) throw std::runtime_error("could not listen");
}

// It reads the current default, adds this certificate and stores it back, so certificates trusted
// earlier stay trusted. The change reaches connections configured from the default after this
// call.
void UpdateServer::trustCertificate() const {
    auto configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(certificate_);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

QString UpdateServer::url(const QByteArray& path) const {
    return QStringLiteral("https://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QString::fromLatin1(path));
}

// The buffer is shared so the readyRead handler keeps it across calls. Reading goes on until the
// blank line that ends the headers. The path is the second space-separated word of the request
// line, and any body is ignored. An unknown path gets a 404, each reply closes the connection, and
// the socket deletes itself on disconnect.
void UpdateServer::serve(QSslSocket* socket) {
    auto request = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
        request->append(socket->readAll());
        if (!request->contains("\r\n\r\n")) return;
        const QByteArray path = request->split(' ').value(1);
        requested.push_back(path);
        const auto found = answers.find(path);
        const Answer answer = found == answers.end() ? Answer{404, "not here"} : found->second;
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(answer.status) + " " + reason(answer.status) + "\r\n";
        if (!answer.location.isEmpty()) reply += "Location: " + answer.location + "\r\n";
        reply += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
        socket->write(reply);
        socket->disconnectFromHost();
    });
}

struct SigningKey::Key {
    Owned<EVP_PKEY, EVP_PKEY_free> pkey{EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519")};
};

SigningKey::SigningKey() : key_(std::make_unique<Key>()) {}
SigningKey::~SigningKey() = default;

// An Ed25519 raw public key is 32 bytes, encoded here without any surrounding structure.
QByteArray SigningKey::publicKeyBase64() const {
    unsigned char raw[32];
    std::size_t length = sizeof raw;
    EVP_PKEY_get_raw_public_key(key_->pkey.get(), raw, &length);
    return QByteArray(reinterpret_cast<const char*>(raw), qsizetype(length)).toBase64();
}

// Ed25519 signs the message in one pass with no separate digest, hence the null digest type; the
// signature is 64 bytes.
QByteArray SigningKey::signatureBase64(const QByteArray& message) const {
    Owned<EVP_MD_CTX, EVP_MD_CTX_free> context(EVP_MD_CTX_new());
    unsigned char signature[64];
    std::size_t length = sizeof signature;
    EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_->pkey.get());
    EVP_DigestSign(context.get(), signature, &length, reinterpret_cast<const unsigned char*>(message.constData()),
                   std::size_t(message.size()));
    return QByteArray(reinterpret_cast<const char*>(signature), qsizetype(length)).toBase64();
}

}  // namespace corvane::testing
