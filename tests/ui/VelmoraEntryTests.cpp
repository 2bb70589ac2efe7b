// The velmora command on a real X server with openbox and no tray: it lists the windows it can
// group, shows its settings window at start, a second start hands over and exits, and its verbs
// drive the running one. Every wait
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
#include <nlohmann/json.hpp>
#include <sstream>
#include <optional>
#include <string>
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

// Starts `argv`; its standard output goes to `out` and its errors to `err` when given. A command
// that should end by itself is killed after 30 s, so a hang fails instead of stalling.
pid_t launch(const std::vector<std::string>& argv, int out = -1, bool endsByItself = true, int err = -1) {
    // fork returns the child's pid to the parent, or -1 when it fails, and that value goes back as
    // it is. Only the child, which sees 0, goes on to set up its output and exec.
    pid_t pid = fork();
    if (pid != 0) return pid;
    // The pending alarm survives execvp. A command meant to finish by itself is therefore killed
    // by SIGALRM's default action after 30 s. Long-running ones skip it and are stopped by the
    // test instead.
    if (endsByItself) alarm(30);
    // /dev/null takes the place of whichever of out or err was not given, so the command's output
    // never mixes into the test's own.
    int null = open("/dev/null", O_WRONLY);
    dup2(out >= 0 ? out : null, STDOUT_FILENO);
    dup2(err >= 0 ? err : null, STDERR_FILENO);
    std::vector<char*> pointers;
    for (const auto& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
    pointers.push_back(nullptr);
    // execvp searches PATH, so a bare "xterm" works as well as the full velmora path. It returns
    // only when the exec failed.
    execvp(pointers[0], pointers.data());
    // _exit keeps the forked copy of the test from running atexit handlers or gtest teardown. 127
    // is the shell's code for a command that could not be run.
    _exit(127);
}

// velmora with `arguments`, as launch starts it.
pid_t spawn(std::vector<std::string> arguments, int out = -1, bool endsByItself = true, int err = -1) {
    // The executable becomes argv[0], so spawn({"tab", "next"}) runs "velmora tab next".
    arguments.insert(arguments.begin(), VELMORA_EXECUTABLE);
    return launch(arguments, out, endsByItself, err);
}

int exitCode(pid_t pid) {
    int status = 0;
    // This blocks until the child ends. A child ended by a signal, such as the 30 s alarm, gives
    // -1 instead of an exit code.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    // read returns 0 only once every write end of the pipe is closed, which for these pipes means
    // the child has exited. A -1 error also ends the loop.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
    close(fd);
    return text;
}

struct Ran {
    int code = -1;
    std::string out, err;
};

Ran run(const std::vector<std::string>& arguments) {
    int out[2], err[2];
    // If a pipe cannot be made, the result is a default Ran whose code is -1 and whose outputs are
    // empty.
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    pid_t pid = spawn(arguments, out[1], true, err[1]);
    // The parent must close its copies of the write ends. Otherwise readAll would never see end of
    // file, because the parent itself would still hold a writer.
    close(out[1]);
    close(err[1]);
    Ran ran;
    ran.out = readAll(out[0]);
    ran.err = readAll(err[0]);
    // The exit status is collected after both outputs are read, since each pipe only reaches end
    // of file when the child exits.
    ran.code = exitCode(pid);
    return ran;
}

// A fresh desktop for each test, and the test's own connection to it.
class VelmoraEntry : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        desktop = TestDesktop::start(error);
        if (!desktop) {
            // When no X desktop can be started the test is skipped, unless mustRunRealX() demands
            // that it fail instead.
            if (testing::mustRunRealX()) FAIL() << error;
            GTEST_SKIP() << error;
        }
        // Forked children inherit the environment. Unsetting these makes every velmora and xterm
        // started below use the X display rather than a Wayland session or an inherited Qt
        // platform.
        unsetenv("XDG_SESSION_TYPE");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        x = X11Desktop::connect(desktop->display(), scheduler, error);
        ASSERT_TRUE(x) << error;
    }
    // Every wait is capped at 10 s. waitFor returns false on timeout, so the assertion around it
    // fails instead of hanging.
    bool waitFor(const std::function<bool()>& done) { return scheduler.waitFor(done, Seconds(10)); }

    std::unique_ptr<TestDesktop> desktop;
    LoopScheduler scheduler;
    // Declared after desktop and scheduler, so it is destroyed first and its connection closes
    // before the desktop stops.
    std::unique_ptr<X11Desktop> x;
};

