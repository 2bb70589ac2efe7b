#include "x11/TestDesktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace corvane::testing {
namespace {

constexpr auto startTimeout = std::chrono::seconds(15);

// Runs `argv` in a new session (its own process group) with output going to `log`.
pid_t launch(const std::vector<std::string>& args, const std::filesystem::path& log, int keepFd = -1) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setsid();
    // A test program that crashes leaves no X server or window manager behind.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd) close(fd);
    execvp(argv[0], argv.data());
    _exit(127);
}

// Launches the program `args` makes for a descriptor it writes one line to once it is ready (its
// display, its address), and returns that line; none when it gives none within the start timeout.
std::optional<std::string> launchReportingLine(const std::function<std::vector<std::string>(int fd)>& args,
                                               const std::filesystem::path& log, pid_t& pid) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    pid = launch(args(fds[1]), log, fds[1]);
    close(fds[1]);
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char buffer[256];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, std::size_t(n));
    }
    close(fds[0]);
    if (line.find('\n') == std::string::npos) return std::nullopt;
    return line.substr(0, line.find('\n'));
}

void terminateGroup(pid_t& pid) {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    // fluxbox can sit on a SIGTERM; after 3 s the group is killed. Without a process descriptor
    // to wait on (a kernel before 5.3), it is killed at once.
    const int exit = int(syscall(SYS_pidfd_open, pid, 0));
    pollfd exited{exit, POLLIN, 0};
    if (exit < 0 || poll(&exited, 1, 3000) <= 0) kill(-pid, SIGKILL);
    if (exit >= 0) close(exit);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
}

// The end of a log, for an error message: the fixture's folder goes away with it.
std::string tailOf(const std::filesystem::path& log) {
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.size() > 600 ? "..." + text.substr(text.size() - 600) : text;
}

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

std::vector<xcb_window_t> windowsOf(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
    auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_ATOM_WINDOW, 0, 4096), nullptr);
    std::vector<xcb_window_t> out;
    if (r && r->format == 32) {
        auto* v = static_cast<xcb_window_t*>(xcb_get_property_value(r));
        out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return out;
}

// Waits until a window manager other than `previous` answers the EWMH check and manages a window:
// openbox names itself before it is ready, and a window mapped in between can stay unmanaged.
// Gives up at once when the `manager` process exits.
bool waitForWindowManager(const std::string& display, xcb_window_t previous, pid_t manager) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t check = internAtom(c, "_NET_SUPPORTING_WM_CHECK"), clients = internAtom(c, "_NET_CLIENT_LIST");
    auto answers = [&] {
        auto w = windowsOf(c, screen->root, check);
        if (w.empty() || w[0] == previous) return false;
        auto self = windowsOf(c, w[0], check);
        return !self.empty() && self[0] == w[0];
    };
    xcb_window_t probe = XCB_WINDOW_NONE;
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    auto probeDeadline = deadline;
    bool ready = false;
    int status = 0;
    while (!ready && std::chrono::steady_clock::now() < deadline && waitpid(manager, &status, WNOHANG) == 0) {
        if (probe == XCB_WINDOW_NONE && answers()) {
            probe = xcb_generate_id(c);
            xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              screen->root_visual, 0, nullptr);
            xcb_map_window(c, probe);
            probeDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        }
        if (probe != XCB_WINDOW_NONE) {
            auto managed = windowsOf(c, screen->root, clients);
            ready = std::find(managed.begin(), managed.end(), probe) != managed.end();
            if (!ready && std::chrono::steady_clock::now() > probeDeadline) {
                xcb_destroy_window(c, probe);  // lost in the window manager's start: try another
                probe = XCB_WINDOW_NONE;
            }
        }
        if (ready) break;
        xcb_flush(c);
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        poll(&p, 1, 100);  // woken by the property change; the bound only guards a missed one
        while (auto* e = xcb_poll_for_event(c)) std::free(e);
    }
    if (probe != XCB_WINDOW_NONE) xcb_destroy_window(c, probe);
    xcb_flush(c);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
    return ready;
}

