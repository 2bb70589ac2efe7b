// The window manager on a real X server: what it lists, moves, focuses, and how it follows the
// window manager coming and going. Every wait is for the state expected, with a bound.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "app/WindowManager.h"
#include "app/persistence/GroupPersistence.h"
#include "core/L10n.h"
#include "core/SettingsKeys.h"
#include "x11/LoopScheduler.h"
#include "x11/TestClientProcess.h"
#include "x11/TestDesktop.h"
#include "x11/X11Desktop.h"

namespace corvane {
namespace {

using testing::LoopScheduler;
using testing::TestClientProcess;
using testing::TestDesktop;

// Each test runs on a desktop shared across tests and connects its own `X11Desktop` to the local
// scheduler. The members are destroyed in reverse order: the manager, which was built from
// `x->platform`, goes before `x`, and the client process goes before the connection.
class ManagerOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        L10n::setLanguage("en");
        auto& shared = testing::sharedDesktop();
        desktop = shared.desktop.get();
        if (!desktop) {
            // Without a desktop, the test fails when real X is required and is skipped otherwise.
            if (testing::mustRunRealX()) FAIL() << shared.error;
            GTEST_SKIP() << shared.error;
        }
        std::string error;
        if (!desktop->windowManagerRunning()) {
            ASSERT_TRUE(desktop->startWindowManager(false, error)) << error;
        }
        // Windows from the previous test must be gone, so the counts below see only this test's
        // windows.
        ASSERT_TRUE(desktop->waitUntilNoWindowIsListed()) << "the last test's windows are still listed";
        x = X11Desktop::connect(desktop->display(), scheduler, error);
        ASSERT_TRUE(x) << error;
        client = std::make_unique<TestClientProcess>();  // on the desktop just started
    }

    // Starts the manager once the backend has seen every window the test opened.
    WindowManager& start(std::initializer_list<std::uint32_t> xids) {
        for (auto xid : xids)
            EXPECT_TRUE(scheduler.waitFor([&] { return x->frame(WindowElement{xid}).has_value(); })) << xid;
        manager = std::make_unique<WindowManager>(x->platform(settings, AppFolders{}));
        return *manager;
    }
    // Returns null when the manager does not list that window id.
    WindowRef listed(std::uint32_t xid) const {
        for (const auto& w : manager->windows())
            if (w->element.value == xid) return w;
        return nullptr;
    }

    TestDesktop* desktop = nullptr;
    LoopScheduler scheduler;
    MemorySettingsStore settings;
    std::unique_ptr<X11Desktop> x;
    std::unique_ptr<TestClientProcess> client;
    std::unique_ptr<WindowManager> manager;
};

// A dialog, a utility window, a transient and a 60 × 40 window are all opened alongside the main
// one. Only the main window is expected in the list.
TEST_F(ManagerOnX11, ListsOnlyStandardWindowsWithTheirExactNumbers) {
    const auto main = client->open("main", "title=Main x=100 y=100 w=500 h=300 class=velmora-test,VelmoraTest");
    const auto dialog = client->open("dialog", "type=dialog w=300 h=200");
    const auto utility = client->open("utility", "type=utility w=300 h=200");
    const auto transient = client->open("transient", "transient=main w=300 h=200");
    const auto tiny = client->open("tiny", "w=60 h=40");
    auto& m = start({main, dialog, utility, transient, tiny});

    ASSERT_EQ(m.windows().size(), 1u) << m.status();
    const auto& w = m.windows().front();
    EXPECT_EQ(w->element.value, main);
    // The window number is the X window id itself.
    EXPECT_EQ(w->windowNumber, main);
    EXPECT_EQ(w->pid, client->pid());
    EXPECT_EQ(w->title, "Main");
    // With no desktop entry, the class half of WM_CLASS "velmora-test,VelmoraTest" is used for
    // both the identifier and the application name.
    EXPECT_EQ(w->bundleIdentifier, "VelmoraTest") << "no desktop entry: the WM_CLASS class";
    EXPECT_EQ(w->appName, "VelmoraTest");
    EXPECT_EQ(m.status(), L10n::text("Found %@ windows", {"1"}));
}