TEST_F(VelmoraEntry, ListsWindowsShowsItsWindowHandsOverAndQuitsWhenClosedWithoutATray) {

    TestClientProcess client;
    const auto notes = client.open("notes", "title=Groceries");
    // A frame only exists once the window manager has mapped the window, so listing before this
    // point could miss it.
    ASSERT_TRUE(notes && waitFor([&] { return x->frame(WindowElement{notes}).has_value(); }));

    // The listing's fields are tab-separated, so both the window number and the title are searched
    // for between tabs.
    auto [listed, out, _] = run({"--list-windows"});
    EXPECT_EQ(listed, 0);
    EXPECT_NE(out.find("\t" + std::to_string(notes) + "\t"), std::string::npos) << out;
    EXPECT_NE(out.find("\tGroceries\t"), std::string::npos) << out;
    EXPECT_NE(out.find("Found 1 windows\n"), std::string::npos) << "the status line comes last:\n" << out;

    // This run has no output pipe and no alarm: it runs until the window is closed or the test
    // kills it.
    const pid_t velmora = spawn({}, -1, false);
    std::optional<WindowElement> settings;
    auto settingsWindow = [&] {
        // A failed read counts as no windows, so the wait simply tries again.
        for (const auto& e : x->allWindows().value_or(std::vector<WindowListEntry>{}))
            if (e.pid == velmora && e.title == "Velmora") settings = WindowElement{e.number};
        return settings.has_value();
    };
    ASSERT_TRUE(waitFor(settingsWindow)) << "without a tray the settings window opens at start";
    EXPECT_TRUE(waitFor([&] {
        x->allWindows();  // reads what changed since
        return x->kind(*settings) == WindowKind::other;
    })) << "marked as Velmora's own";
    out = run({"--list-windows"}).out;
    // The settings window's number must be absent, and the count must still be 1, the notes
    // window.
    EXPECT_EQ(out.find("\t" + std::to_string(settings->value) + "\t"), std::string::npos) << out;
    EXPECT_NE(out.find("Found 1 windows\n"), std::string::npos) << "the running Velmora's window is never listed:\n" << out;
    // The window is minimized first so that the second start's effect is visible as it coming
    // back.
    ASSERT_EQ(x->setMinimized(*settings, true), WriteResult::ok);
    ASSERT_TRUE(waitFor([&] { return x->isMinimized(*settings) == true; }));

    EXPECT_EQ(exitCode(spawn({})), 0) << "a second start hands over and steps aside";
    EXPECT_TRUE(waitFor([&] { return x->isMinimized(*settings) == false; })) << "the running one shows its window";
    // With WNOHANG, waitpid returns 0 while the child still runs.
    EXPECT_EQ(waitpid(velmora, nullptr, WNOHANG), 0) << "the first Velmora keeps running";

    // From another desktop, a second start brings the window over instead of doing nothing visible.
    ASSERT_EQ(std::system("wmctrl -s 1"), 0);
    ASSERT_TRUE(waitFor([&] { return x->currentDesktop() == 1; }));
    // The window must be on another desktop for the following check to show that it was brought
    // over.
    ASSERT_NE(x->desktop(*settings), 1);
    EXPECT_EQ(exitCode(spawn({})), 0);
    EXPECT_TRUE(waitFor([&] { return x->desktop(*settings) == 1 && x->activeWindow() == settings; }))
        << "window on desktop " << x->desktop(*settings).value_or(-2) << ", person on " << x->currentDesktop().value_or(-2);
    EXPECT_EQ(x->currentDesktop(), 1) << "the person stays where they are";

    ASSERT_EQ(x->pressClose(*settings), WriteResult::ok);
    int status = -1;
    // A successful waitpid here also reaps the child, so status holds its exit.
    const bool quit = waitFor([&] { return waitpid(velmora, &status, WNOHANG) == velmora; });
    EXPECT_TRUE(quit) << "without a tray, closing the window quits";
    if (quit) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
        // If it did not quit, it is killed and reaped so that no process outlives the test.
        kill(velmora, SIGTERM);
        exitCode(velmora);
    }
}


