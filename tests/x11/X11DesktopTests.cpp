// The backend against a real X server with openbox, or xfwm4 when VELMORA_TEST_WM says so: one
// Xvfb for the whole binary, one test client process per test. Every wait is for the event or property expected, with a bound.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <fstream>
#include <map>
#include <tuple>

#include "x11/LoopScheduler.h"
#include "x11/TestClientProcess.h"
#include "x11/TestDesktop.h"
#include "x11/X11Desktop.h"

namespace corvane {
namespace {

using testing::LoopScheduler;
using testing::TestClientProcess;
using testing::TestDesktop;
using testing::TestWindowManager;

class X11DesktopTest : public ::testing::Test {
protected:
    // Runs before every test. Without a shared desktop, FAIL or GTEST_SKIP ends SetUp and gtest
    // does not run the test body. When the window manager is not running, as after a test that
    // stopped it, it is started again first. Only then is a new backend connected and its handlers
    // set.
    void SetUp() override {
        auto& s = testing::sharedDesktop();
        if (!s.desktop) {
            if (testing::mustRunRealX()) FAIL() << s.error;
            GTEST_SKIP() << s.error;
        }
        if (!s.desktop->windowManagerRunning()) {
            std::string error;
            ASSERT_TRUE(s.desktop->startWindowManager(false, error)) << error;
        }
        std::string error;
        // The backend is connected with this test's own scheduler, so its events only reach the
        // handlers below while the test runs that scheduler, as waitFor does.
        x = X11Desktop::connect(s.desktop->display(), scheduler, error);
        ASSERT_TRUE(x) << error;
        DesktopEvents events;
        // The handlers only count or append. Tests clear `activated` or read back() so that they
        // look at the latest event only.
        events.trustMayHaveChanged = [this] { ++trustEvents; };
        events.applicationActivated = [this](const RunningApplication& a) { activated.push_back(a.pid); };
        events.applicationLaunched = [this](const RunningApplication& a) { launched.push_back(a); };
        events.applicationTerminated = [this](const RunningApplication& a) { terminated.push_back(a); };
        x->setEventHandlers(events);
    }

    // Valid only after SetUp found a desktop; every TEST_F that calls it has passed that check.
    TestDesktop& desktop() { return *testing::sharedDesktop().desktop; }
    // Runs the scheduler's loop until `done` holds or the timeout passes, five seconds unless
    // given. Its result is what the tests assert on.
    bool waitFor(const std::function<bool()>& done, Seconds timeout = Seconds(5)) { return scheduler.waitFor(done, timeout); }
    static WindowElement element(std::uint32_t xid) { return WindowElement{xid}; }

    // A linear search of allWindows. When the list cannot be read (nullopt), it is treated as
    // empty, so the answer is nullopt.
    std::optional<WindowListEntry> listed(std::uint32_t xid) {
        for (const auto& e : x->allWindows().value_or(std::vector<WindowListEntry>{}))
            if (e.number == xid) return e;
        return std::nullopt;
    }
    // Waits until the backend knows the window with its geometry (and its owner, when given: the
    // server reuses the ids of a departed client, so a new window may carry an old number).
    bool known(std::uint32_t xid, std::int32_t pid = 0) {
        // An id of 0, which open gives when no window came back, fails at once without waiting.
        // Otherwise the window must be listed, owned by `pid` when one is given, and have a
        // readable frame. Being listed is not enough, because the geometry may arrive later.
        return xid && waitFor([&] {
            auto e = listed(xid);
            return e && (pid == 0 || e->pid == pid) && x->frame(element(xid));
        });
    }
    // A linear search of runningApplications by pid. It gives nullopt when the backend does not
    // count that process as an application.
    std::optional<RunningApplication> application(std::int32_t pid) {
        for (auto& a : x->runningApplications())
            if (a.pid == pid) return a;
        return std::nullopt;
    }
    // The frame as the server has it now, read past the backend's cache: the client's size and root
    // position with the decoration the window manager announces.
    std::optional<Rect> serverFrame(std::uint32_t xid) {
        // A second connection of its own, so nothing here comes from the backend's cache. The
        // length passed to xcb_intern_atom, 18, must match the atom name's length exactly.
        xcb_connection_t* c = xcb_connect(desktop().display().c_str(), nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 18, "_NET_FRAME_EXTENTS"), nullptr);
        auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, xid), nullptr);
        auto* t = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, xid, root, 0, 0), nullptr);
        // Asks for four 32-bit values. Only a reply of exactly 16 bytes, the whole set of four
        // extents, produces a frame.
        auto* p = atom ? xcb_get_property_reply(c, xcb_get_property(c, 0, xid, atom->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr)
                       : nullptr;
        std::optional<Rect> out;
        if (g && t && p && xcb_get_property_value_length(p) == 16) {
            auto* e = static_cast<const std::uint32_t*>(xcb_get_property_value(p));
            // The extents are read as left, right, top, bottom. For example, a client at root
            // (110,130) sized 400x300 with extents 5,5,20,5 gives Rect(105,110,410,325).
            out = Rect(t->dst_x - int(e[0]), t->dst_y - int(e[2]), g->width + e[0] + e[1], g->height + e[2] + e[3]);
        }
        // std::free does nothing with a null pointer, so every reply is released whether or not it
        // arrived.
        std::free(atom), std::free(g), std::free(t), std::free(p);
        xcb_disconnect(c);
        return out;
    }
    // Keeps the order of onScreenWindows. The tests read it front to back: after raise(b) they
    // expect b first.
    std::vector<std::uint32_t> onScreenNumbers() {
        std::vector<std::uint32_t> out;
        for (const auto& e : x->onScreenWindows().value_or(std::vector<WindowListEntry>{})) out.push_back(e.number);
        return out;
    }

    // `x`, declared after the scheduler, is destroyed before it, so the backend never outlives the
    // scheduler it was connected with.
    LoopScheduler scheduler;
    std::unique_ptr<X11Desktop> x;
    // Counts trustMayHaveChanged calls over the whole test. TrustFollowsTheWindowManager expects
    // an exact total.
    int trustEvents = 0;
    std::vector<std::int32_t> activated;
    std::vector<RunningApplication> launched, terminated;
};