TEST_F(ManagerOnX11, ANewWindowCausesOneReloadOnTheNextInventoryCheck) {
    const auto first = client->open("first", "w=400 h=300");
    auto& m = start({first});
    ASSERT_EQ(m.windows().size(), 1u);

    int reloads = 0;
    QObject::connect(&m, &WindowManager::windowsChanged, [&] { ++reloads; });
    // A sync with nothing new must not emit `windowsChanged`.
    m.syncWindowInventory();
    EXPECT_EQ(reloads, 0);

    const auto second = client->open("second", "w=400 h=300");
    // Each turn syncs again until the second window is listed. That must cause exactly one reload,
    // and a further sync none.
    ASSERT_TRUE(scheduler.waitFor([&] {
        m.syncWindowInventory();
        return m.windows().size() == 2;
    }));
    EXPECT_TRUE(listed(second));
    EXPECT_EQ(reloads, 1);
    m.syncWindowInventory();
    EXPECT_EQ(reloads, 1);
}

TEST_F(ManagerOnX11, MovedWindowReadsBackItsFrame) {
    const auto xid = client->open("mover", "x=50 y=60 w=400 h=300");
    auto& m = start({xid});
    auto w = listed(xid);
    ASSERT_TRUE(w);

    // The frame must match within 1 pixel. A second move to where the window already is still
    // reports success.
    const Rect target{300, 200, 520, 410};
    EXPECT_TRUE(m.move(w, target));
    ASSERT_TRUE(scheduler.waitFor([&] {
        auto frame = x->frame(WindowElement{xid});
        return frame && frame->isApproximatelyEqual(target, 1);
    })) << *x->frame(WindowElement{xid});
    EXPECT_TRUE(m.move(w, target)) << "already there";
}

TEST_F(ManagerOnX11, FocusAndRaiseMakesTheWindowActiveAndItsApplicationFrontmost) {
    // A separate process, so the two windows have different pids.
    TestClientProcess other;  // another application
    const auto mine = client->open("mine", "w=400 h=300");
    const auto theirs = other.open("theirs", "w=400 h=300");
    auto& m = start({mine, theirs});
    // The window opened last is active first.
    ASSERT_TRUE(scheduler.waitFor([&] { return x->activeWindow() == WindowElement{theirs}; }));

    m.focusAndRaise(listed(mine));
    ASSERT_TRUE(scheduler.waitFor([&] { return x->activeWindow() == WindowElement{mine}; }));
    EXPECT_EQ(x->frontmostApplication(), client->pid());
    EXPECT_EQ(m.focusedWindow(), listed(mine));
    // After the raise, the test expects `mine` to come before `theirs` in the manager's z-order.
    ASSERT_TRUE(scheduler.waitFor([&] {
        auto order = m.currentWindowZOrder();
        return order.contains(mine) && order.contains(theirs) && order[mine] < order[theirs];
    }));
}

TEST_F(ManagerOnX11, FollowsTheWindowManagerGoingAndComing) {
    const auto xid = client->open("kept", "w=400 h=300");
    auto& m = start({xid});
    ASSERT_TRUE(m.trusted());
    ASSERT_EQ(m.windows().size(), 1u);

    // Losing the window manager must make the manager untrusted and empty its list, and it reports
    // that with the permission-removed status text.
    desktop->stopWindowManager();
    ASSERT_TRUE(scheduler.waitFor([&] { return !m.trusted(); }, Seconds(10)));
    EXPECT_TRUE(m.windows().empty());
    EXPECT_EQ(m.status(), L10n::text("Accessibility permission was removed"));

    std::string error;
    ASSERT_TRUE(desktop->startWindowManager(false, error)) << error;
    // Once a window manager runs again, the manager regains trust and lists the window again.
    ASSERT_TRUE(scheduler.waitFor([&] { return m.trusted() && m.windows().size() == 1; }, Seconds(10))) << m.status();
}