TEST_F(VelmoraEntry, RebuildsASavedGroupWithItsStripAroundWindowsThatStayedOpen) {

    TestClientProcess client;
    // The class value ends in VelmoraTest, the same text the saved members carry as their bundle
    // identifier below.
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
    // Beta is saved as the selected member, which the test later expects to be the active window.
    saved.selectedMember = saved.members[1];
    saved.x = frame.minX(), saved.y = frame.minY(), saved.width = frame.width(), saved.height = frame.height();
    std::filesystem::create_directories(desktop->dataHome() / "Velmora");
    // The file is written before Velmora starts, so it is there when the new process reads its
    // saved groups.
    std::ofstream(desktop->dataHome() / "Velmora" / "groups.json") << savedGroupsToJson({saved}).dump(2);

    const pid_t velmora = spawn({}, -1, false);
    auto atFrame = [&](std::uint32_t xid) {
        auto f = x->frame(WindowElement{xid});
        // A frame counts as matching within 1 pixel.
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
    // An exit code of 0 after SIGTERM shows a normal quit rather than death by the signal.
    EXPECT_EQ(exitCode(velmora), 0) << "SIGTERM quits as Quit does, saving on the way";
}


// A program this test started, terminated with it whatever the outcome.
struct Child {
    // A pid of -1 or 0 means there is nothing to stop. The test sets -1 itself after reaping, so
    // the destructor does not kill a second time.
    pid_t pid = -1;
    ~Child() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        exitCode(pid);
    }
};