xcb_window_t currentCheckWindow(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    xcb_window_t result = 0;
    if (!xcb_connection_has_error(c)) {
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        auto* ar = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 24, "_NET_SUPPORTING_WM_CHECK"), nullptr);
        if (ar) {
            auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, root, ar->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
            if (r && xcb_get_property_value_length(r) == 4) result = *static_cast<xcb_window_t*>(xcb_get_property_value(r));
            std::free(r);
        }
        std::free(ar);
    }
    xcb_disconnect(c);
    return result;
}

}  // namespace

bool mustRunRealX() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

std::optional<TestWindowManager> requestedWindowManager() {
    const char* name = std::getenv("VELMORA_TEST_WM");
    if (!name || !*name || std::strcmp(name, "openbox") == 0) return TestWindowManager::openbox;
    if (std::strcmp(name, "xfwm4") == 0) return TestWindowManager::xfwm4;
    if (std::strcmp(name, "fluxbox") == 0) return TestWindowManager::fluxbox;
    return std::nullopt;
}

std::unique_ptr<TestDesktop> TestDesktop::start(std::string& error) {
    const auto manager = requestedWindowManager();
    if (!manager) {
        error = std::string("VELMORA_TEST_WM names no window manager the tests know: ") + std::getenv("VELMORA_TEST_WM");
        return nullptr;
    }
    return start(*manager, error);
}

std::unique_ptr<TestDesktop> TestDesktop::start(TestWindowManager manager, std::string& error) {
    std::unique_ptr<TestDesktop> d(new TestDesktop);
    d->manager_ = manager;
    char templ[] = "/tmp/velmora-x11-XXXXXX";
    if (!mkdtemp(templ)) {
        error = "cannot make a temporary folder";
        return nullptr;
    }
    d->folder_ = templ;
    for (const char* sub : {"home", "config", "data/applications", "cache", "state", "runtime", "system-data"})
        std::filesystem::create_directories(d->folder_ / sub);
    std::filesystem::permissions(d->folder_ / "runtime", std::filesystem::perms::owner_all);
    // The tests' own process reads these too: the backend searches XDG folders for desktop entries.
    setenv("HOME", (d->folder_ / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (d->folder_ / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (d->folder_ / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (d->folder_ / "cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (d->folder_ / "state").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (d->folder_ / "runtime").c_str(), 1);
    setenv("XDG_DATA_DIRS", ((d->folder_ / "system-data").string() + ":/usr/share").c_str(), 1);

    d->server_ = XServer::start(d->folder_ / "xvfb.log", error);
    if (!d->server_) return nullptr;
    d->bus_ = SessionBus::start(d->folder_ / "runtime", d->folder_ / "dbus.log", error);
    if (!d->bus_) return nullptr;
    d->display_ = d->server_->display();
    setenv("DISPLAY", d->display_.c_str(), 1);
    if (!d->startWindowManager(false, error)) return nullptr;
    return d;
}

std::unique_ptr<XServer> XServer::start(const std::filesystem::path& log, std::string& error) {
    std::unique_ptr<XServer> server(new XServer);
    auto number = launchReportingLine(
        [](int fd) {
            return std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fd), "-screen", "0", "1280x800x24",
                                            "-nolisten", "tcp", "-noreset"};
        },
        log, server->pid_);
    if (!number) {
        error = "Xvfb did not report a display (see " + log.string() + ")";
        return nullptr;
    }
    server->display_ = ":" + *number;
    return server;
}

XServer::~XServer() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
}

std::unique_ptr<SessionBus> SessionBus::start(const std::filesystem::path& folder, const std::filesystem::path& log,
                                              std::string& error) {
    std::unique_ptr<SessionBus> bus(new SessionBus);
    auto address = launchReportingLine(
        [&](int fd) {
            return std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                            "--address=unix:path=" + (folder / "bus").string(),
                                            "--print-address=" + std::to_string(fd)};
        },
        log, bus->pid_);
    if (!address) {
        error = "dbus-daemon did not report its address: " + tailOf(log);
        return nullptr;
    }
    bus->address_ = *address;
    setenv("DBUS_SESSION_BUS_ADDRESS", bus->address_.c_str(), 1);
    return bus;
}

SessionBus::~SessionBus() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
}

