#pragma once
// A private X server (Xvfb, never :0) with openbox, its own HOME and XDG folders, for the real-X
// tests and benchmarks. Each program runs in its own process group, killed on teardown.
#include <sys/types.h>

#include <filesystem>
#include <memory>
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

class TestDesktop {
public:
    // nullptr with `error` when Xvfb or openbox cannot be started.
    static std::unique_ptr<TestDesktop> start(std::string& error);
    ~TestDesktop();

    const std::string& display() const { return display_; }
    // The XDG data folder whose "applications" the backend searches first.
    std::filesystem::path dataHome() const { return folder_ / "data"; }

    // Starts openbox (replacing a running one when asked) and waits until it answers.
    bool startWindowManager(bool replace, std::string& error);
    // Terminates the openbox this fixture started last.
    void stopWindowManager();
    bool windowManagerRunning() const { return windowManager_ > 0; }

private:
    TestDesktop() = default;
    std::filesystem::path folder_;
    std::unique_ptr<XServer> server_;
    std::string display_;
    pid_t windowManager_ = -1;
};

// Fails instead of skipping under CI=true, where a missing desktop is a broken setup.
bool mustRunRealX();

}  // namespace corvane::testing