// One client opens ten windows in the table's order. The backend must list them for that pid in
// that same order, each with the expected kind, layer, title and owner.
TEST_F(X11DesktopTest, EnumerationKeepsClientListOrderAndTellsStandardFromOther) {
    TestClientProcess client;
    struct Case {
        const char* name;
        const char* options;
        WindowKind kind;
        int layer;
    };
    // Each case gives the expected kind and layer, and the layer is compared as a plain number.
    // The name also serves as the title, checked below.
    const std::vector<Case> cases{
        {"main", "type=normal", WindowKind::standard, 0},
        {"untyped", "", WindowKind::standard, 0},
        {"tiny", "w=50 h=30", WindowKind::standard, 0},  // sizes are the manager's to judge
        {"dialog", "type=dialog", WindowKind::switcherOnly, 0},  // a stand-alone dialog: listed, never grouped
        {"utility", "type=utility", WindowKind::other, 3},
        {"transient", "transient=main", WindowKind::other, 0},
        {"skip", "type=normal skiptaskbar", WindowKind::other, 0},
        {"modal", "type=normal modal", WindowKind::other, 0},
        {"dock", "type=dock w=1280 h=20 x=0 y=780", WindowKind::other, 20},
        {"velmora", "type=normal velmora", WindowKind::other, 0},  // another Velmora's settings window
    };
    std::vector<WindowElement> opened;
    for (const auto& c : cases) {
        // The options become "title=<name> <options>". An empty options field leaves only a
        // trailing space, so the window is untyped.
        const auto xid = client.open(c.name, std::string("title=") + c.name + " " + c.options);
        // Being an ASSERT, it stops the test at the first window that never becomes known and
        // names it.
        ASSERT_TRUE(known(xid)) << c.name;
        opened.push_back(element(xid));
    }
    EXPECT_EQ(x->windows(client.pid()), opened);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(x->kind(opened[i]), cases[i].kind) << cases[i].name;
        EXPECT_EQ(listed(std::uint32_t(opened[i].value))->layer, cases[i].layer) << cases[i].name;
        EXPECT_EQ(x->title(opened[i]), cases[i].name);
        EXPECT_EQ(listed(std::uint32_t(opened[i].value))->pid, client.pid());
    }
    auto app = application(client.pid());
    ASSERT_TRUE(app);
    EXPECT_TRUE(app->isRegular);
    // Comparing the optional with a vector passes only when a list came back and it is empty. A
    // nullopt answer for a pid with no process would fail this check.
    EXPECT_EQ(x->windows(-1), std::vector<WindowElement>{});

    // A process showing only Velmora windows is no application to group, whichever process lists it.
    TestClientProcess velmora;
    // The second process's pid is passed because the server may give it the ids of windows that
    // closed earlier, and only a window owned by this process should count.
    ASSERT_TRUE(known(velmora.open("settings", "title=Velmora type=normal velmora"), velmora.pid()));
    auto settings = application(velmora.pid());
    ASSERT_TRUE(settings);
    EXPECT_FALSE(settings->isRegular);
}

TEST_F(X11DesktopTest, FramesIncludeDecorationAndWritesReadBackThroughEvents) {
    TestClientProcess client;
    const auto xid = client.open("w", "title=frame x=200 y=150 w=400 h=300");
    ASSERT_TRUE(known(xid));
    const auto w = element(xid);
    // Read once the window is known. It is the frame with decoration, the one every later write is
    // compared against.
    const Rect before = *x->frame(w);
    EXPECT_GT(before.width(), 400);  // decoration included
    EXPECT_GT(before.height(), 300);
    // The window list's bounds and frame() must agree for the same window.
    EXPECT_EQ(listed(xid)->bounds, before);
    // The title bar is the top of the decoration: openbox draws 20, xfwm4 29.
    EXPECT_EQ(x->titleBarHeight(w), desktop().windowManager() == TestWindowManager::openbox ? 20 : 29);

    // Positions and sizes written here are those of the whole frame, decoration included. The
    // expected Rect at the next wait uses 500x420 as the frame size, not the client size.
    ASSERT_EQ(x->setPosition(w, {300, 220}), WriteResult::ok);
    EXPECT_TRUE(waitFor([&] { return x->frame(w)->origin == (Point{300, 220}); })) << *x->frame(w);
    ASSERT_EQ(x->setSize(w, {500, 420}), WriteResult::ok);
    EXPECT_TRUE(waitFor([&] { return x->frame(w) == Rect(300, 220, 500, 420); })) << *x->frame(w);
    // Writing the frame it already has must still be honoured (openbox drops some of those).
    ASSERT_EQ(x->setPosition(w, {300, 220}), WriteResult::ok);
    ASSERT_EQ(x->setPosition(w, {310, 230}), WriteResult::ok);
    EXPECT_TRUE(waitFor([&] { return x->frame(w)->origin == (Point{310, 230}); })) << *x->frame(w);
}

// The client is 440x340 with shadow extents 20,20,15,25. The frame must leave them out: 440 − 20 −
// 20 = 400 wide and 340 − 15 − 25 = 300 high. Writes then address that inner frame.
TEST_F(X11DesktopTest, ClientSideShadowIsNotPartOfTheFrame) {
    TestClientProcess client;
    const auto xid = client.open("csd", "x=100 y=100 w=440 h=340 shadow=20,20,15,25");
    ASSERT_TRUE(known(xid));
    const auto w = element(xid);
    EXPECT_TRUE(waitFor([&] { return x->frame(w)->size == (Size{400, 300}); })) << *x->frame(w);
    // No server-side decoration means no title bar for the backend to report.
    EXPECT_EQ(x->titleBarHeight(w), 0) << "the window draws its own";
    ASSERT_EQ(x->setPosition(w, {200, 180}), WriteResult::ok);
    ASSERT_EQ(x->setSize(w, {300, 200}), WriteResult::ok);
    EXPECT_TRUE(waitFor([&] { return x->frame(w) == Rect(200, 180, 300, 200); })) << *x->frame(w);
}