TEST_F(ManagerOnX11, AWindowGivenAClosedMembersIdIsAnotherWindow) {
    const auto kept = client->open("kept", "title=Kept w=400 h=300");
    const auto spare = client->open("spare", "title=Spare w=400 h=300");
    const auto closing = client->open("closing", "title=Old w=400 h=300");
    // The ungrouped "free" window keeps the titles from being the only thing in play, so only the
    // reused id could tie the newcomer to the group.
    const auto free = client->open("free", "title=Free w=400 h=300");  // so only the number could bind the newcomer
    auto& m = start({kept, spare, closing, free});
    ASSERT_TRUE(scheduler.waitFor([&] { return m.windows().size() == 4; })) << m.status();
    m.createGroup({listed(kept), listed(spare), listed(closing)});
    ASSERT_EQ(m.groups().size(), 1u);
    const auto group = m.groups().front();
    auto memberElements = [&] {
        std::set<std::uint64_t> out;
        for (const auto& w : group->windows) out.insert(w->element.value);
        return out;
    };

    ASSERT_TRUE(client->close("closing"));
    // `reuse=closing` asks the client for the closed window's id, and the test requires the server
    // to hand it back.
    ASSERT_EQ(client->open("stranger", "title=Stranger w=400 h=300 reuse=closing"), closing) << "the server takes the id back";
    EXPECT_TRUE(scheduler.waitFor([&] {
        auto w = listed(closing);
        // The newcomer is listed under the old id with its own title, yet it has left the group,
        // which now has two members.
        return w && w->title == "Stranger" && group->windows.size() == 2;
    })) << "listed: " << (listed(closing) ? listed(closing)->title : "none") << ", members: " << group->windows.size();
    EXPECT_EQ(memberElements(), (std::set<std::uint64_t>{kept, spare}));

    // A new window makes the next pass look for waiting members again.
    const auto later = client->open("later", "title=Later w=400 h=300");
    ASSERT_TRUE(scheduler.waitFor([&] { return listed(later) != nullptr; }));
    // A later pass triggered by the new window still does not put the newcomer back in the group.
    EXPECT_EQ(memberElements(), (std::set<std::uint64_t>{kept, spare})) << "not taken back by the id it had";
    EXPECT_EQ(m.groups().size(), 1u);
}

TEST_F(ManagerOnX11, AMemberThatStaysOpenWhenAskedToCloseKeepsItsTabAndGroup) {
    // Confirmation is off, so `closeTab` asks the window to close without a prompt.
    settings.setValue(std::string(SettingsKeys::confirmBeforeClosingGroupWindow), false);
    // `staysopen` makes this window refuse the close request; the client then prints "kept
    // editor".
    const auto editor = client->open("editor", "title=Editor w=400 h=300 staysopen");
    const auto other = client->open("other", "title=Other w=400 h=300");
    const auto third = client->open("third", "title=Third w=400 h=300");
    auto& m = start({editor, other, third});
    ASSERT_TRUE(scheduler.waitFor([&] { return m.windows().size() == 3; })) << m.status();
    m.createGroup({listed(editor), listed(other), listed(third)});
    ASSERT_EQ(m.groups().size(), 1u);
    const auto group = m.groups().front();

    m.closeTab(group->id, listed(editor)->id);
    ASSERT_TRUE(client->expectLine("kept editor")) << "the request reached the window";
    EXPECT_EQ(m.status(), L10n::text("Asked %@ to close", {"Editor"}));
    // A window that does close leaves; by then every pass since the first request has run.
    m.closeTab(group->id, listed(other)->id);
    ASSERT_TRUE(client->expectLine("closed other"));
    // Only the window that really closed leaves. The group stays with two members, and the editor
    // still comes first.
    ASSERT_TRUE(scheduler.waitFor([&] { return group->windows.size() == 2; })) << m.status();
    EXPECT_EQ(m.groups().size(), 1u);
    EXPECT_EQ(group->windows.front()->element.value, editor) << "the window kept open keeps its tab";
    EXPECT_EQ(m.status(), L10n::text("Closed %@ and removed its tab", {"Other"}));
}

