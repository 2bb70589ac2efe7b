#include "SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QRegularExpression>

namespace corvane {

namespace {
constexpr char showMessage[] = "show\n";
constexpr int answerTimeoutMs = 2000;
constexpr qint64 maxMessageBytes = 64;
}  // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& key, QObject* parent)
    : QObject(parent), socketPath_(QDir(folder).filePath(key + ".socket")), lock_(QDir(folder).filePath(key + ".lock")) {
    // Only a dead holder makes the lock stale, never its age: Velmora runs for days.
    lock_.setStaleLockTime(0);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (auto* connection = server_.nextPendingConnection()) serve(connection);
    });
}

SingleInstance::~SingleInstance() {
    server_.close();
}

QString SingleInstance::keyFor(uid_t uid, const QString& display) {
    QString reduced = display;
    if (reduced.startsWith(QLatin1String("unix:"))) reduced.remove(0, 4);
    if (int colon = reduced.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        if (int dot = reduced.indexOf(QLatin1Char('.'), colon); dot >= 0) reduced.truncate(dot);
    }
    if (reduced.startsWith(QLatin1Char(':'))) reduced.remove(0, 1);
    reduced.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return QStringLiteral("velmora-%1-%2").arg(uid).arg(reduced);
}

QString SingleInstance::defaultFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QDir(runtime).exists() ? runtime : QDir::tempPath();
}

SingleInstance::Role SingleInstance::start() {
    if (lock_.tryLock(0)) {
        // A socket left by a Velmora that crashed would make listen() fail.
        QLocalServer::removeServer(socketPath_);
        return server_.listen(socketPath_) ? Role::primary : Role::failed;
    }
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(answerTimeoutMs)) return Role::failed;
    socket.write(showMessage);
    bool sent = socket.waitForBytesWritten(answerTimeoutMs);
    socket.disconnectFromServer();
    return sent ? Role::handedOver : Role::failed;
}

void SingleInstance::serve(QLocalSocket* connection) {
    connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
    auto read = [this, connection] {
        // Only whole lines count; anything longer than a message is someone else's talk.
        while (connection->canReadLine()) {
            if (connection->readLine(maxMessageBytes) == showMessage) emit showRequested();
        }
        if (connection->bytesAvailable() > maxMessageBytes) connection->abort();
    };
    connect(connection, &QLocalSocket::readyRead, this, read);
    read();  // the message may have arrived with the connection
}

}  // namespace corvane