TEST_F(VelmoraEntry, VerbsGroupSwitchListAndWatchTheRunningVelmora) {

    // Destruction runs in reverse declaration order, so watch and velmora are stopped before the
    // two xterms.
    Child one{launch({"xterm", "-title", "one", "-geometry", "80x20+40+60"}, -1, false)};
    Child two{launch({"xterm", "-title", "two", "-geometry", "80x20+300+200"}, -1, false)};
    std::uint32_t oneID = 0, twoID = 0;
    ASSERT_TRUE(waitFor([&] {
        for (const auto& e : x->allWindows().value_or(std::vector<WindowListEntry>{}))
            if (e.title == "one" || e.title == "two") (e.title == "one" ? oneID : twoID) = e.number;
        return oneID && twoID && x->frame(WindowElement{oneID}) && x->frame(WindowElement{twoID});
    }));

    // Before any Velmora runs, a verb fails with code 1 and one error line naming the display.
    Ran ran = run({"tab", "next"});
    EXPECT_EQ(ran.code, 1);
    EXPECT_EQ(ran.err, "velmora: Velmora is not running on display " + desktop->display() + "\n");

    Child velmora{spawn({}, -1, false)};
    // The list verb is polled until the new Velmora answers it, which marks the moment it starts
    // serving.
    ASSERT_TRUE(waitFor([&] { return run({"list"}).code == 0; })) << "the verbs reach Velmora once it serves";
    int watchOut[2];
    // Later children close their copy of this write end at exec. dup2 onto stdout clears the flag
    // in watch, so only watch keeps writing here.
    ASSERT_EQ(pipe2(watchOut, O_CLOEXEC), 0);
    // Non-blocking, so heard returns as soon as no new bytes are waiting instead of blocking the
    // wait loop.
    fcntl(watchOut[0], F_SETFL, O_NONBLOCK);
    Child watch{spawn({"watch"}, watchOut[1], false)};
    close(watchOut[1]);
    std::string watched;
    // Every call appends new bytes to watched and rescans all of it, so a matching event heard
    // earlier still counts. A half-written last line fails to parse without throwing and is
    // skipped until it is complete.
    auto heard = [&](const std::string& signal, const std::string& key, const nlohmann::json& value) {
        char buffer[4096];
        for (ssize_t n; (n = read(watchOut[0], buffer, sizeof buffer)) > 0;) watched.append(buffer, std::size_t(n));
        std::istringstream lines(watched);
        for (std::string line; std::getline(lines, line);) {
            const auto event = nlohmann::json::parse(line, nullptr, false);
            if (event.is_object() && event.value("signal", "") == signal && event.value(key, nlohmann::json()) == value)
                return true;
        }
        return false;
    };

    ASSERT_TRUE(waitFor([&] { return heard("StatusChanged", "signal", "StatusChanged"); }))
        << "watch starts with the state it watches";

    // The first window is given in hex with a 0x prefix and the second in decimal, so both number
    // forms are exercised.
    const std::string hexOne = "0x" + [&] { std::ostringstream o; o << std::hex << oneID; return o.str(); }();
    ran = run({"group", hexOne, std::to_string(twoID)});
    ASSERT_EQ(ran.code, 0) << ran.err;
    // The first line of the group verb's output is taken as the new group's id.
    const std::string groupID = ran.out.substr(0, ran.out.find('\n'));
    ASSERT_TRUE(waitFor([&] {
        auto a = x->frame(WindowElement{oneID}), b = x->frame(WindowElement{twoID});
        return a && b && a->isApproximatelyEqual(*b, 1) && x->activeWindow() == WindowElement{oneID};
    })) << "both windows take the group's frame, the first in front";

    ran = run({"tab", "next"});
    EXPECT_EQ(ran.code, 0) << ran.err;
    EXPECT_TRUE(waitFor([&] { return x->activeWindow() == WindowElement{twoID}; }));
    // The watch stream must report the selection with the second window's number.
    EXPECT_TRUE(waitFor([&] { return heard("TabSelected", "window", twoID); })) << watched;

    ran = run({"list", "--json"});
    ASSERT_EQ(ran.code, 0) << ran.err;
    const auto listing = nlohmann::json::parse(ran.out, nullptr, false);
    ASSERT_TRUE(listing.is_object()) << ran.out;
    ASSERT_EQ(listing["groups"].size(), 1u) << ran.out;
    EXPECT_EQ(listing["groups"][0]["id"], groupID);
    // Windows are listed in the order the group verb was given them.
    EXPECT_EQ(listing["groups"][0]["windows"], nlohmann::json({oneID, twoID}));
    EXPECT_EQ(listing["groups"][0]["selected"], twoID);

    // A person clicks the first tab on the strip above the group.
    const Rect frame = x->frame(WindowElement{oneID}).value();
    std::optional<Rect> strip;
    ASSERT_TRUE(waitFor([&] {
        for (const auto& e : x->onScreenWindows().value_or(std::vector<WindowListEntry>{}))
            if (e.pid == velmora.pid && std::abs(e.bounds.minX() - frame.minX()) <= 1 &&
                std::abs(e.bounds.maxY() + 3 - frame.minY()) <= 1)
                strip = e.bounds;
        return strip.has_value();
    }));
    // The point is 40 px in from the strip's left edge at its vertical middle. --sync waits for
    // the pointer to arrive before clicking.
    const auto click = "xdotool mousemove --sync " + std::to_string(int(strip->minX() + 40)) + " " +
                       std::to_string(int(strip->midY())) + " click 1";
    ASSERT_EQ(std::system(click.c_str()), 0);
    EXPECT_TRUE(waitFor([&] { return heard("TabSelected", "tab", 1); })) << watched;
    EXPECT_TRUE(waitFor([&] { return x->activeWindow() == WindowElement{oneID}; }));

    ran = run({"group", "0x1"});
    EXPECT_EQ(ran.code, 1);
    // A window number that does not exist fails with exactly one error line.
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
    ran = run({"layout", "middle", groupID});
    EXPECT_EQ(ran.code, 1);
    // The frame is compared with the one read before the bad layout request.
    EXPECT_EQ(x->frame(WindowElement{oneID}), frame) << "a bad region moves nothing";

    kill(velmora.pid, SIGTERM);
    // std::exchange sets the Child's pid to -1 so its destructor does not signal an already reaped
    // process.
    EXPECT_EQ(exitCode(std::exchange(velmora.pid, -1)), 0);
    // watch exits with 1 once the Velmora it watched has gone.
    EXPECT_EQ(exitCode(std::exchange(watch.pid, -1)), 1) << "watch ends with the Velmora it watched";
    close(watchOut[0]);
}

}  // namespace
}  // namespace corvane
