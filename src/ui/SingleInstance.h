#pragma once
// One Velmora per user and display. The first start holds a lock file and listens on a local
// socket beside it; a later start finds the lock taken, asks the running one to show its settings
// window and steps aside.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <sys/types.h>

namespace corvane {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role {
        primary,    // this process is the one Velmora; showRequested fires on later starts
        handedOver, // the running one was asked to show its window
        failed,     // another one holds the lock but did not answer, or the socket could not be made
    };

    // `key` becomes `<folder>/<key>.lock` and `<folder>/<key>.socket`.
    SingleInstance(const QString& folder, const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // "velmora-<uid>-<display>", with the display reduced to host and number (":0", ":0.1" and
    // "unix:0" are all "0") and anything but letters, digits, '-' and '_' turned into '_'.
    static QString keyFor(uid_t uid, const QString& display);
    // $XDG_RUNTIME_DIR (private to the user) when set, else the temporary folder.
    static QString defaultFolder();

    Role start();
    QString socketPath() const { return socketPath_; }

signals:
    void showRequested();

private:
    void serve(class QLocalSocket* connection);

    QString socketPath_;
    QLockFile lock_;
    QLocalServer server_;
};

}  // namespace corvane
