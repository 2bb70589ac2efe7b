#pragma once
// One Velmora per user and display. The first start holds a lock file and listens on a local
// socket beside it, in a folder only its user can enter; a later start finds the lock taken, asks
// the running one to show its settings window, waits for its answer and steps aside. Either side
// talks only to a peer of its own user.
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <optional>
#include <sys/types.h>

namespace corvane {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        primary,    // this process is the one Velmora; showRequested fires on later starts
        handedOver, // the running one was asked to show its window and said it did
        failed,     // another one holds the lock but did not answer within a few seconds, or the socket could not be made
    };

    // `key` becomes `<folder>/<key>.lock` and `<folder>/<key>.socket`.
    SingleInstance(const QString& folder, const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // "velmora-<uid>-<display>", with the display reduced to host and number (":0", ":0.1" and
    // "unix:0" are all "0") and anything but letters, digits, '-' and '_' turned into '_'.
    static QString keyFor(uid_t uid, const QString& display);
    // The display part of the key: "0" for ":0.1", "localhost_10" for "localhost:10.0".
    static QString displayKey(const QString& display);
    // Where the lock and socket live: `runtimeFolder` ($XDG_RUNTIME_DIR) when it is an absolute path,
    // else "Velmora/instance-<host>" in the user's cache folder (`cacheFolder`, $XDG_CACHE_HOME, when
    // absolute, else "<home>/.cache"). Inside the home no other user can make the folder first, as
    // one could in /tmp; the host keeps two machines that share a home apart.
    static QString folderFor(const QString& runtimeFolder, const QString& cacheFolder, const QString& home,
                             const QString& host);
    // `folder`, made with mode 0700 (and its missing parents) when missing. Absent, with the reason
    // in `problem`, unless it is a real folder (not a link) owned by `uid` that nobody else may
    // enter: anyone who could would be able to stop Velmora from starting or take its messages.
    static std::optional<QString> privateFolder(const QString& folder, uid_t uid, QString& problem);

    Role start();
    QString socketPath() const { return socketPath_; }

signals:
    void showRequested();

private:
    // Asks the holder of the lock to show its window; nothing when it has no socket to talk to yet.
    std::optional<Role> askRunningOne(const QDeadlineTimer& deadline);
    void serve(class QLocalSocket* connection);

    QString socketPath_;
    QLockFile lock_;
    QLocalServer server_;
};

}  // namespace corvane