TEST_F(X11DesktopTest, RefusedSizeShowsInTheNextRead) {
    TestClientProcess client;
    struct Case {
        const char* options;
        Size asked;
        std::function<bool(Size got)> honoured;
    };
    // Character cells: openbox rounds a programmatic resize down to whole increments, xfwm4 takes it
    // as asked. Either way the read-back frame is the one the window manager applied.
    const auto cells = desktop().windowManager() == TestWindowManager::openbox
                           ? std::function<bool(Size)>([](Size s) { return s.width < 503 && s.height < 407 && s.width > 490; })
                           : [](Size s) { return s == Size{503, 407}; };
    const std::vector<Case> cases{
        {"inc=10x10 min=10x10", {503, 407}, cells},
        {"max=300x200", {700, 600}, [](Size s) { return s.width < 400 && s.height < 300; }},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The windows are named r0, r1 and so on, so each case has its own window within the same
        // client.
        const std::string name = "r" + std::to_string(n++);
        const auto xid = client.open(name, std::string("w=200 h=150 ") + c.options);
        ASSERT_TRUE(known(xid));
        const auto w = element(xid);
        const Rect before = *x->frame(w);
        ASSERT_EQ(x->setSize(w, c.asked), WriteResult::ok);
        // The size must have changed, and the backend's frame must equal the one read from the
        // server on a connection of its own. A stale cached frame cannot pass this check.
        EXPECT_TRUE(waitFor([&] { return x->frame(w)->size != before.size && x->frame(w) == serverFrame(xid); }))
            << c.options << " read " << *x->frame(w) << " on the server " << serverFrame(xid).value_or(Rect());
        EXPECT_TRUE(c.honoured(x->frame(w)->size)) << c.options << " got " << x->frame(w)->size;
    }
}

// With width ≥ 1270 taken as maximised on the test screen, a move must first leave the maximised
// state. Only then can the window take the normal size again at the new place.
TEST_F(X11DesktopTest, ZoomTogglesAndMoveUnmaximisesFirst) {
    TestClientProcess client;
    const auto xid = client.open("z", "x=100 y=100 w=300 h=200");
    ASSERT_TRUE(known(xid));
    const auto w = element(xid);
    const Rect normal = *x->frame(w);
    ASSERT_EQ(x->pressZoom(w), WriteResult::ok);
    // The test reads a frame width of at least 1270 as maximised.
    EXPECT_TRUE(waitFor([&] { return x->frame(w)->width() >= 1270; })) << *x->frame(w);
    ASSERT_EQ(x->setPosition(w, {40, 50}), WriteResult::ok);
    ASSERT_EQ(x->setSize(w, normal.size), WriteResult::ok);
    EXPECT_TRUE(waitFor([&] { return x->frame(w) == Rect(Point{40, 50}, normal.size); })) << *x->frame(w);
    ASSERT_EQ(x->pressZoom(w), WriteResult::ok);
    EXPECT_TRUE(waitFor([&] { return x->frame(w)->width() >= 1270; }));
    // Pressed again it restores (openbox's restored size may differ by its border, so no exact frame).
    ASSERT_EQ(x->pressZoom(w), WriteResult::ok);
    // Restored, the frame is back near the 300-wide client plus its border, so under 400.
    EXPECT_TRUE(waitFor([&] { return x->frame(w)->width() < 400; })) << *x->frame(w);
}

// The two windows have the same title and frame, so only their window numbers tell them apart.
// windowNumber must give back each window's own id.
TEST_F(X11DesktopTest, TwoWindowsWithOneTitleAndFrameKeepTheirOwnNumbers) {
    TestClientProcess client;
    const auto a = client.open("a", "title=same x=300 y=300 w=300 h=200");
    const auto b = client.open("b", "title=same x=300 y=300 w=300 h=200");
    ASSERT_TRUE(known(a) && known(b));
    EXPECT_EQ(x->frame(element(a)), x->frame(element(b)));
    EXPECT_EQ(x->title(element(a)), x->title(element(b)));
    EXPECT_EQ(x->windowNumber(element(a)), a);
    EXPECT_EQ(x->windowNumber(element(b)), b);
    EXPECT_NE(a, b);
}

