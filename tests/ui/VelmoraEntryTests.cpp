// The velmora command on a real X server with openbox and no tray: it lists the windows it can
// group, shows its settings window at start, and a second start hands over and exits. Every wait
// is for the window or process state expected, with a bound.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/SavedTabGroup.h"
#include "x11/LoopScheduler.h"
#include "x11/TestClientProcess.h"
#include "x11/TestDesktop.h"
#include "x11/X11Desktop.h"

namespace corvane {
namespace {

using testing::LoopScheduler;
using testing::TestClientProcess;
using testing::TestDesktop;

// Starts velmora with `argument` (none when empty); its standard output goes to `out` when given.
// A command that should end by itself is killed after 30 s, so a hang fails instead of stalling.
pid_t spawn(const std::string& argument, int out = -1, bool endsByItself = true) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    if (endsByItself) alarm(30);
    int null = open("/dev/null", O_WRONLY);
    dup2(out >= 0 ? out : null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (argument.empty())
        execl(VELMORA_EXECUTABLE, VELMORA_EXECUTABLE, static_cast<char*>(nullptr));
    else
        execl(VELMORA_EXECUTABLE, VELMORA_EXECUTABLE, argument.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

int exitCode(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::pair<int, std::string> run(const std::string& argument) {
    int fds[2];
    if (pipe(fds) != 0) return {-1, {}};
    pid_t pid = spawn(argument, fds[1]);
    close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, std::size_t(n));
    close(fds[0]);
    return {exitCode(pid), out};
}

TEST(VelmoraEntry, ListsWindowsShowsItsWindowHandsOverAndQuitsWhenClosedWithoutATray) {
    std::string error;
    auto desktop = TestDesktop::start(error);
    if (!desktop) {
        if (testing::mustRunRealX()) FAIL() << error;
        GTEST_SKIP() << error;
    }
    unsetenv("XDG_SESSION_TYPE");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
    LoopScheduler scheduler;
    auto x = X11Desktop::connect(desktop->display(), scheduler, error);
    ASSERT_TRUE(x) << error;
    auto waitFor = [&](const std::function<bool()>& done) { return scheduler.waitFor(done, Seconds(10)); };

    TestClientProcess client;
    const auto notes = client.open("notes", "title=Groceries");
    ASSERT_TRUE(notes && waitFor([&] { return x->frame(WindowElement{notes}).has_value(); }));

    auto [listed, out] = run("--list-windows");
    EXPECT_EQ(listed, 0);
    EXPECT_NE(out.find("\t" + std::to_string(notes) + "\t"), std::string::npos) << out;
    EXPECT_NE(out.find("\tGroceries\t"), std::string::npos) << out;
    EXPECT_NE(out.find("Found 1 windows\n"), std::string::npos) << "the status line comes last:\n" << out;

    const pid_t velmora = spawn("", -1, false);
    std::optional<WindowElement> settings;
    auto settingsWindow = [&] {
        for (const auto& e : x->allWindows().value_or(std::vector<WindowListEntry>{}))
            if (e.pid == velmora && e.title == "Velmora") settings = WindowElement{e.number};
        return settings.has_value();
    };
    ASSERT_TRUE(waitFor(settingsWindow)) << "without a tray the settings window opens at start";
    EXPECT_EQ(x->kind(*settings), WindowKind::other);
    std::tie(listed, out) = run("--list-windows");
    EXPECT_EQ(out.find("\t" + std::to_string(settings->value) + "\t"), std::string::npos) << out;
    EXPECT_NE(out.find("Found 1 windows\n"), std::string::npos) << "the running Velmora's window is never listed:\n" << out;
    ASSERT_EQ(x->setMinimized(*settings, true), WriteResult::ok);
    ASSERT_TRUE(waitFor([&] { return x->isMinimized(*settings) == true; }));

    EXPECT_EQ(exitCode(spawn("")), 0) << "a second start hands over and steps aside";
    EXPECT_TRUE(waitFor([&] { return x->isMinimized(*settings) == false; })) << "the running one shows its window";
    EXPECT_EQ(waitpid(velmora, nullptr, WNOHANG), 0) << "the first Velmora keeps running";

    // From another desktop, a second start brings the window over instead of doing nothing visible.
    ASSERT_EQ(std::system("wmctrl -s 1"), 0);
    ASSERT_TRUE(waitFor([&] { return x->currentDesktop() == 1; }));
    ASSERT_NE(x->desktop(*settings), 1);
    EXPECT_EQ(exitCode(spawn("")), 0);
    EXPECT_TRUE(waitFor([&] { return x->desktop(*settings) == 1 && x->activeWindow() == settings; }))
        << "window on desktop " << x->desktop(*settings).value_or(-2) << ", person on " << x->currentDesktop().value_or(-2);
    EXPECT_EQ(x->currentDesktop(), 1) << "the person stays where they are";

    ASSERT_EQ(x->pressClose(*settings), WriteResult::ok);
    int status = -1;
    const bool quit = waitFor([&] { return waitpid(velmora, &status, WNOHANG) == velmora; });
    EXPECT_TRUE(quit) << "without a tray, closing the window quits";
    if (quit) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
        kill(velmora, SIGTERM);
        exitCode(velmora);
    }
}


TEST(VelmoraEntry, RebuildsASavedGroupWithItsStripAroundWindowsThatStayedOpen) {
    std::string error;
    auto desktop = TestDesktop::start(error);
    if (!desktop) {
        if (testing::mustRunRealX()) FAIL() << error;
        GTEST_SKIP() << error;
    }
    LoopScheduler scheduler;
    auto x = X11Desktop::connect(desktop->display(), scheduler, error);
    ASSERT_TRUE(x) << error;
    auto waitFor = [&](const std::function<bool()>& done) { return scheduler.waitFor(done, Seconds(10)); };

    TestClientProcess client;
    const auto alpha = client.open("alpha", "title=Alpha x=60 y=90 w=500 h=300 class=velmora-test,VelmoraTest");
    const auto beta = client.open("beta", "title=Beta x=300 y=200 w=400 h=250 class=velmora-test,VelmoraTest");
    ASSERT_TRUE(waitFor([&] { return x->frame(WindowElement{alpha}) && x->frame(WindowElement{beta}); }));

    // What a Velmora that quit while both windows stayed open left behind.
    const Rect frame{200, 150, 520, 320};
    SavedTabGroup saved;
    saved.id = Uuid::random();
    saved.name = "VelmoraTest";
    for (auto [xid, title] : {std::pair{alpha, "Alpha"}, std::pair{beta, "Beta"}})
        saved.members.push_back({.windowNumber = xid, .bundleIdentifier = "VelmoraTest", .appName = "VelmoraTest", .title = title});
    saved.selectedMember = saved.members[1];
    saved.x = frame.minX(), saved.y = frame.minY(), saved.width = frame.width(), saved.height = frame.height();
    std::filesystem::create_directories(desktop->dataHome() / "Velmora");
    std::ofstream(desktop->dataHome() / "Velmora" / "groups.json") << savedGroupsToJson({saved}).dump(2);

    const pid_t velmora = spawn("", -1, false);
    auto atFrame = [&](std::uint32_t xid) {
        auto f = x->frame(WindowElement{xid});
        return f && f->isApproximatelyEqual(frame, 1);
    };
    auto stripAbove = [&] {
        for (const auto& e : x->onScreenWindows().value_or(std::vector<WindowListEntry>{}))
            if (e.pid == velmora && std::abs(e.bounds.minX() - frame.minX()) <= 1 &&
                std::abs(e.bounds.maxY() + 3 - frame.minY()) <= 1 && e.bounds.height() == 40)
                return true;
        return false;
    };
    EXPECT_TRUE(waitFor([&] { return atFrame(alpha) && atFrame(beta) && stripAbove(); }))
        << "alpha " << x->frame(WindowElement{alpha}).value_or(Rect{}) << " beta " << x->frame(WindowElement{beta}).value_or(Rect{});
    EXPECT_TRUE(waitFor([&] { return x->activeWindow() == WindowElement{beta}; })) << "the saved front member is in front";
    kill(velmora, SIGTERM);
    EXPECT_EQ(exitCode(velmora), 0) << "SIGTERM quits as Quit does, saving on the way";
}

}  // namespace
}  // namespace corvane
