// The backend against a real X server with openbox: one Xvfb for the whole binary, one test
// client process per test. Every wait is for the event or property expected, with a bound.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "x11/LoopScheduler.h"
#include "x11/TestClientProcess.h"
#include "x11/TestDesktop.h"
#include "x11/X11Desktop.h"

namespace corvane {
namespace {

using testing::LoopScheduler;
using testing::TestClientProcess;
using testing::TestDesktop;

struct SharedDesktop {
    std::unique_ptr<TestDesktop> desktop;
    std::string error;
};

SharedDesktop& shared() {
    static SharedDesktop s = [] {
        SharedDesktop d;
        d.desktop = TestDesktop::start(d.error);
        return d;
    }();
    return s;
}

class X11DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = shared();
        if (!s.desktop) {
            if (testing::mustRunRealX()) FAIL() << s.error;
            GTEST_SKIP() << s.error;
        }
        if (!s.desktop->windowManagerRunning()) {
            std::string error;
            ASSERT_TRUE(s.desktop->startWindowManager(false, error)) << error;
        }
        std::string error;
        x = X11Desktop::connect(s.desktop->display(), scheduler, error);
        ASSERT_TRUE(x) << error;
        DesktopEvents events;
        events.trustMayHaveChanged = [this] { ++trustEvents; };
        events.applicationActivated = [this](const RunningApplication& a) { activated.push_back(a.pid); };
        events.applicationLaunched = [this](const RunningApplication& a) { launched.push_back(a); };
        events.applicationTerminated = [this](const RunningApplication& a) { terminated.push_back(a); };
        x->setEventHandlers(events);
    }

    TestDesktop& desktop() { return *shared().desktop; }
    bool waitFor(const std::function<bool()>& done, Seconds timeout = Seconds(5)) { return scheduler.waitFor(done, timeout); }
    static WindowElement element(std::uint32_t xid) { return WindowElement{xid}; }

    std::optional<WindowListEntry> listed(std::uint32_t xid) {
        for (const auto& e : x->allWindows().value_or(std::vector<WindowListEntry>{}))
            if (e.number == xid) return e;
        return std::nullopt;
    }
    // Waits until the backend knows the window with its geometry.
    bool known(std::uint32_t xid) { return xid && waitFor([&] { return listed(xid).has_value() && x->frame(element(xid)); }); }
    std::optional<RunningApplication> application(std::int32_t pid) {
        for (auto& a : x->runningApplications())
            if (a.pid == pid) return a;
        return std::nullopt;
    }
    std::vector<std::uint32_t> onScreenNumbers() {
        std::vector<std::uint32_t> out;
        for (const auto& e : x->onScreenWindows().value_or(std::vector<WindowListEntry>{})) out.push_back(e.number);
        return out;
    }

    LoopScheduler scheduler;
    std::unique_ptr<X11Desktop> x;
    int trustEvents = 0;
    std::vector<std::int32_t> activated;
    std::vector<RunningApplication> launched, terminated;
};