TEST_F(X11DesktopTest, IdentifiersComeFromDesktopEntriesWithSafeFallbacks) {
    // Three entries are written into the data folder's applications before the backend is
    // reconnected. They are matched by a file name, by StartupWMClass, or kept though
    // NoDisplay=true.
    const auto apps = desktop().dataHome() / "applications";
    std::ofstream(apps / "velmora-probe.desktop")
        << "[Desktop Entry]\nType=Application\nName=Probe App\nExec=true\nStartupWMClass=VelmoraProbe\n";
    std::ofstream(apps / "org.example.Gtk.desktop") << "[Desktop Entry]\nType=Application\nName=Gtk Example\nExec=true\n";
    std::ofstream(apps / "velmora-demo.desktop")
        << "[Desktop Entry]\nType=Application\nName=Demo\nIcon=velmora-demo\nExec=true\nNoDisplay=true\n";
    x = nullptr;  // entries are read when the backend starts
    std::string error;
    // A new backend reads the entries just written.
    x = X11Desktop::connect(desktop().display(), scheduler, error);
    ASSERT_TRUE(x) << error;
    struct Case {
        const char* options;
        std::optional<std::string> identifier;  // nullopt: "pid." and the pid
        std::optional<std::string> name;
        // Defaults to nullopt, so only the case that expects an icon name sets it.
        std::optional<std::string> iconName = std::nullopt;
    };
    // In order: an id given by gtkapp= picks the entry of that name, and so does kdefile=. Either
    // field of class= can match an entry, through StartupWMClass or the file name. A NoDisplay
    // entry still gives a name and an icon. An unknown class stands for itself. A path-like gtkapp
    // is ignored and the class is used instead. A path-like class, or no class at all, leaves the
    // pid fallback.
    const std::vector<Case> cases{
        {"gtkapp=org.example.Gtk class=x,X", "org.example.Gtk", "Gtk Example"},
        {"kdefile=velmora-probe.desktop class=y,Y", "velmora-probe", "Probe App"},
        {"class=probe,VelmoraProbe", "velmora-probe", "Probe App"},
        {"class=velmora-probe,Other", "velmora-probe", "Probe App"},
        {"class=velmora-demo,Velmora-demo", "velmora-demo", "Demo", "velmora-demo"},  // kept out of menus only
        {"class=thing,UnknownClass", "UnknownClass", "UnknownClass"},
        {"gtkapp=../../etc/passwd class=z,Hostile", "Hostile", "Hostile"},
        {"class=a,..%2Fup", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // A new process for every case, so each has its own pid and its own application entry.
        TestClientProcess client;
        // The pid is passed because the previous case's process has exited and its window ids may
        // come back.
        ASSERT_TRUE(known(client.open("w", c.options), client.pid())) << c.options;
        auto app = application(client.pid());
        ASSERT_TRUE(app) << c.options;
        // For a case without an identifier the expected value is built here. For example, pid 4321
        // expects "pid.4321".
        EXPECT_EQ(app->bundleIdentifier, c.identifier.value_or("pid." + std::to_string(client.pid()))) << c.options;
        EXPECT_EQ(app->name, c.name) << c.options;
        EXPECT_EQ(app->iconName, c.iconName) << c.options;
    }
}

TEST_F(X11DesktopTest, HostilePropertiesChangeNothingButThemselves) {
    TestClientProcess client;
    // A lying _NET_WM_PID of 0, an invalid UTF-8 title with a newline, an icon list whose second
    // entry is far larger than the read bound, and a path-like application id.
    const auto xid = client.open("h", "pid=0 title=%FF%FEbad%0Aname icon=16x16,700x700 gtkapp=../x class=h,Hostile type=normal");
    // The client's pid is given because the pid=0 option must not hide the real owner.
    ASSERT_TRUE(known(xid, client.pid()));
    const auto w = element(xid);
    // The two invalid bytes are expected to come back as two replacement sequences, and the
    // newline is expected to be gone.
    EXPECT_EQ(x->title(w), "\xEF\xBF\xBD\xEF\xBF\xBD" "badname");
    EXPECT_EQ(listed(xid)->pid, client.pid());  // the X-Resource answer, not the hint
    EXPECT_EQ(x->kind(w), WindowKind::standard);
    auto app = application(client.pid());
    // The icon list's oversized 700x700 entry is passed over and the 16x16 one is kept.
    ASSERT_TRUE(app && app->icon);
    EXPECT_EQ(app->icon->width, 16);
    // The path-like gtkapp id is ignored, so the class's second field names the application.
    EXPECT_EQ(app->bundleIdentifier, "Hostile");

    // Legacy encodings of WM_NAME when there is no _NET_WM_NAME.
    EXPECT_TRUE(known(client.open("latin", "wmname=Caf%E9")));
    EXPECT_TRUE(known(client.open("compound", "ctext=%1B%25G%E2%82%AC%1B%25@%E9")));
    // Used as a set of titles; the values are never read. Both legacy titles must come back
    // converted to UTF-8.
    auto titles = std::map<std::string, std::string>{};
    for (auto e : x->windows(client.pid()).value_or(std::vector<WindowElement>{})) titles[*x->title(e)] = "";
    EXPECT_TRUE(titles.count("Caf\xC3\xA9"));
    EXPECT_TRUE(titles.count("\xE2\x82\xAC\xC3\xA9"));
}

TEST_F(X11DesktopTest, TitleChangesArriveThroughTheCacheAndIdleReadsCostNoRoundTrip) {
    TestClientProcess client;
    const auto xid = client.open("t", "title=first");
    ASSERT_TRUE(known(xid));
    // The client's options are percent-encoded, so "%20" arrives as a space.
    ASSERT_TRUE(client.setTitle("t", "second%20title"));
    EXPECT_TRUE(waitFor([&] { return x->title(element(xid)) == "second title"; }));
    application(client.pid());  // icons are read once, on first use
    // Calls every cached read the backend offers. It ends with a loop pass that takes no time, so
    // events that are already waiting get handled.
    auto readEverything = [&] {
        x->allWindows();
        x->onScreenWindows();
        x->frame(element(xid));
        x->windowNumber(element(xid));
        x->runningApplications();
        x->activeWindow();
        x->screens();
        scheduler.runOnce(Seconds(0));
    };
    // The window manager may still answer the title change a moment later (under load xfwm4
    // did, after a pass had found everything known): the desktop is at rest once passes have
    // found everything known for a while.
    auto quietSince = std::chrono::steady_clock::now();
    // quietSince moves forward whenever a pass cost round trips. The wait ends once 300 ms have
    // passed with none. For example, a round trip made at 1.0 s lets the wait succeed at 1.3 s at
    // the earliest, within waitFor's 5 s bound.
    ASSERT_TRUE(waitFor([&] {
        const auto settled = x->roundTrips();
        readEverything();
        if (x->roundTrips() != settled) quietSince = std::chrono::steady_clock::now();
        return std::chrono::steady_clock::now() - quietSince >= std::chrono::milliseconds(300);
    }));
    // After the desktop has settled, ten full passes must be answered from the cache alone.
    const auto before = x->roundTrips();
    for (int i = 0; i < 10; ++i) readEverything();
    EXPECT_EQ(x->roundTrips(), before);
}

TEST_F(X11DesktopTest, RaiseReordersTheOnScreenList) {
    TestClientProcess client;
    const auto a = client.open("a", "x=100 y=100");
    const auto b = client.open("b", "x=150 y=150");
    ASSERT_TRUE(known(a) && known(b));
    // Both windows must be in the on-screen list and `first` must come earlier. A missing window
    // counts as false, so the wait keeps going.
    auto frontOf = [&](std::uint32_t first, std::uint32_t second) {
        auto order = onScreenNumbers();
        auto i = std::find(order.begin(), order.end(), first), j = std::find(order.begin(), order.end(), second);
        return i != order.end() && j != order.end() && i < j;
    };
    ASSERT_EQ(x->raise(element(a)), WriteResult::ok);
    EXPECT_TRUE(waitFor([&] { return frontOf(a, b); }));
    ASSERT_EQ(x->raise(element(b)), WriteResult::ok);
    EXPECT_TRUE(waitFor([&] { return frontOf(b, a); }));
    // Raising b last must leave it at the very front, not just ahead of a.
    EXPECT_EQ(x->onScreenWindows()->front().number, b);
}

TEST_F(X11DesktopTest, ActivationMakesTheWindowActiveAndItsApplicationFrontmost) {
    TestClientProcess first, second;
    const auto a = first.open("a");
    const auto b = second.open("b");
    ASSERT_TRUE(known(a) && known(b));
    // b is made active first, so the loop's first step, activating a, is a real change.
    ASSERT_EQ(x->activate(element(b)), WriteResult::ok);
    ASSERT_TRUE(waitFor([&] { return x->activeWindow() == element(b); }));
    // The steps a, b, a each change process. Every step must update the active window and the
    // frontmost application, and fire applicationActivated with the new pid. `activated` is
    // cleared each turn, so back() belongs to this step.
    for (auto [xid, pid] : {std::pair{a, first.pid()}, std::pair{b, second.pid()}, std::pair{a, first.pid()}}) {
        activated.clear();
        ASSERT_EQ(x->activate(element(xid)), WriteResult::ok);
        EXPECT_TRUE(waitFor([&] { return x->activeWindow() == element(xid) && x->frontmostApplication() == pid; }));
        EXPECT_TRUE(waitFor([&] { return !activated.empty() && activated.back() == pid; }));
    }
    // Activating the second process must bring up its only window, b. The wait below checks that.
    EXPECT_TRUE(x->activateApplication(second.pid()));
    // Pid 0 names no application and is refused.
    EXPECT_FALSE(x->activateApplication(0));
    EXPECT_TRUE(waitFor([&] { return x->activeWindow() == element(b); }));
}

TEST_F(X11DesktopTest, MinimiseHidesAndActivationRestores) {
    TestClientProcess client;
    const auto xid = client.open("m");
    ASSERT_TRUE(known(xid));
    const auto w = element(xid);
    EXPECT_EQ(x->isMinimized(w), false);
    ASSERT_EQ(x->setMinimized(w, true), WriteResult::ok);
    // Minimised means both that isMinimized reports it and that the window has left the on-screen
    // list.
    EXPECT_TRUE(waitFor([&] {
        auto shown = onScreenNumbers();
        return x->isMinimized(w) == true && std::find(shown.begin(), shown.end(), xid) == shown.end();
    }));
    EXPECT_TRUE(listed(xid));  // still a window of the desktop
    ASSERT_EQ(x->setMinimized(w, false), WriteResult::ok);
    // Restoring the window must also make it the active window.
    EXPECT_TRUE(waitFor([&] { return x->isMinimized(w) == false && x->activeWindow() == w; }));
}

TEST_F(X11DesktopTest, WindowsOnAnotherDesktopAreNotMinimised) {
    TestClientProcess client;
    const auto xid = client.open("d");
    ASSERT_TRUE(known(xid));
    const auto w = element(xid);
    // A fresh desktop is expected to be on desktop 0 when the test begins.
    EXPECT_EQ(x->currentDesktop(), 0);
    ASSERT_EQ(x->moveToDesktop(w, 1), WriteResult::ok);
    EXPECT_TRUE(waitFor([&] { return x->desktop(w) == 1; }));
    // A window on another desktop is also off screen, but it must not be reported as minimised.
    EXPECT_EQ(x->isMinimized(w), false);
    ASSERT_EQ(x->moveToDesktop(w, 0), WriteResult::ok);
    EXPECT_TRUE(waitFor([&] { return x->desktop(w) == 0; }));
}

TEST_F(X11DesktopTest, CloseAndProcessExitReportTermination) {
    // Held in a unique_ptr, so reset() can end the client's process partway through the test. The
    // pid is saved first so it can still be compared after that.
    auto client = std::make_unique<TestClientProcess>();
    const std::int32_t pid = client->pid();
    const auto a = client->open("a", "class=c,Closer");
    ASSERT_TRUE(known(a));
    // The launched event must name this process, and it carries the identifier taken from the
    // class option.
    EXPECT_TRUE(waitFor([&] { return !launched.empty() && launched.back().pid == pid; }));
    EXPECT_EQ(launched.back().bundleIdentifier, "Closer");
    ASSERT_EQ(x->pressClose(element(a)), WriteResult::ok);
    EXPECT_TRUE(client->expectLine("closed a"));
    // Closing a window ends only that window: the process's list becomes empty and the title can
    // no longer be read. The termination event comes later, in its own step.
    EXPECT_TRUE(waitFor([&] { return x->windows(pid)->empty() && !x->title(element(a)); }));
    EXPECT_TRUE(terminated.empty());  // the process still runs
    client.reset();
    // Ending the process must produce exactly the termination event. That event still carries the
    // identifier first seen at launch.
    EXPECT_TRUE(waitFor([&] { return !terminated.empty(); }));
    EXPECT_EQ(terminated.back().pid, pid);
    EXPECT_TRUE(terminated.back().isTerminated);
    EXPECT_EQ(terminated.back().bundleIdentifier, "Closer");
    // The window is gone, so a second close fails rather than reporting ok.
    EXPECT_EQ(x->pressClose(element(a)), WriteResult::failed);
}

TEST_F(X11DesktopTest, AWindowThatCannotBeAskedToCloseIsNeverClosed) {
    // Without WM_DELETE_WINDOW the window manager would kill the whole client.
    TestClientProcess client;
    const auto stubborn = client.open("stubborn", "nodelete");
    const auto polite = client.open("polite");
    ASSERT_TRUE(known(stubborn) && known(polite));
    // The window without the close protocol is refused as failed. Its sibling in the same process
    // closes normally.
    EXPECT_EQ(x->pressClose(element(stubborn)), WriteResult::failed);
    ASSERT_EQ(x->pressClose(element(polite)), WriteResult::ok);
    EXPECT_TRUE(client.expectLine("closed polite"));
    EXPECT_TRUE(x->title(element(stubborn))) << "still there, and so is its process";
}

TEST_F(X11DesktopTest, WindowsVanishingBetweenRequestsAreFailedReads) {
    TestClientProcess client;
    const auto xid = client.open("gone", "title=soon");
    ASSERT_TRUE(known(xid));
    // Destroyed while the backend has not looked: reads answer from the cache, writes go out and
    // their errors are absorbed; once the events are in, both fail.
    ASSERT_TRUE(client.close("gone"));
    // Writes sent to a window that no longer exists still come back ok, as the comment above says.
    EXPECT_EQ(x->setPosition(element(xid), {10, 10}), WriteResult::ok);
    EXPECT_EQ(x->raise(element(xid)), WriteResult::ok);
    x->runningApplications();
    // The wait holds until the destroy events have reached the cache and both reads fail.
    EXPECT_TRUE(waitFor([&] { return !x->frame(element(xid)) && !x->title(element(xid)); }));
    EXPECT_EQ(x->setSize(element(xid), {100, 100}), WriteResult::failed);
    EXPECT_EQ(x->kind(element(xid)), std::nullopt);
    EXPECT_EQ(x->windowNumber(WindowElement{0xFFFFFFFFFFull}), std::nullopt);  // not an X id at all

    // Windows that come and go faster than the backend reads them: their reads meet BadWindow.
    for (int i = 0; i < 20; ++i) {
        const std::string name = "flash" + std::to_string(i);
        client.open(name, "title=" + name);
        client.close(name);
    }
    const auto last = client.open("last");
    EXPECT_TRUE(known(last));
    // Of all the flashes, none may linger, so "last" is the client's only window.
    EXPECT_TRUE(waitFor([&] { return x->windows(client.pid())->size() == 1; }));
}

TEST_F(X11DesktopTest, ScreensSubtractTheStrutsOfDocks) {
    auto screens = x->screens();
    ASSERT_EQ(screens.size(), 1u);
    // The test expects a single 1280x800 screen.
    EXPECT_EQ(screens[0].frame, Rect(0, 0, 1280, 800));
    TestClientProcess client;
    // The third strut value, 30, comes off the top: 800 − 30 = 770 high, starting at y 30.
    ASSERT_TRUE(known(client.open("panel", "type=dock x=0 y=0 w=1280 h=30 strut=0,0,30,0")));
    EXPECT_TRUE(waitFor([&] { return x->screens()[0].visibleFrame == Rect(0, 30, 1280, 770); })) << x->screens()[0].visibleFrame;
    client.close("panel");
    EXPECT_TRUE(waitFor([&] { return x->screens()[0].visibleFrame == Rect(0, 0, 1280, 800); }));

    // A window manager's own per-monitor work area wins where it publishes one.
    xcb_connection_t* c = xcb_connect(desktop().display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 17, "_GTK_WORKAREAS_D0"), nullptr);
    // Given as x, y, width, height, so it is expected back as Rect(10,20,1200,700).
    const std::uint32_t area[] = {10, 20, 1200, 700};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, atom->atom, XCB_ATOM_CARDINAL, 32, 4, area);
    xcb_flush(c);
    EXPECT_TRUE(waitFor([&] { return x->screens()[0].visibleFrame == Rect(10, 20, 1200, 700); }));
    // With the property gone and the dock already closed, the visible frame falls back to the
    // whole screen.
    xcb_delete_property(c, root, atom->atom);
    xcb_flush(c);
    EXPECT_TRUE(waitFor([&] { return x->screens()[0].visibleFrame == Rect(0, 0, 1280, 800); }));
    std::free(atom);
    xcb_disconnect(c);
}

