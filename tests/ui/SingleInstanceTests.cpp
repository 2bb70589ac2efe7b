// One Velmora per user and display: a second start hands over to the first and steps aside.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <thread>

#include "ui/SingleInstance.h"

using namespace corvane;

namespace {

// A later start is another process that waits for the first one's answer; a thread stands in for
// it while this one keeps serving.
SingleInstance::Role startElsewhere(const QString& folder, const QString& key) {
    std::atomic<bool> done = false;
    auto role = SingleInstance::Role::failed;
    std::thread later([&] {
        SingleInstance instance(folder, key);
        role = instance.start();
        done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    later.join();
    return role;
}

TEST(SingleInstance, SecondStartAsksTheFirstToShowItsWindow) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString key = SingleInstance::keyFor(1000, ":7");
    {
        SingleInstance first(folder.path(), key);
        ASSERT_EQ(first.start(), SingleInstance::Role::primary);
        QSignalSpy shown(&first, &SingleInstance::showRequested);

        EXPECT_EQ(startElsewhere(folder.path(), key), SingleInstance::Role::handedOver);
        EXPECT_EQ(shown.count(), 1) << "the running one heard the second start before it answered";

        SingleInstance otherDisplay(folder.path(), SingleInstance::keyFor(1000, ":8"));
        EXPECT_EQ(otherDisplay.start(), SingleInstance::Role::primary) << "each display has its own Velmora";
    }
    SingleInstance afterQuit(folder.path(), key);
    EXPECT_EQ(afterQuit.start(), SingleInstance::Role::primary) << "the first one's socket does not block a new start";
}

TEST(SingleInstance, ARunningOneThatDoesNotAnswerIsNotTakenAsHandedOver) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString key = SingleInstance::keyFor(1000, ":7");
    SingleInstance stuck(folder.path(), key);
    ASSERT_EQ(stuck.start(), SingleInstance::Role::primary);
    // Its event loop never runs, as in a start stalled on a file.
    SingleInstance second(folder.path(), key);
    EXPECT_EQ(second.start(), SingleInstance::Role::failed);
}

// A connection waits on the running one's socket, at most 5 s, without its event loop running.
bool connectionPending(const SingleInstance& instance) {
    const auto* server = instance.findChild<QLocalServer*>();
    if (!server) return false;
    pollfd listening{int(server->socketDescriptor()), POLLIN, 0};
    return ::poll(&listening, 1, 5000) == 1;
}

TEST(SingleInstance, ALaterStartWaitsForTheFirstToFinishStarting) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString key = SingleInstance::keyFor(1000, ":7");
    SingleInstance first(folder.path(), key);
    ASSERT_EQ(first.start(), SingleInstance::Role::primary);
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    std::atomic<bool> done = false;
    auto role = SingleInstance::Role::failed;
    std::thread later([&] {
        SingleInstance instance(folder.path(), key);
        role = instance.start();
        done = true;
    });
    // The first one reads its files and the desktop before its loop runs: it answers only once
    // the later one is already waiting on its socket.
    ASSERT_TRUE(connectionPending(first)) << "the later start asked";
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    later.join();
    EXPECT_EQ(role, SingleInstance::Role::handedOver);
    EXPECT_EQ(shown.count(), 1);
}

TEST(SingleInstance, KeyNamesUserAndDisplay) {
    struct Case {
        uid_t uid;
        QString display;
        QString expected;
    };
    for (const auto& c : std::vector<Case>{
             {1000, ":0", "velmora-1000-0"},
             {1000, ":0.1", "velmora-1000-0"},
             {1000, "unix:0", "velmora-1000-0"},
             {1001, ":0", "velmora-1001-0"},
             {1000, "localhost:10.0", "velmora-1000-localhost_10"},
             {1000, "../../x:3", "velmora-1000-______x_3"},
         })
        EXPECT_EQ(SingleInstance::keyFor(c.uid, c.display), c.expected) << c.display.toStdString();
}

TEST(SingleInstance, FolderIsTheRuntimeFolderElseOneInTheUsersCache) {
    struct Case {
        const char* name;
        QString runtime, cache, host;
        QString expected;
    };
    for (const auto& c : std::vector<Case>{
             {"runtime folder", "/run/user/1000", "/home/ann/.cache", "box", "/run/user/1000"},
             {"no runtime folder", "", "/home/ann/cache", "box", "/home/ann/cache/Velmora/instance-box"},
             {"neither: the home's cache", "", "", "box", "/home/ann/.cache/Velmora/instance-box"},
             {"relative paths are ignored", "run", "cache", "box", "/home/ann/.cache/Velmora/instance-box"},
             {"a host name stays one name", "", "/c", "../x/y", "/c/Velmora/instance-.._x_y"},
             {"no host name", "", "/c", "", "/c/Velmora/instance-"},
         })
        EXPECT_EQ(SingleInstance::folderFor(c.runtime, c.cache, "/home/ann", c.host), c.expected) << c.name;
}