TEST_F(X11DesktopTest, EnumerationKeepsClientListOrderAndTellsStandardFromOther) {
    TestClientProcess client;
    struct Case {
        const char* name;
        const char* options;
        WindowKind kind;
        int layer;
    };
    const std::vector<Case> cases{
        {"main", "type=normal", WindowKind::standard, 0},
        {"untyped", "", WindowKind::standard, 0},
        {"dialog", "type=dialog", WindowKind::other, 0},
        {"utility", "type=utility", WindowKind::other, 3},
        {"transient", "transient=main", WindowKind::other, 0},
        {"skip", "type=normal skiptaskbar", WindowKind::other, 0},
        {"modal", "type=normal modal", WindowKind::other, 0},
        {"dock", "type=dock w=1280 h=20 x=0 y=780", WindowKind::other, 20},
    };
    std::vector<WindowElement> opened;
    for (const auto& c : cases) {
        const auto xid = client.open(c.name, std::string("title=") + c.name + " " + c.options);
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
    EXPECT_EQ(x->windows(-1), std::vector<WindowElement>{});
}

TEST_F(X11DesktopTest, FramesIncludeDecorationAndWritesReadBackThroughEvents) {
    TestClientProcess client;
    const auto xid = client.open("w", "title=frame x=200 y=150 w=400 h=300");
    ASSERT_TRUE(known(xid));
    const auto w = element(xid);
    const Rect before = *x->frame(w);
    EXPECT_GT(before.width(), 400);  // decoration included
    EXPECT_GT(before.height(), 300);
    EXPECT_EQ(listed(xid)->bounds, before);

    ASSERT_EQ(x->setPosition(w, {300, 220}), WriteResult::ok);
    EXPECT_TRUE(waitFor([&] { return x->frame(w)->origin == (Point{300, 220}); })) << *x->frame(w);
    ASSERT_EQ(x->setSize(w, {500, 420}), WriteResult::ok);
    EXPECT_TRUE(waitFor([&] { return x->frame(w) == Rect(300, 220, 500, 420); })) << *x->frame(w);
    // Writing the frame it already has must still be honoured (openbox drops some of those).
    ASSERT_EQ(x->setPosition(w, {300, 220}), WriteResult::ok);
    ASSERT_EQ(x->setPosition(w, {310, 230}), WriteResult::ok);
    EXPECT_TRUE(waitFor([&] { return x->frame(w)->origin == (Point{310, 230}); })) << *x->frame(w);
}

TEST_F(X11DesktopTest, RefusedSizeShowsInTheNextRead) {
    TestClientProcess client;
    struct Case {
        const char* options;
        Size asked;
        std::function<bool(Size got)> honoured;
    };
    const std::vector<Case> cases{
        // Character cells: the window manager rounds down to whole increments.
        {"inc=10x10 min=10x10", {503, 407}, [](Size s) { return s.width < 503 && s.height < 407 && s.width > 490; }},
        {"max=300x200", {700, 600}, [](Size s) { return s.width < 400 && s.height < 300; }},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "r" + std::to_string(n++);
        const auto xid = client.open(name, std::string("w=200 h=150 ") + c.options);
        ASSERT_TRUE(known(xid));
        const auto w = element(xid);
        const Rect before = *x->frame(w);
        ASSERT_EQ(x->setSize(w, c.asked), WriteResult::ok);
        EXPECT_TRUE(waitFor([&] { return x->frame(w)->size != before.size; })) << c.options;
        EXPECT_TRUE(c.honoured(x->frame(w)->size)) << c.options << " got " << x->frame(w)->size;
    }
}

TEST_F(X11DesktopTest, ZoomTogglesAndMoveUnmaximisesFirst) {
    TestClientProcess client;
    const auto xid = client.open("z", "x=100 y=100 w=300 h=200");
    ASSERT_TRUE(known(xid));
    const auto w = element(xid);
    const Rect normal = *x->frame(w);
    ASSERT_EQ(x->pressZoom(w), WriteResult::ok);
    EXPECT_TRUE(waitFor([&] { return x->frame(w)->width() >= 1270; })) << *x->frame(w);
    ASSERT_EQ(x->setPosition(w, {40, 50}), WriteResult::ok);
    ASSERT_EQ(x->setSize(w, normal.size), WriteResult::ok);
    EXPECT_TRUE(waitFor([&] { return x->frame(w) == Rect(Point{40, 50}, normal.size); })) << *x->frame(w);
    ASSERT_EQ(x->pressZoom(w), WriteResult::ok);
    EXPECT_TRUE(waitFor([&] { return x->frame(w)->width() >= 1270; }));
    ASSERT_EQ(x->pressZoom(w), WriteResult::ok);
    EXPECT_TRUE(waitFor([&] { return x->frame(w) == Rect(Point{40, 50}, normal.size); })) << *x->frame(w);
}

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

}  // namespace
}  // namespace corvane