TEST_F(X11DesktopTest, OnScreenListIncludesOurOwnUnmanagedPanels) {
    // A panel of our own process that the window manager never sees (override-redirect).
    xcb_connection_t* c = xcb_connect(desktop().display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t panel = xcb_generate_id(c);
    const std::uint32_t overrideRedirect = 1;
    // An override-redirect window is never managed, so it has no decoration and its bounds are
    // exactly as created.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, panel, screen->root, 600, 10, 200, 24, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    xcb_map_window(c, panel);
    xcb_flush(c);
    EXPECT_TRUE(waitFor([&] {
        auto shown = x->onScreenWindows().value_or(std::vector<WindowListEntry>{});
        // The panel must be first in the list, owned by this test process, and sized exactly as
        // created.
        return !shown.empty() && shown.front().number == panel && shown.front().pid == getpid() &&
               shown.front().bounds == Rect(600, 10, 200, 24);
    }));
    EXPECT_FALSE(listed(panel));  // not a window of the desktop's applications
    // Disconnecting makes the server destroy the panel, so the backend must drop it from the
    // on-screen list.
    xcb_disconnect(c);
    EXPECT_TRUE(waitFor([&] {
        auto shown = onScreenNumbers();
        return std::find(shown.begin(), shown.end(), panel) == shown.end();
    }));
}

TEST_F(X11DesktopTest, OurOwnWindowIsNeverARegularApplicationAndItsActivationAsksForTrust) {
    xcb_connection_t* c = xcb_connect(desktop().display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t own = xcb_generate_id(c);
    // Without override-redirect this window is managed like any other, but it belongs to this test
    // process.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, own, screen->root, 50, 50, 300, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    xcb_map_window(c, own);
    xcb_flush(c);
    ASSERT_TRUE(known(own, getpid()));
    EXPECT_EQ(x->kind(element(own)), WindowKind::standard);
    auto app = application(getpid());
    ASSERT_TRUE(app);
    EXPECT_FALSE(app->isRegular);
    // No launched event may name this test process.
    EXPECT_TRUE(std::none_of(launched.begin(), launched.end(), [](const auto& a) { return a.pid == getpid(); }));
    // xfwm4 focuses a window as it maps it: start from another application's window being active.
    TestClientProcess other;
    const auto elsewhere = other.open("elsewhere");
    ASSERT_TRUE(known(elsewhere));
    ASSERT_EQ(x->activate(element(elsewhere)), WriteResult::ok);
    ASSERT_TRUE(waitFor([&] { return x->frontmostApplication() == other.pid(); }));
    // The count is taken just before activation. Activating a window of this process must fire a
    // new trustMayHaveChanged event.
    const int before = trustEvents;
    ASSERT_EQ(x->activate(element(own)), WriteResult::ok);
    EXPECT_TRUE(waitFor([&] { return x->frontmostApplication() == getpid() && trustEvents > before; }));
    xcb_disconnect(c);
}

TEST_F(X11DesktopTest, OpensApplicationsByTheirDesktopEntryOnly) {
    const auto marker = desktop().dataHome() / "launched-marker";
    // The Exec line puts "two words" in $0 and writes it to the marker. It only matches if the
    // quoted argument stayed one word and %U, given no URLs, added nothing before it.
    std::ofstream(desktop().dataHome() / "applications" / "velmora-launcher.desktop")
        << "[Desktop Entry]\nType=Application\nName=Launcher\nExec=sh -c \"echo \\\"$0\\\" > '" << marker.string()
        << "'\" \"two words\" %U\n";
    EXPECT_TRUE(x->openApplication("velmora-launcher"));
    EXPECT_TRUE(waitFor([&] {
        std::ifstream in(marker);
        std::string line;
        return std::getline(in, line) && line == "two words";
    }));
    // Refused without launching anything: a path-like id, an id with no entry, and an empty one.
    for (auto refused : {"../velmora-launcher", "velmora-missing", ""}) EXPECT_FALSE(x->openApplication(refused)) << refused;
    // A URL that starts like an option is refused, and so is one holding a newline. openFolder
    // refuses a relative path.
    EXPECT_FALSE(x->openUrl("--help"));
    EXPECT_FALSE(x->openUrl("http://example.org/\nsecond"));
    EXPECT_FALSE(x->openFolder("relative/folder"));
}

TEST_F(X11DesktopTest, OpensAFolderWithAnApplicationAsOneArgumentAndWorkingDirectory) {
    const auto marker = desktop().dataHome() / "folder-marker";
    // The folder name holds a leading dash, double quotes, $HOME and single quotes. Any quoting or
    // expansion done along the way would change either the working directory or the argument.
    const auto folder = desktop().dataHome() / "-rf \"quoted\" $HOME 'x'";
    std::filesystem::create_directories(folder);
    std::ofstream(desktop().dataHome() / "applications" / "velmora-folder.desktop")
        << "[Desktop Entry]\nType=Application\nName=Folder\nExec=sh -c \"pwd > '" << marker.string()
        << "'; printf '%%s|' \\\"\\$@\\\" >> '" << marker.string() << "'\" sh %f\n";
    ASSERT_TRUE(x->openFolderWith("velmora-folder", folder.string()));
    EXPECT_TRUE(waitFor([&] {
        std::ifstream in(marker);
        std::string cwd, arguments;
        // Exactly one argument, unchanged, shows as the folder followed by a single "|". The
        // working directory must be that same folder.
        return std::getline(in, cwd) && std::getline(in, arguments) && cwd == folder.string() &&
               arguments == folder.string() + "|";
    }));
    EXPECT_FALSE(x->openFolderWith("velmora-folder", "relative"));
    EXPECT_FALSE(x->openFolderWith("velmora-missing", folder.string()));
    EXPECT_TRUE(x->installedApplication("velmora-folder"));
    const auto all = x->installedApplications();
    // The entry appears among the installed applications with its Name and no icon.
    EXPECT_NE(std::find(all.begin(), all.end(), InstalledApplication{"velmora-folder", "Folder", std::nullopt}), all.end());
}

TEST_F(X11DesktopTest, TheWindowManagerLeavesOurShortcutKeysFree) {
    // Both window managers bind some of these by default; a grab of a bound key fails with BadAccess.
    xcb_connection_t* c = xcb_connect(desktop().display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
    // Keycodes run from min_keycode to max_keycode inclusive, so the count adds one.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* map = xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, std::uint8_t(count)), nullptr);
    ASSERT_TRUE(map);
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    auto keycode = [&](xcb_keysym_t sym) -> xcb_keycode_t {
        // The mapping has keysyms_per_keycode entries for each keycode. For example, with 7 per
        // keycode, index 30 belongs to min_keycode + 4. 0 means not found, since X keycodes start
        // at 8.
        for (int i = 0; i < count * map->keysyms_per_keycode; ++i)
            if (syms[i] == sym) return xcb_keycode_t(setup->min_keycode + i / map->keysyms_per_keycode);
        return 0;
    };
    // Mod1 is taken as Alt and Mod4 as Super.
    constexpr std::uint16_t shift = XCB_MOD_MASK_SHIFT, ctrl = XCB_MOD_MASK_CONTROL, alt = XCB_MOD_MASK_1, super = XCB_MOD_MASK_4;
    const std::vector<std::tuple<const char*, std::uint16_t, xcb_keysym_t>> keys{
        {"Ctrl+Alt+Left", ctrl | alt, 0xff51},  {"Ctrl+Alt+Right", ctrl | alt, 0xff53}, {"Ctrl+Alt+Up", ctrl | alt, 0xff52},
        {"Ctrl+Alt+Down", ctrl | alt, 0xff54},  {"Ctrl+Alt+Tab", ctrl | alt, 0xff09},   {"Ctrl+Alt+Space", ctrl | alt, 0x20},
        {"Ctrl+Alt+G", ctrl | alt, 0x67},       {"Ctrl+Alt+D", ctrl | alt, 0x64},       {"Ctrl+Alt+1", ctrl | alt, 0x31},
        {"Alt+Tab", alt, 0xff09},               {"Alt+Shift+Tab", alt | shift, 0xff09}, {"Super+Tab", super, 0xff09},
    };
    for (const auto& [name, modifiers, sym] : keys) {
        const xcb_keycode_t code = keycode(sym);
        ASSERT_NE(code, 0) << name;
        // A checked grab on the root window with exactly these modifiers. Any error reply means
        // another client holds the key. Grabs last until the disconnect below.
        auto* error = xcb_request_check(c, xcb_grab_key_checked(c, 1, root, modifiers, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        EXPECT_EQ(error, nullptr) << name << " is taken";
        std::free(error);
    }
    std::free(map);
    xcb_disconnect(c);
}

TEST_F(X11DesktopTest, PointerAndModifiersAreRead) {
    // Nothing presses keys or buttons on the test server, so both read as zero. The pointer must
    // lie within the 1280x800 screen.
    EXPECT_EQ(x->currentModifierFlags(), 0u);
    EXPECT_EQ(x->pressedMouseButtons(), 0u);
    const Point p = x->pointerLocation();
    EXPECT_TRUE(Rect(0, 0, 1280, 800).contains(p)) << p;
}

TEST_F(X11DesktopTest, TrustFollowsTheWindowManager) {
    // With a window manager running, the backend reports trust from the start.
    EXPECT_TRUE(x->isTrusted());
    TestClientProcess client;
    const auto xid = client.open("w");
    ASSERT_TRUE(known(xid));

    // Stopping the window manager must withdraw trust and fire an event. Writes are then refused
    // as controlDenied, and requestTrust cannot succeed.
    desktop().stopWindowManager();
    EXPECT_TRUE(waitFor([&] { return !x->isTrusted() && trustEvents > 0; }));
    EXPECT_EQ(x->setPosition(element(xid), {0, 0}), WriteResult::controlDenied);
    EXPECT_FALSE(x->requestTrust());

    std::string error;
    // Trust lost and trust regained make exactly two events.
    ASSERT_TRUE(desktop().startWindowManager(false, error)) << error;
    EXPECT_TRUE(waitFor([&] { return x->isTrusted(); }));
    EXPECT_EQ(trustEvents, 2);

    // Replacing the running manager must fire at least one more event and end trusted.
    ASSERT_TRUE(desktop().startWindowManager(true, error)) << error;  // openbox --replace
    EXPECT_TRUE(waitFor([&] { return x->isTrusted() && trustEvents > 2; })) << trustEvents;
    EXPECT_TRUE(x->requestTrust());
    // The new manager manages the windows again, so the window is awaited anew. The move is
    // retried inside the wait until a write comes back ok.
    EXPECT_TRUE(waitFor([&] { return known(xid) && x->setPosition(element(xid), {20, 30}) == WriteResult::ok; }));
    EXPECT_TRUE(waitFor([&] { return x->frame(element(xid))->origin == (Point{20, 30}); }));
}

TEST_F(X11DesktopTest, RealXtermIsAnApplicationWithItsDesktopEntry) {
    const pid_t xterm = fork();
    if (xterm == 0) {
        execlp("xterm", "xterm", "-fa", "DejaVu Sans Mono", "-T", "velmora-xterm", nullptr);
        // Exit status 127 marks a failed exec in the child.
        _exit(127);
    }
    std::optional<WindowListEntry> entry;
    // xterm may take a while to start, so the wait allows ten seconds. The window is matched by
    // this child's pid and its title.
    EXPECT_TRUE(waitFor([&] {
        for (auto& e : x->allWindows().value_or(std::vector<WindowListEntry>{}))
            if (e.pid == xterm && e.title == "velmora-xterm") entry = e;
        return entry.has_value();
    }, Seconds(10)));
    if (entry) {
        EXPECT_EQ(x->kind(element(entry->number)), WindowKind::standard);
        auto app = application(xterm);
        ASSERT_TRUE(app);
        EXPECT_TRUE(app->isRegular);
        // The expected identifier and name are those of the system's own xterm entry.
        EXPECT_EQ(app->bundleIdentifier, "debian-xterm");
        EXPECT_EQ(app->name, "XTerm");
        EXPECT_EQ(x->pressClose(element(entry->number)), WriteResult::ok);
        // We are its parent: reap it, or its zombie would count as a live process. On a loaded
        // machine a request sent while xterm is still starting can go unanswered: ask again, as a
        // person clicking the close button again would.
        int status = 0;
        int turns = 0;
        EXPECT_TRUE(waitFor([&] {
            if (++turns % 40 == 0) x->pressClose(element(entry->number));
            // Reaps the child as soon as it exits, without blocking the wait.
            waitpid(xterm, &status, WNOHANG);
            return !terminated.empty() && terminated.back().pid == xterm;
        }, Seconds(10))) << "windows " << x->windows(xterm)->size() << " alive " << (kill(xterm, 0) == 0) << " launched " << launched.size() << " status " << status;
    }
    // Kills and reaps whatever the outcome, so no xterm outlives the test.
    kill(xterm, SIGKILL);
    int status = 0;
    waitpid(xterm, &status, 0);
}

TEST_F(X11DesktopTest, RealGtkDemoIsNamedByItsMenulessDesktopEntry) {
    // gtk3-demo's entry has NoDisplay=true, and under xfwm4 its window carries no _NET_WM_ICON: the
    // entry's icon name is all there is to show.
    if (access("/usr/bin/gtk3-demo", X_OK) != 0) GTEST_SKIP() << "gtk3-demo is not installed (scripts/setup.sh installs it)";
    const pid_t demo = fork();
    if (demo == 0) {
        execl("/usr/bin/gtk3-demo", "gtk3-demo", nullptr);
        _exit(127);
    }
    std::optional<RunningApplication> app;
    EXPECT_TRUE(waitFor([&] {
        app = application(demo);
        // The wait holds until the process counts as a regular application.
        return app && app->isRegular;
    }, Seconds(10)));
    if (app) {
        EXPECT_EQ(app->bundleIdentifier, "gtk3-demo");
        EXPECT_NE(app->name, "Gtk3-demo");  // the entry's Name, not the window class
        EXPECT_EQ(app->iconName, "gtk3-demo");
    }
    kill(demo, SIGKILL);
    waitpid(demo, nullptr, 0);
}

TEST_F(X11DesktopTest, RealXtermTitlesBeyondLatin1ReadBackInFull) {
    // In a UTF-8 locale xterm writes such a title as compound text, into WM_NAME only.
    for (const std::string title : {"Привет 日本 €", "Grüße — Ω"}) {
        const pid_t xterm = fork();
        if (xterm == 0) {
            setenv("LC_ALL", "C.UTF-8", 1);
            execlp("xterm", "xterm", "-fa", "DejaVu Sans Mono", "-T", title.c_str(), nullptr);
            _exit(127);
        }
        std::vector<std::string> seen;
        EXPECT_TRUE(waitFor([&] {
            seen.clear();
            for (auto& e : x->allWindows().value_or(std::vector<WindowListEntry>{}))
                if (e.pid == xterm) seen.push_back(e.title);
            // Exactly one window of this xterm, with exactly the title given.
            return seen == std::vector<std::string>{title};
        }, Seconds(10))) << (seen.empty() ? "no window" : seen.front());
        kill(xterm, SIGKILL);
        waitpid(xterm, nullptr, 0);
    }
}

TEST(X11DesktopConnection, ReportsAnUnopenableDisplayAndALostServer) {
    LoopScheduler scheduler;
    std::string error;
    // No server runs on :65000, so connecting fails and fills in `error`.
    EXPECT_FALSE(X11Desktop::connect(":65000", scheduler, error));
    EXPECT_FALSE(error.empty());

    char folder[] = "/tmp/velmora-lost-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    // A bare Xvfb without a window manager, under a temporary folder. It skips or fails under the
    // same rule as the fixture.
    auto server = testing::XServer::start(std::filesystem::path(folder) / "xvfb.log", error);
    if (!server) {
        if (testing::mustRunRealX()) FAIL() << error;
        GTEST_SKIP() << error;
    }
    auto x = X11Desktop::connect(server->display(), scheduler, error);
    ASSERT_TRUE(x) << error;
    EXPECT_FALSE(x->isTrusted());  // no window manager on this one
    int lost = 0;
    x->setConnectionLostHandler([&] { ++lost; });
    // Destroying the XServer terminates Xvfb, so the backend loses its connection.
    server.reset();
    EXPECT_TRUE(scheduler.waitFor([&] { return lost == 1; }));
    // After the loss, reads give nullopt and writes fail.
    EXPECT_EQ(x->allWindows(), std::nullopt);
    EXPECT_EQ(x->activate(WindowElement{1}), WriteResult::failed);
    // A further loop pass must not report the loss a second time.
    scheduler.runOnce(Seconds(0));
    EXPECT_EQ(lost, 1);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace corvane
