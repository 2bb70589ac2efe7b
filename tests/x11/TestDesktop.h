#pragma once
// A private X server (Xvfb, never :0) with openbox, xfwm4 or fluxbox, its own HOME and XDG folders and
// session bus, for the real-X tests and benchmarks. Each program runs in its own process group, killed on teardown.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace corvane::testing {

// One Xvfb in its own process group, terminated when destroyed.
class XServer {
public:
    // nullptr with `error` when Xvfb does not report a display; its log goes to `log`.
    static std::unique_ptr<XServer> start(const std::filesystem::path& log, std::string& error);
    ~XServer();
    const std::string& display() const { return display_; }

private:
    XServer() = default;
    std::string display_;
    pid_t pid_ = -1;
};

// One dbus-daemon for a session, listening in `folder`, in its own process group, terminated when
// destroyed. Starting one points DBUS_SESSION_BUS_ADDRESS at it, so no test reaches the user's bus.
class SessionBus {
public:
    // nullptr with `error` when the daemon does not report its address; its log goes to `log`.
    static std::unique_ptr<SessionBus> start(const std::filesystem::path& folder, const std::filesystem::path& log,
                                             std::string& error);
    ~SessionBus();
    const std::string& address() const { return address_; }

private:
    SessionBus() = default;
    std::string address_;
    pid_t pid_ = -1;
};

enum class TestWindowManager { openbox, xfwm4, fluxbox };

// The window manager VELMORA_TEST_WM names ("openbox" when unset); nullopt for an unknown name.
std::optional<TestWindowManager> requestedWindowManager();

class TestDesktop {
public:
    // nullptr with `error` when Xvfb or the window manager cannot be started.
    static std::unique_ptr<TestDesktop> start(std::string& error);
    static std::unique_ptr<TestDesktop> start(TestWindowManager manager, std::string& error);
    ~TestDesktop();

    const std::string& display() const { return display_; }
    TestWindowManager windowManager() const { return manager_; }
    // The XDG data folder whose "applications" the backend searches first.
    std::filesystem::path dataHome() const { return folder_ / "data"; }

    // Starts the window manager (replacing a running one when asked) and waits until it manages windows.
    bool startWindowManager(bool replace, std::string& error);
    // Terminates the window manager this fixture started last, with its helpers.
    void stopWindowManager();
    bool windowManagerRunning() const { return windowManager_ > 0; }
    // Waits, at most a few seconds, until the window manager lists no window: the server hands a
    // client that quit its window ids to the next one, and a window manager that takes the old
    // windows off its list late makes the new windows with their ids seem to close.
    bool waitUntilNoWindowIsListed();

private:
    TestDesktop() = default;
    std::filesystem::path folder_;
    std::unique_ptr<XServer> server_;
    std::unique_ptr<SessionBus> bus_;
    std::string display_;
    TestWindowManager manager_ = TestWindowManager::openbox;
    pid_t windowManager_ = -1;
};

// Fails instead of skipping under CI=true, where a missing desktop is a broken setup.
bool mustRunRealX();

// One desktop for a whole test program, started on first use; `desktop` is null and `error` says
// why when it could not be.
struct SharedDesktop {
    std::unique_ptr<TestDesktop> desktop;
    std::string error;
};
SharedDesktop& sharedDesktop();

}  // namespace corvane::testing