TEST_F(ManagerOnX11, ACollectingGroupTakesANewWindowItsRuleMatches) {
    const auto a = client->open("a", "title=Notes x=100 y=150 w=500 h=300");
    const auto b = client->open("b", "title=Mail x=200 y=200 w=500 h=300");
    auto& m = start({a, b});
    ASSERT_TRUE(scheduler.waitFor([&] { return m.windows().size() == 2; })) << m.status();
    m.createGroup({listed(a), listed(b)});
    ASSERT_EQ(m.groups().size(), 1u);
    const auto group = m.groups().front();
    // The rule applies to every application and matches "report". The title "Weekly Report" is
    // sent with an encoded space, and it is expected to match even though the case differs.
    m.updateAutomaticRule({AutomaticGroupRule::ApplicationScope::all, {}, "report"}, true, group->id);

    const auto unrelated = client->open("unrelated", "title=Unrelated w=300 h=200");
    const auto report = client->open("report", "title=Weekly%20Report w=300 h=200");
    ASSERT_TRUE(scheduler.waitFor([&] { return group->windows.size() == 3; })) << m.status();
    // The matching window is appended last and must take the group's frame within 1 pixel.
    EXPECT_EQ(group->windows.back()->element.value, report);
    ASSERT_TRUE(scheduler.waitFor([&] {
        auto f = x->frame(WindowElement{report});
        return f && f->isApproximatelyEqual(group->frame, 1);
    })) << x->frame(WindowElement{report}).value_or(Rect{}) << " group " << group->frame;
    for (const auto& w : group->windows) EXPECT_NE(w->element.value, unrelated);
}

TEST_F(ManagerOnX11, AMemberMaximisedByTheWindowManagerLeavesRoomForTheStrip) {
    const auto a = client->open("a", "title=A x=200 y=200 w=400 h=300");
    const auto b = client->open("b", "title=B x=250 y=250 w=400 h=300");
    auto& m = start({a, b});
    ASSERT_TRUE(scheduler.waitFor([&] { return m.windows().size() == 2; })) << m.status();
    m.createGroup({listed(a), listed(b)});
    ASSERT_EQ(m.groups().size(), 1u);
    const auto group = m.groups().front();
    const auto front = WindowElement{group->windows.front()->element.value};
    // The group's own activation is over before the person maximises.
    ASSERT_TRUE(scheduler.waitFor([&] { return m.status() == L10n::text("Showing %@", {group->windows.front()->title}); }))
        << m.status();

    const Rect before = group->frame;
    // The zoom is done by the window manager. The group must follow it until every member has the
    // group frame and `isZoomed` is set.
    ASSERT_EQ(x->pressZoom(front), WriteResult::ok);  // as a double click on its title bar
    const Rect visible = x->screens().front().visibleFrame;
    auto settled = [&] {
        for (const auto& w : group->windows) {
            auto f = x->frame(w->element);
            if (!f || !f->isApproximatelyEqual(group->frame, 1)) return false;
        }
        return group->isZoomed;
    };
    ASSERT_TRUE(scheduler.waitFor(settled, Seconds(10)))
        << group->frame << " a " << x->frame(WindowElement{a}).value_or(Rect{}) << " b "
        << x->frame(WindowElement{b}).value_or(Rect{}) << " visible " << visible << " " << m.status();
    // The group frame must start at least 43 pixels below the top of the visible frame, leaving
    // room above it for the strip, and it must fill the width to within 2 pixels.
    EXPECT_GE(group->frame.minY() - 43, visible.minY()) << "the whole strip is on screen: " << group->frame;
    EXPECT_GE(group->frame.width(), visible.width() - 2);

    // The same control again restores the group where it was.
    ASSERT_EQ(x->pressZoom(front), WriteResult::ok);
    auto restored = [&] {
        for (const auto& w : group->windows) {
            auto f = x->frame(w->element);
            if (!f || !f->isApproximatelyEqual(before, 2)) return false;
        }
        return !group->isZoomed;
    };
    EXPECT_TRUE(scheduler.waitFor(restored, Seconds(10)))
        << group->frame << " a " << x->frame(WindowElement{a}).value_or(Rect{}) << " expected " << before;
}

