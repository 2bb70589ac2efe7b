#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <QRegularExpression>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvane {

namespace {
constexpr char showMessage[] = "show\n";
constexpr char shownAnswer[] = "shown\n";
// A running Velmora answers once its event loop runs, which can take a few seconds after it took the
// lock (it reads its files and the whole desktop first); a later start waits that long for it.
constexpr int handOverTimeoutMs = 5000;
constexpr int retryIntervalMs = 50;
constexpr qint64 maxMessageBytes = 64;

// The folder is private, but root and a process that inherited a descriptor can still reach the socket.
bool peerIsThisUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::getuid();
}
}  // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& key, QObject* parent)
    : QObject(parent), socketPath_(QDir(folder).filePath(key + ".socket")), lock_(QDir(folder).filePath(key + ".lock")),
      server_(this) {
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
    return QStringLiteral("velmora-%1-%2").arg(uid).arg(displayKey(display));
}

QString SingleInstance::displayKey(const QString& display) {
    QString reduced = display;
    if (reduced.startsWith(QLatin1String("unix:"))) reduced.remove(0, 4);
    if (int colon = reduced.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        if (int dot = reduced.indexOf(QLatin1Char('.'), colon); dot >= 0) reduced.truncate(dot);
    }
    if (reduced.startsWith(QLatin1Char(':'))) reduced.remove(0, 1);
    reduced.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return reduced;
}

QString SingleInstance::folderFor(const QString& runtimeFolder, const QString& cacheFolder, const QString& home,
                                 const QString& host) {
    if (QDir::isAbsolutePath(runtimeFolder)) return runtimeFolder;
    const QString cache = QDir::isAbsolutePath(cacheFolder) ? cacheFolder : QDir(home).filePath(QStringLiteral(".cache"));
    QString name = host.left(64);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return QDir(cache).filePath(QStringLiteral("Velmora/instance-") + name);
}

std::optional<QString> SingleInstance::privateFolder(const QString& folder, uid_t uid, QString& problem) {
    const QByteArray path = QFile::encodeName(folder);
    QDir().mkpath(QFileInfo(folder).path());
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        problem = QStringLiteral("%1 could not be created: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    struct stat info{};
    if (::lstat(path.constData(), &info) != 0) {
        problem = QStringLiteral("%1 could not be examined: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    if (!S_ISDIR(info.st_mode)) {
        problem = QStringLiteral("%1 is not a folder").arg(folder);
    } else if (info.st_uid != uid) {
        problem = QStringLiteral("%1 belongs to user %2").arg(folder).arg(info.st_uid);
    } else if (info.st_mode & (S_IRWXG | S_IRWXO)) {
        problem = QStringLiteral("%1 is open to other users (mode %2)").arg(folder).arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'));
    } else {
        return folder;
    }
    return std::nullopt;
}

SingleInstance::Role SingleInstance::start() {
    QDeadlineTimer deadline(handOverTimeoutMs);
    for (;;) {
        if (lock_.tryLock(0)) {
            // A socket left by a Velmora that crashed would make listen() fail.
            QLocalServer::removeServer(socketPath_);
            return server_.listen(socketPath_) ? Role::primary : Role::failed;
        }
        if (auto role = askRunningOne(deadline)) return *role;
        if (deadline.hasExpired()) return Role::failed;
        // The holder has not made its socket yet, or it just quit and its lock is about to be free.
        QThread::msleep(retryIntervalMs);
    }
}

std::optional<SingleInstance::Role> SingleInstance::askRunningOne(const QDeadlineTimer& deadline) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(int(deadline.remainingTime()))) return std::nullopt;
    if (!peerIsThisUser(socket)) return Role::failed;
    socket.write(showMessage);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) return Role::failed;
    // A Velmora still starting accepts the connection at once; only its answer tells it is alive.
    while (!socket.canReadLine() && socket.bytesAvailable() <= maxMessageBytes)
        if (!socket.waitForReadyRead(int(deadline.remainingTime()))) return Role::failed;
    return socket.readLine(maxMessageBytes) == shownAnswer ? Role::handedOver : Role::failed;
}

void SingleInstance::serve(QLocalSocket* connection) {
    connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
    if (!peerIsThisUser(*connection)) {
        connection->abort();
        return;
    }
    auto read = [this, connection] {
        // Only whole lines count; anything longer than a message is someone else's talk.
        while (connection->canReadLine()) {
            if (connection->readLine(maxMessageBytes) != showMessage) continue;
            emit showRequested();
            connection->write(shownAnswer);
        }
        if (connection->bytesAvailable() > maxMessageBytes) connection->abort();
    };
    connect(connection, &QLocalSocket::readyRead, this, read);
    read();  // the message may have arrived with the connection
}

}  // namespace corvane