TEST(SingleInstance, AnotherUsersEntryInTheTemporaryFolderNoLongerBlocksStart) {
    QTemporaryDir temporary, home;
    ASSERT_TRUE(temporary.isValid() && home.isValid());
    const uid_t me = getuid();
    // What another user could leave where the lock used to live when there is no runtime folder.
    const QByteArray blocker = QFile::encodeName(QDir(temporary.path()).filePath(QStringLiteral("velmora-%1").arg(me)));
    ASSERT_EQ(::symlink("/", blocker.constData()), 0);
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    QString problem;
    const QString folder = SingleInstance::folderFor({}, {}, home.path(), "box");
    EXPECT_EQ(SingleInstance::privateFolder(folder, me, problem), folder) << problem.toStdString();
    qunsetenv("TMPDIR");
    EXPECT_TRUE(folder.startsWith(home.path()));
}

TEST(SingleInstance, OnlyAFolderOfTheUserClosedToOthersIsUsed) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const uid_t me = getuid();
    const QString made = QDir(temporary.path()).filePath(QStringLiteral("cache/Velmora/instance-box"));
    QString problem;

    ASSERT_EQ(SingleInstance::privateFolder(made, me, problem), made) << problem.toStdString();
    struct stat info{};
    ASSERT_EQ(::lstat(QFile::encodeName(made).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(SingleInstance::privateFolder(made, me, problem), made) << "used again at the next start";

    struct Case {
        const char* name;
        std::function<void(const QByteArray& path)> prepare;
        uid_t owner;
    };
    for (const auto& c : std::vector<Case>{
             {"open to others", [](const QByteArray& path) { ::chmod(path.constData(), 0755); }, me},
             {"someone else's", [](const QByteArray&) {}, me + 1},
             {"a link to a private folder",
              [&](const QByteArray& path) {
                  ::rmdir(path.constData());
                  ::symlink(QFile::encodeName(made).constData(), path.constData());
              },
              me},
             {"a file",
              [](const QByteArray& path) {
                  ::rmdir(path.constData());
                  QFile(QFile::decodeName(path)).open(QIODevice::WriteOnly);
              },
              me},
         }) {
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        const QString folder = QDir(base.path()).filePath(QStringLiteral("runtime"));
        ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
        c.prepare(QFile::encodeName(folder));
        problem.clear();
        EXPECT_EQ(SingleInstance::privateFolder(folder, c.owner, problem), std::nullopt) << c.name;
        EXPECT_TRUE(problem.startsWith(folder)) << c.name << ": " << problem.toStdString();
    }
}

// Runs `work` in a child process under another user's id; its exit code is the result. Only root
// can take another id, so without it there is nothing to run.
std::optional<pid_t> asAnotherUser(const std::function<int()>& work) {
    if (getuid() != 0) return std::nullopt;
    pid_t pid = fork();
    if (pid != 0) return pid;
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(90);
    _exit(work());
}

// Serves events here until the child exits; its exit code, or -1 when it did not exit in time.
int exitCodeWhileServing(pid_t child) {
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (timer.elapsed() > 10000) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

sockaddr_un socketAddress(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
    return address;
}

// What came back on `fd` within a bound: 'a' an answer, 'c' the connection closed, 't' nothing.
char replyOn(int fd) {
    pollfd wait{fd, POLLIN, 0};
    if (poll(&wait, 1, 3000) <= 0) return 't';
    char buffer[16];
    return read(fd, buffer, sizeof buffer) > 0 ? 'a' : 'c';
}

TEST(SingleInstance, AnotherUsersRequestIsRefusedUnheard) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString key = SingleInstance::keyFor(getuid(), ":7");
    SingleInstance first(folder.path(), key);
    ASSERT_EQ(first.start(), SingleInstance::Role::primary);
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    // As if the folder and socket were reachable, to see that the peer check holds on its own.
    ::chmod(QFile::encodeName(folder.path()).constData(), 0777);
    ::chmod(QFile::encodeName(first.socketPath()).constData(), 0777);

    const auto address = socketAddress(first.socketPath());
    auto child = asAnotherUser([&] {
        // The refusal may close the connection before the request is written: a closed pipe, not a
        // signal that ends the child.
        ::signal(SIGPIPE, SIG_IGN);
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return 91;
        if (write(fd, "show\n", 5) != 5) return errno == EPIPE ? int('c') : 92;
        return int(replyOn(fd));
    });
    if (!child) GTEST_SKIP() << "needs root to act as another user";
    EXPECT_EQ(exitCodeWhileServing(*child), 'c') << "closed without an answer";
    EXPECT_EQ(shown.count(), 0);
}

TEST(SingleInstance, AnotherUsersListenerIsNotTakenForTheRunningOne) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ::chmod(QFile::encodeName(folder.path()).constData(), 0777);
    const QString key = SingleInstance::keyFor(getuid(), ":7");
    QLockFile held(QDir(folder.path()).filePath(key + ".lock"));
    ASSERT_TRUE(held.tryLock(0));

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const auto address = socketAddress(QDir(folder.path()).filePath(key + ".socket"));
    auto child = asAnotherUser([&] {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0) return 91;
        if (write(ready[1], "r", 1) != 1) return 92;
        int peer = accept(fd, nullptr, nullptr);
        // Answers whatever it hears, as an impostor would.
        const char heard = replyOn(peer);
        send(peer, "shown\n", 6, MSG_NOSIGNAL);
        return int(heard);
    });
    if (!child) GTEST_SKIP() << "needs root to act as another user";
    close(ready[1]);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    close(ready[0]);

    SingleInstance second(folder.path(), key);
    EXPECT_EQ(second.start(), SingleInstance::Role::failed);
    EXPECT_EQ(exitCodeWhileServing(*child), 'c') << "the request never went to the impostor";
}

}  // namespace