TEST_F(ManagerOnX11, HugeSavedFrameLeavesTheWindowsAUsableSizeAndIsSavedBackClamped) {
    const auto a = client->open("a", "title=A x=100 y=100 w=500 h=300 class=velmora-test,VelmoraTest");
    const auto b = client->open("b", "title=B x=150 y=150 w=500 h=300 class=velmora-test,VelmoraTest");
    // A random temporary directory. `Cleanup` removes it in its destructor, which also runs when
    // an assertion returns from the test early.
    const auto root = std::filesystem::temp_directory_path() / ("velmora-x11-" + std::to_string(std::random_device{}()));
    struct Cleanup {
        std::filesystem::path root;
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
    } cleanup{root};
    AppFolders folders;
    folders.data = root / "data";
    SavedTabGroup record;
    record.id = Uuid::random();
    record.name = "VelmoraTest";
    record.members = {{std::nullopt, "VelmoraTest", "VelmoraTest", "A"}, {std::nullopt, "VelmoraTest", "VelmoraTest", "B"}};
    // A width of 1e308 is saved so that the restored frame has to be clamped.
    record.x = 0, record.y = 0, record.width = 1e308, record.height = 600;
    ASSERT_TRUE(GroupPersistence::save({record}, *folders.data / "groups.json"));

    // Both windows must have frames before the manager is built, so the restoration finds them.
    for (auto xid : {a, b}) ASSERT_TRUE(scheduler.waitFor([&] { return x->frame(WindowElement{xid}).has_value(); }));
    manager = std::make_unique<WindowManager>(x->platform(settings, folders));
    ASSERT_TRUE(scheduler.waitFor([&] { return manager->groups().size() == 1; })) << manager->status();
    const Rect visible = x->screens().front().visibleFrame;
    // Usable means at least 200 × 150 and inside the visible frame, allowing 1 pixel of slack on
    // the left, right and bottom edges.
    auto usable = [&](const Rect& r) {
        return r.width() >= 200 && r.height() >= 150 && r.minX() >= visible.minX() - 1 && r.maxX() <= visible.maxX() + 1 &&
               r.minY() >= visible.minY() && r.maxY() <= visible.maxY() + 1;
    };
    for (auto xid : {a, b})
        EXPECT_TRUE(scheduler.waitFor([&] { return usable(x->frame(WindowElement{xid}).value_or(Rect{})); }))
            << *x->frame(WindowElement{xid}) << " on " << visible;
    EXPECT_EQ(manager->windows().size(), 2u) << "both stay listed, so they can be regrouped";
    // The clamped frame is written once the save that follows the restoration is due.
    std::vector<SavedTabGroup> saved;
    EXPECT_TRUE(scheduler.waitFor([&] {
        // The file is reloaded on each turn, because the clamped frame is written only when the
        // save after restoration falls due.
        saved = GroupPersistence::load(*folders.data / "groups.json", std::nullopt);
        return saved.size() == 1 && usable(saved.front().frame());
    })) << (saved.empty() ? Rect{} : saved.front().frame());
}

}  // namespace
}  // namespace corvane