TestDesktop::~TestDesktop() {
    terminateGroup(windowManager_);
    bus_.reset();
    server_.reset();
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
}

bool TestDesktop::waitUntilNoWindowIsListed() {
    xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
    bool empty = false;
    if (!xcb_connection_has_error(c)) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
        const xcb_atom_t clients = internAtom(c, "_NET_CLIENT_LIST");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!(empty = windowsOf(c, screen->root, clients).empty()) && std::chrono::steady_clock::now() < deadline) {
            pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
            poll(&p, 1, 100);  // woken by the property change; the bound only guards a missed one
            while (auto* e = xcb_poll_for_event(c)) std::free(e);
        }
    }
    xcb_disconnect(c);
    return empty;
}

bool TestDesktop::startWindowManager(bool replace, std::string& error) {
    const xcb_window_t previous = replace ? currentCheckWindow(display_) : 0;
    std::vector<std::string> args;
    std::string name;
    switch (manager_) {
    case TestWindowManager::openbox:
        name = "openbox";
        args = {"openbox", "--config-file", VELMORA_OPENBOX_RC};
        break;
    case TestWindowManager::xfwm4: {
        name = "xfwm4";
        const auto channels = folder_ / "config/xfce4/xfconf/xfce-perchannel-xml";
        std::error_code ec;
        std::filesystem::create_directories(channels, ec);
        std::filesystem::copy_file(VELMORA_XFWM4_SHORTCUTS, channels / "xfce4-keyboard-shortcuts.xml",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            error = "cannot write the xfwm4 settings: " + ec.message();
            return false;
        }
        // A session bus of its own for xfconfd; no accessibility bus, no compositor.
        args = {"env", "NO_AT_BRIDGE=1", "dbus-run-session", "--", "xfwm4", "--compositor=off"};
        break;
    }
    case TestWindowManager::fluxbox: {
        name = "fluxbox";
        // Its stock settings, tabs in the title bar included, and its stock mouse bindings, but
        // no key bindings: those hold Alt+Tab, and the tests grab keys of their own. The files go
        // where it looks by itself: given another place with -rc, it copies its stock init there.
        const auto settings = folder_ / "home/.fluxbox";
        std::error_code ec;
        std::filesystem::create_directories(settings, ec);
        const auto keys = settings / "keys";
        {
            std::ifstream stock("/etc/X11/fluxbox/keys");
            std::ofstream mouse(keys);
            for (std::string line; std::getline(stock, line);)
                if (line.rfind("On", 0) == 0) mouse << line << "\n";
        }
        // No wallpaper: without an image viewer its setter opens a window to complain.
        const auto overlay = settings / "overlay";
        std::ofstream(overlay) << "background: none\n";
        std::ofstream(settings / "init") << "session.configVersion: 13\nsession.styleFile: /usr/share/fluxbox/styles/Squared_for_Debian\n"
                                         << "session.keyFile: " << keys.string()
                                         << "\nsession.styleOverlay: " << overlay.string() << "\n";
        args = {"fluxbox"};
        break;
    }
    }
    // fluxbox cannot take over from a running manager: the old one goes first.
    if (replace && manager_ == TestWindowManager::fluxbox) terminateGroup(windowManager_);
    if (replace && manager_ != TestWindowManager::fluxbox) args.push_back("--replace");
    const pid_t old = windowManager_;
    const auto log = folder_ / (name + ".log");
    windowManager_ = launch(args, log);
    if (!waitForWindowManager(display_, previous, windowManager_)) {
        terminateGroup(windowManager_);
        error = name + " did not start: " + tailOf(log);
        return false;
    }
    if (replace && old > 0) {
        int status = 0;
        waitpid(old, &status, 0);  // the replaced manager exits by itself
        kill(-old, SIGTERM);       // and leaves its session bus and settings daemon behind
    }
    return true;
}

void TestDesktop::stopWindowManager() { terminateGroup(windowManager_); }

SharedDesktop& sharedDesktop() {
    static SharedDesktop shared = [] {
        SharedDesktop d;
        d.desktop = TestDesktop::start(d.error);
        return d;
    }();
    return shared;
}

}  // namespace corvane::testing
